/*
 * Binds the card-study layout to signals and setters: clicks and drop-down changes go out as
 * signals, and what is to be shown comes in through the setters. Elements are looked up by name at
 * each use, and a lookup that finds nothing is skipped, so a layout may lack some of them. Choices
 * set from code use the variants without notification, so they don't come back as user choices.
 * Whether submit can be pressed depends on two stored flags, busy and canSubmit, which arrive
 * through separate calls in either order. The audio source is made when the first clip is played
 * and kept for later ones.
 */
#include "study/cards/card_study_view.h"

#include "engine/text/text.h"
#include "engine/ui/drop_down.h"
#include "engine/ui/label.h"
#include "engine/ui/text_field.h"
#include "services/vocabulary/content_keys.h"
#include "ui/theme_service.h"

#include <algorithm>

namespace soma {
namespace {

// Ties an element name to a pointer to a signal member, so that one loop in the constructor can
// wire up the whole table. A new button needs a row here and, if it must be blocked during work,
// an entry in kBusyControls too.
struct ButtonRow {
    std::string_view name;
    Signal<> CardStudyView::* signal;
};

constexpr ButtonRow kButtons[] = {
    {"card-back", &CardStudyView::backClicked},
    {"card-previous", &CardStudyView::previousClicked},
    {"card-next", &CardStudyView::nextClicked},
    {"card-play", &CardStudyView::playClicked},
    {"card-pause", &CardStudyView::pauseClicked},
    {"card-stop", &CardStudyView::stopClicked},
    {"card-insert", &CardStudyView::insertClicked},
    {CardStudyView::kSubmitName, &CardStudyView::submitClicked},
    {CardStudyView::kSetAsideName, &CardStudyView::cardActionClicked},
    {CardStudyView::kLearnedName, &CardStudyView::markLearnedClicked},
    {CardStudyView::kNotLearnedName, &CardStudyView::markNotLearnedClicked},
    {CardStudyView::kDownloadName, &CardStudyView::downloadClicked},
};

// Like ButtonRow, but the signal carries the new index of the drop-down. The receiver must read it
// against the same order of labels it passed in.
struct ChoiceRow {
    std::string_view name;
    Signal<int> CardStudyView::* signal;
};

// The language drop-down is left out because its signal carries a code instead of an index; the
// constructor binds it separately.
constexpr ChoiceRow kChoices[] = {
    {CardStudyView::kGroupName, &CardStudyView::groupFilterChanged},
    {CardStudyView::kCategoryName, &CardStudyView::categoryFilterChanged},
    {CardStudyView::kStatusName, &CardStudyView::statusFilterChanged},
    {CardStudyView::kCardListName, &CardStudyView::cardChosen},
};

// Back and the input fields stay usable while the screen is busy; submit follows the service too.
constexpr std::string_view kBusyControls[] = {
    "card-previous",
    "card-next",
    "card-play",
    "card-pause",
    "card-stop",
    "card-insert",
    CardStudyView::kSetAsideName,
    CardStudyView::kLearnedName,
    CardStudyView::kNotLearnedName,
    CardStudyView::kDownloadName,
    CardStudyView::kLanguageName,
    CardStudyView::kGroupName,
    CardStudyView::kCategoryName,
    CardStudyView::kStatusName,
    CardStudyView::kCardListName,
};

} // namespace

CardStudyView::CardStudyView(ViewContext context, Scene& scene, ThemeService* theme, INavigationService* navigation)
    : ScreenView(std::move(context)), scene(scene), signInChoice(navigation, Reporter()) {
    if (ui::Element* choice = FindElement(SignInChoiceView::kRootName))
        signInChoice.Bind(*choice);
    // Starts with the sign-in choice marked empty, until a caller offers it.
    SetSignInOffered(false);
    // The handlers capture this, so their connections are kept and must be cleared before the view
    // goes away; Destroy does that first.
    for (const ButtonRow& row : kButtons)
        connections += BindClick(row.name, [this, signal = row.signal] { (this->*signal).Raise(); });
    for (const ChoiceRow& row : kChoices)
        if (auto* choice = FindElement<ui::DropDown>(row.name))
            connections += choice->On<ui::ChangeEvent<int>>(
                [this, signal = row.signal](ui::ChangeEvent<int>& event) { (this->*signal).Raise(event.newValue); });
    if (auto* language = FindElement<ui::DropDown>(kLanguageName))
        connections += language->On<ui::ChangeEvent<int>>(
            [this](ui::ChangeEvent<int>& event) { languageChosen.Raise(LanguageCodeAt(event.newValue)); });
    if (theme)
        theme->ApplyThemeClasses(Root());
}

// The qualified name makes it plain that no override further down can run here. As Destroy may
// already have been called, it has to cope with a second pass.
CardStudyView::~CardStudyView() {
    CardStudyView::Destroy();
}

void CardStudyView::Destroy() {
    connections.Clear();
    signInChoice.Unbind();
    // Must come before audio is set to null, since StopAudio does nothing without it.
    StopAudio();
    audio = nullptr;
    if (speaker)
        speaker->Destroy();
    ScreenView::Destroy();
}

AudioSource& CardStudyView::EnsureAudioSource() {
    // Both are tested because the address in audio can't tell by itself whether the scene object
    // still exists. If either is missing, a new object is created and both are set together.
    if (!audio || !speaker) {
        SceneObject& object = scene.Create("CardStudyAudio");
        audio = &object.AddComponent<AudioSource>();
        speaker = object;
    }
    return *audio;
}

void CardStudyView::SetText(std::string_view name, std::string_view text) {
    if (auto* label = FindElement<ui::Label>(name))
        label->SetText(std::string(text));
}

void CardStudyView::SetField(std::string_view name, std::string_view text) {
    if (auto* field = FindElement<ui::TextField>(name))
        field->SetValueWithoutNotify(std::string(text));
}

// A missing field and an empty one give the same result, an empty string.
std::string CardStudyView::FieldText(std::string_view name) const {
    const auto* field = FindElement<ui::TextField>(name);
    return field ? field->Value() : std::string();
}

std::string CardStudyView::InputText() const {
    return FieldText(kInputName);
}

std::string CardStudyView::RateText() const {
    return FieldText(kRateName);
}

std::string CardStudyView::VoiceText() const {
    return FieldText(kVoiceName);
}

// The drop-down names each language in its own words; its events carry the code.
void CardStudyView::SetLanguageChoice(std::string_view code) {
    // A blank code selects the first language, and so does an unknown one through the fallback to
    // index 0 below. The labels are built in the order of kContentLanguages, which LanguageCodeAt
    // relies on to turn an index back into a code.
    const auto found = std::ranges::find(kContentLanguages, text::IsBlank(code) ? kContentLanguages.front() : code);
    std::vector<std::string> names;
    for (std::string_view language : kContentLanguages)
        names.push_back(Tr(Localization(), TextKey::Made(LanguageNameKey(language))));
    SetChoices(kLanguageName, std::move(names),
               found == kContentLanguages.end() ? 0 : static_cast<int>(found - kContentLanguages.begin()));
}

std::string CardStudyView::LanguageNameKey(std::string_view code) {
    return fmt::format("settings.language.{}", code);
}

std::string CardStudyView::LanguageCodeAt(int index) {
    // Also covers -1, the index of a drop-down without a selection.
    if (index < 0 || index >= static_cast<int>(kContentLanguages.size()))
        return std::string(kContentLanguages.front());
    return std::string(kContentLanguages[static_cast<std::size_t>(index)]);
}

void CardStudyView::SetChoices(std::string_view name, std::vector<std::string> labels, int index) {
    auto* choice = FindElement<ui::DropDown>(name);
    if (!choice)
        return;
    // Counted before the labels are moved away.
    const int count = static_cast<int>(labels.size());
    choice->SetChoices(std::move(labels));
    // With 5 labels, index 7 becomes 4 and -3 becomes 0. An empty list needs its own case, because
    // std::clamp is undefined when the upper bound, here -1, is below the lower one.
    choice->SetIndexWithoutNotify(count == 0 ? -1 : std::clamp(index, 0, count - 1));
}

void CardStudyView::SetGroupOptions(std::vector<std::string> labels, int index) {
    SetChoices(kGroupName, std::move(labels), index);
}

void CardStudyView::SetCategoryOptions(std::vector<std::string> labels, int index) {
    SetChoices(kCategoryName, std::move(labels), index);
}

void CardStudyView::SetStatusOptions(std::vector<std::string> labels, int index) {
    SetChoices(kStatusName, std::move(labels), index);
}

void CardStudyView::SetCardList(std::vector<std::string> labels, int index) {
    SetChoices(kCardListName, std::move(labels), index);
}

// Any status other than the three tested, an empty one included, reads as new.
std::string CardStudyView::StatusLabel(std::string_view status) const {
    if (status == cards::kLearned)
        return Tr(Localization(), "cards.status.learned"_text);
    if (status == cards::kSetAside)
        return Tr(Localization(), "cards.status.setAside"_text);
    if (status == cards::kPending)
        return Tr(Localization(), "cards.status.pending"_text);
    return Tr(Localization(), "cards.status.new"_text);
}

// Without a card only the message, the position and the empty mark change; the other texts and
// fields keep the previous card's values. The index counts from 0, so index 0 of 12 shows as "1 /
// 12".
void CardStudyView::ShowCard(const StudyCard* card, int index, int count) {
    ui::Element* detail = FindElement(kDetailName);
    if (!card) {
        if (detail)
            detail->AddClass(kEmptyClass);
        SetMessage(Tr(Localization(), "cards.noCards"_text));
        SetText(kPositionName, "–");
        return;
    }
    if (detail)
        detail->RemoveClass(kEmptyClass);
    SetText(kTitleName, card->title);
    SetText(kIdName, card->id.empty() ? std::string_view("–") : std::string_view(card->id));
    const std::string status = StatusLabel(card->status);
    // Replaces whatever message was there, so a message about an operation has to be set after the
    // card is shown.
    SetMessage(status);
    if (auto* badge = FindElement<ui::Label>(kStatusBadgeName)) {
        badge->SetText(status);
        badge->SetClass("learned", card->status == cards::kLearned);
        badge->SetClass("set-aside", card->status == cards::kSetAside);
        badge->SetClass("pending", card->status == cards::kPending);
    }
    SetText(kPositionName, fmt::format("{} / {}", index + 1, count));
    SetText(kTextName, card->text);
    // Text submitted earlier wins over the card's own text. This overwrites what the user has
    // typed, so showing the same card again discards unsent input.
    SetField(kInputName, !text::IsBlank(card->submittedText) ? card->submittedText : card->text);
    SetField(kRateName, !text::IsBlank(card->optionB) ? card->optionB : defaultRate);
    SetField(kVoiceName, !text::IsBlank(card->optionC) ? card->optionC : defaultVoice);
}

void CardStudyView::SetSummary(std::string_view text) {
    SetText(kSummaryName, text);
    if (ui::Element* row = FindElement(kSummaryRowName))
        row->SetClass(kEmptyClass, text::IsBlank(text));
}

void CardStudyView::SetMessage(std::string_view text) {
    SetText(kMessageName, text);
    if (ui::Element* message = FindElement(kMessageName))
        message->SetClass(kEmptyClass, text::IsBlank(text));
}

void CardStudyView::SetSignInOffered(bool offered) {
    if (ui::Element* choice = FindElement(SignInChoiceView::kRootName))
        choice->SetClass(kEmptyClass, !offered);
}

// Keeps the availability even while busy: if the service becomes available during work, submit
// stays disabled until SetBusy(false) reads the flag.
void CardStudyView::SetSubmitStatus(std::string_view text, bool available) {
    canSubmit = available;
    SetText(kServiceName, text);
    if (auto* submit = FindElement(kSubmitName))
        submit->SetEnabled(!busy && canSubmit);
}

// Only stores the values; the fields take them at the next ShowCard, for a card without its own. A
// blank rate stays empty, whereas a blank voice becomes kDefaultVoice.
void CardStudyView::SetOptionDefaults(std::string_view rate, std::string_view voice) {
    defaultRate = std::string(text::Trim(rate));
    defaultVoice = text::IsBlank(voice) ? std::string(kDefaultVoice) : std::string(text::Trim(voice));
}

void CardStudyView::SetBusy(bool value) {
    busy = value;
    for (const std::string_view name : kBusyControls)
        if (ui::Element* control = FindElement(name))
            control->SetEnabled(!busy);
    // Submit is handled apart from kBusyControls, as the loop would enable it again even when the
    // service is unavailable.
    if (auto* submit = FindElement(kSubmitName))
        submit->SetEnabled(!busy && canSubmit);
}

void CardStudyView::InsertText() {
    auto* field = FindElement<ui::TextField>(kInputName);
    if (!field)
        return;
    std::string value = field->Value();
    // The later end of the selection is used, so selected text is kept and the mark goes behind
    // it: caret 2 and anchor 5 give 5. The limit keeps insert within the string.
    const std::size_t at = std::min(std::max(field->Caret(), field->SelectionAnchor()), value.size());
    // A second press finds the mark just before the caret and leaves it single.
    if (at >= kInsertionText.size() &&
        std::string_view(value).substr(at - kInsertionText.size(), kInsertionText.size()) == kInsertionText)
        return;
    value.insert(at, kInsertionText);
    field->SetValue(value);
    field->Focus();
    // An empty selection behind the mark puts the caret there, which is where the next press looks
    // for it.
    field->Select(at + kInsertionText.size(), at + kInsertionText.size());
}

void CardStudyView::PlayClip(std::shared_ptr<const AudioClip> clip) {
    // A missing clip only changes the message; one that is already playing goes on.
    if (!clip) {
        SetMessage(Tr(Localization(), "cards.noAudio"_text));
        return;
    }
    AudioSource& source = EnsureAudioSource();
    source.SetClip(std::move(clip));
    source.Play();
}

// Does nothing until a clip has been set, and unlike PlayClip never creates the audio source.
void CardStudyView::TogglePause() {
    if (!audio || !speaker || !audio->Clip())
        return;
    if (audio->IsPlaying())
        audio->Pause();
    else
        audio->Play();
}

void CardStudyView::StopAudio() {
    if (audio && speaker)
        audio->Stop();
}

} // namespace soma
