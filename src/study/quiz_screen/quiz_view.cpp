/*
 * Draws the quiz panel and turns clicks, typing and keys on it into events, without judging an
 * answer itself. ShowQuiz binds the document's elements once, activates the screen and swaps the
 * camera's clear colour for the theme's backdrop; HideQuiz and Destroy put that colour back.
 * Answers leave as choiceSelected or typedAnswerChosen, and the listener replies through calls
 * such as MarkOptions or ShowTypedResult. Changes of visibility end in layoutChanged, after which
 * GetPanelInset tells how much of the screen the panel covers. Element lookups are checked for
 * null, so a layout that lacks a part loses that part's function and keeps the rest.
 */
#include "study/quiz_screen/quiz_view.h"

#include "engine/core/main_loop.h"
#include "engine/io/preferences.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "engine/scene/scene.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/style/style_values.h"
#include "engine/ui/text_field.h"
#include "services/app_constants.h"
#include "ui/screen_router.h"
#include "ui/theme_service.h"

#include <cmath>

namespace soma {
namespace {

constexpr float kPopupGap = 12;
constexpr float kPopupMargin = 16;

// An element that is missing counts as not shown, so callers can pass the result of a lookup
// directly.
bool IsShown(const ui::Element* element) {
    return element && element->IsDisplayed() && element->Style().display != ui::Display::None;
}

// The colour that marks what was typed, from the theme's token, written as the markup writes colours.
std::string MatchColour(const ui::Element& label) {
    // An absent or unparsable token gives an empty string, on which SuggestionMarkup falls back to
    // bold without colour. Alpha is dropped: red 1, green 0.5 and blue 0 become #FF8000, since 0.5
    // * 255 = 127.5 rounds up to 128, which is 80 in hexadecimal.
    const std::optional<std::string> token = label.CustomProperty("--accent-text");
    const std::optional<Color> colour = token ? ui::ParseColor(*token) : std::nullopt;
    if (!colour)
        return {};
    const auto channel = [](float value) { return static_cast<int>(std::lround(Clamp01(value) * 255)); };
    return fmt::format("#{:02X}{:02X}{:02X}", channel(colour->r), channel(colour->g), channel(colour->b));
}

// Bounds can be NaN or infinite as well as empty. Rejecting them here keeps the divisions in
// PanelToScreen and the pixel values in PlacePopup finite.
bool HasArea(const Rect& rect) {
    return std::isfinite(rect.width) && std::isfinite(rect.height) && rect.width > 0 && rect.height > 0;
}

// From the document's coordinates to the screen's pixels.
glm::vec2 PanelToScreen(Rect root, glm::vec2 point, glm::vec2 screen, glm::vec2 fallback) {
    // Without a usable root there is no scale to convert by, so the caller picks the answer.
    // Otherwise, with a root 200 by 100 at the origin and a screen of 1000 by 500, the point (100,
    // 50) becomes (500, 250).
    if (!HasArea(root))
        return fallback;
    return {screen.x * (point.x - root.x) / root.width, screen.y * (point.y - root.y) / root.height};
}

} // namespace

QuizView::QuizView(ViewContext context, const MainLoop& loop, Scene& scene, Preferences& preferences,
                   ThemeService* theme, const IOnScreenKeyboard* keyboard)
    : ScreenView(std::move(context)),
      loop(loop),
      scene(scene),
      preferences(preferences),
      theme(theme),
      keyboard(keyboard) {}

QuizView::~QuizView() {
    // The qualified name states which override runs: during destruction a virtual call would reach
    // this class's version anyway. After an explicit Destroy this is the second pass, so the steps
    // there have to bear repeating.
    QuizView::Destroy();
}

void QuizView::Destroy() {
    // The tick, the keyboard avoider and the handlers refer to this view or its elements, so they
    // go before the base class tears down the screen.
    ticking.Cancel();
    avoider.reset();
    connections.Clear();
    suggestionClicks.Clear();
    themeFollowing.Disconnect();
    RestoreCamera();
    ScreenView::Destroy();
}

void QuizView::BindElements() {
    // The flag is set only once a document exists, so a call that comes too early can be repeated
    // later. After that it stops a second pass, which would connect the handlers again and raise
    // each event twice.
    if (bound || !FindDocument())
        return;
    bound = true;
    PrepareElements();
    BindOptions();
    BindButtons();
    BindAnswerField();
    FollowLayoutAndTheme();
    UpdatePlaceholder(std::nullopt);
    // The suggestion header follows the list: a list that is empty, or whose children are all
    // hidden by style, starts hidden together with its header.
    const ui::Element* list = Element(kAnswerListName);
    const bool listHasContent =
        list && std::ranges::any_of(const_cast<ui::Element*>(list)->ContentContainer().Children(),
                                    [](const auto& child) { return child->Style().display != ui::Display::None; });
    SetListVisible(listHasContent, true);
}

// The root and the panels take the pointer only where the quiz has controls; the menu starts closed.
void QuizView::PrepareElements() {
    ui::Element& root = Root();
    root.AddClass(kRootClass);
    root.SetPicking(ui::PickingMode::Ignore);
    if (theme)
        theme->ApplyThemeClasses(root);
    if (ui::Element* container = root.FindFirst({.className = kContainerClass})) {
        container->AddClass(kActiveClass);
        container->SetPicking(ui::PickingMode::Ignore);
    }
    // These elements opt back in after the root and the container were told to ignore the pointer;
    // without this, their own areas could be left to whatever their markup says.
    for (const std::string_view name : {kPopupName, kChoicesName, kTypedName, kAnswerFieldName, kAnswerListName})
        if (ui::Element* element = Element(name))
            element->SetPicking(ui::PickingMode::Position);

    if (ui::Element* popup = Element(kPopupName))
        popup->SetDisplayed(false);
    for (const std::string_view name : {kPopupButtonName, kFinishName})
        if (ui::Element* button = Element(name))
            button->RemoveClass(kOpenClass);
}

void QuizView::BindOptions() {
    for (int index = 0; index < kOptionCount; ++index) {
        // Buttons are found by prefix plus index, and that index is also the slot in the three
        // arrays and the value that choiceSelected carries. A missing button leaves its slot null,
        // which the loops over options skip, so the other indices do not shift.
        auto* button = FindElement<ui::Button>(fmt::format("{}{}", kOptionPrefix, index));
        optionButtons[index] = button;
        optionMarkers[index] = button ? button->FindFirst({.className = kMarkerClass}) : nullptr;
        optionLabels[index] =
            button ? dynamic_cast<ui::Label*>(button->FindFirst({.className = kOptionLabelClass})) : nullptr;
        if (button)
            connections += button->OnClick([this, index] { SelectOption(index); });
    }
}

void QuizView::BindButtons() {
    // Some layouts may carry the button under the fallback name only; the click is reported under
    // the main name either way, so the reports stay uniform.
    ui::Element* finish = Element(kFinishName) ? Element(kFinishName) : Element(kFinishFallbackName);
    if (finish)
        connections += finish->OnClick([this] {
            if (Reporter())
                Reporter()->ReportClick(kFinishName);
            finishRequested.Raise();
        });
    connections += BindClick(kNextName, [this] { nextRequested.Raise(); });
    for (const std::string_view name : {kChoiceModeName, kTypedModeName})
        if (ui::Element* button = Element(name))
            connections += button->OnClick([this, name] {
                // The chosen mode's own button changes nothing.
                if (ui::Element* pressed = Element(name); pressed && pressed->HasClass(kModeActiveClass))
                    return;
                if (Reporter())
                    Reporter()->ReportClick("quiz-answer-mode");
                answerModeToggleRequested.Raise();
            });
    if (ui::Element* button = Element(kObjectModeName))
        connections += button->OnClick([this] { objectNameModeRequested.Raise(); });
    if (ui::Element* button = Element(kLanguageModeName))
        connections += button->OnClick([this] { languageModeRequested.Raise(); });
    if (ui::Element* button = Element(kPopupButtonName))
        connections += button->OnClick([this] { TogglePopup(); });
    // Escape closes the menu of modes, as it closes every pop-up; with the menu closed it is left to others.
    connections += Root().On<ui::KeyDownEvent>([this](ui::KeyDownEvent& event) {
        if (event.key != Key::Escape || !IsPopupOpen())
            return;
        TogglePopup();
        event.StopPropagation();
    });
}

// Requires both the displayed state and the inline style to agree. TogglePopup and the Escape
// handler rely on it, and a missing menu counts as closed.
bool QuizView::IsPopupOpen() const {
    const ui::Element* popup = Element(kPopupName);
    return popup && popup->IsDisplayed() && popup->InlineStyle("display") != "none";
}

void QuizView::BindAnswerField() {
    if (auto* field = FindElement<ui::TextField>(kAnswerFieldName)) {
        connections += field->On<ui::ChangeEvent<std::string>>([this](ui::ChangeEvent<std::string>& event) {
            // The placeholder is updated from the event's value before the listener runs, as the
            // listener may reset the field and with it the placeholder.
            UpdatePlaceholder(event.newValue);
            typedTextChanged.Raise(event.newValue);
        });
        // Enter takes the first suggestion, as a click on it would.
        connections += field->On<ui::SubmitEvent>([this] {
            if (ui::Element* list = Element(kAnswerListName))
                if (ui::Element* first = list->FindFirst({.className = kListItemClass}))
                    if (const auto* answer = std::any_cast<std::string>(&first->userData);
                        answer && first->IsEnabled() && !first->HasClass(kResultRowClass)) {
                        // A copy: the answer's row is gone once the result replaces the suggestions.
                        const std::string chosen = *answer;
                        typedAnswerChosen.Raise(chosen);
                    }
        });
        // The avoider exists only where there is both a panel to move and an on-screen keyboard.
        // It is switched on in ShowQuiz and off in HideQuiz.
        if (ui::Element* panel = Root().FindFirst({.className = kPanelClass}); panel && keyboard)
            avoider.emplace(Root(), *panel, std::vector<ui::Element*>{field},
                            KeyboardAvoider::Options{.extraGap = 16,
                                                     .mode = KeyboardAvoider::MoveMode::Translate,
                                                     .useEstimatedHeight = false},
                            *keyboard);
    }
}

void QuizView::FollowLayoutAndTheme() {
    // Insets are computed from the bounds of these two panels, so any change in their geometry has
    // to reach the listener, including changes that no method here caused.
    for (const std::string_view className : {kPanelClass, kPanelExtraClass})
        if (ui::Element* element = Root().FindFirst({.className = className}))
            connections += element->On<ui::GeometryChangedEvent>([this] { layoutChanged.Raise(); });
    if (theme)
        themeFollowing = theme->themeChanged.Connect([this](Theme) {
            if (FindDocument() && this->theme)
                this->theme->ApplyThemeClasses(Root());
            // A saved camera means the quiz's backdrop is in use. Without this check a change of
            // theme while the quiz is hidden would paint the camera behind another screen.
            if (cameraSaved)
                ApplyCameraBackground();
        });
}

void QuizView::ShowQuiz() {
    if (!FindDocument())
        return;
    // Showing is what triggers the binding, and later calls pass straight through it. That is why
    // the menu is closed again below: the closing done while binding happens just once, and the
    // menu may have been open when the quiz was last hidden.
    BindElements();
    Activate();
    GetDocument().SetOpacity(1);
    if (Reporter())
        Reporter()->ReportScreen(Name());
    if (ui::Element* popup = Element(kPopupName))
        popup->SetDisplayed(false);
    if (ui::Element* button = Element(kPopupButtonName))
        button->RemoveClass(kOpenClass);
    if (ui::Element* hint = Element(kHintName))
        hint->SetDisplayed(preferences.GetInt(kHintPreference) != 1);
    if (avoider)
        avoider->Enable();
    ApplyCameraBackground();
    // Comes last because GetPanelInset answers 0 while the view is inactive, so a listener told
    // before Activate would measure no panel.
    NotifyLayoutChanged();
}

void QuizView::HideQuiz() {
    // Once the tick is cancelled, ElapsedSeconds returns just the seconds the counter started
    // from. A caller that needs the time spent has to read it before hiding the quiz.
    ticking.Cancel();
    if (avoider)
        avoider->Disable();
    if (ui::Element* hint = Element(kHintName))
        hint->SetDisplayed(false);
    RestoreCamera();
    if (ui::Document* document = FindDocument())
        document->SetVisible(false);
}

void QuizView::StartElapsedCounter(int seconds) {
    // The old tick has to stop first: with no active tick, the UpdateTimer call below shows
    // exactly the base, for instance 0:30 for a run resumed at 30 seconds. A negative start counts
    // as 0.
    ticking.Cancel();
    baseSeconds = std::max(seconds, 0);
    startTime = loop.GetClock().Now();
    UpdateTimer();
    if (ui::Element* timer = Element(kTimerName))
        ticking = timer->Schedule([this] { UpdateTimer(); }, kCounterInterval, kCounterInterval);
}

int QuizView::ElapsedSeconds() const {
    // The active tick doubles as the sign that the counter runs, so without a timer element the
    // time stays at the base. While it runs, a base of 30 and 5.7 seconds on the clock give 35.
    if (!ticking.IsActive())
        return baseSeconds;
    return baseSeconds + static_cast<int>(std::floor((loop.GetClock().Now() - startTime).count()));
}

void QuizView::UpdateTimer() {
    if (auto* timer = FindElement<ui::Label>(kTimerName)) {
        const int seconds = ElapsedSeconds();
        // Minutes are not folded into hours: 125 seconds read 2:05 and 3600 read 60:00.
        timer->SetText(fmt::format("{}:{:02}", seconds / 60, seconds % 60));
    }
}

void QuizView::SetCounterText(std::string_view number) {
    // The number is joined to the stored total, so "3" with a total of "10" reads "3 / 10". The
    // total has to be set before this call.
    if (auto* counter = FindElement<ui::Label>(kCounterName))
        counter->SetText(fmt::format("{} / {}", number, totalText));
}

void QuizView::SetNameModeState(bool objectNames) {
    if (ui::Element* button = Element(kObjectModeName))
        button->SetClass(kModeActiveClass, objectNames);
    if (ui::Element* button = Element(kLanguageModeName))
        button->SetClass(kModeActiveClass, !objectNames);
}

void QuizView::SetAnswerModeState(bool typed) {
    if (ui::Element* button = Element(kTypedModeName))
        button->SetClass(kModeActiveClass, typed);
    if (ui::Element* button = Element(kChoiceModeName))
        button->SetClass(kModeActiveClass, !typed);
}

// Fills the slots from the front and clears the marks and the disabled state that the previous
// question left. With three options the fourth slot, if there is one, is hidden and its text
// emptied; options beyond kOptionCount are not shown.
void QuizView::ShowOptions(std::span<const std::string> options) {
    for (int index = 0; index < kOptionCount; ++index) {
        ui::Button* button = optionButtons[index].Get();
        if (!button)
            continue;
        const bool used = index < static_cast<int>(options.size());
        optionTexts[index] = used ? options[index] : std::string();
        button->SetDisplayed(used);
        button->SetEnabled(true);
        for (const std::string_view className : {kSelectedClass, kRightClass, kWrongClass})
            button->RemoveClass(className);
        if (ui::Element* marker = optionMarkers[index].Get()) {
            marker->RemoveClass(kSelectedClass);
            marker->RemoveClass(kRightClass);
        }
        if (ui::Label* label = optionLabels[index].Get(); used && label)
            label->SetText(options[index]);
    }
}

void QuizView::SetOptionsEnabled(bool enabled) {
    for (const Handle<ui::Button>& button : optionButtons)
        if (button)
            button->SetEnabled(enabled);
}

// Reads the stored text rather than the label, so it works even when a button has no label. An
// index out of range or a missing button gives an empty string.
std::string QuizView::GetOptionText(int index) const {
    if (index < 0 || index >= kOptionCount || !optionButtons[index])
        return {};
    return optionTexts[index];
}

void QuizView::MarkOptions(int chosen, std::string_view correct) {
    for (int index = 0; index < kOptionCount; ++index) {
        ui::Button* button = optionButtons[index].Get();
        if (!button)
            continue;
        for (const std::string_view className : {kSelectedClass, kRightClass, kWrongClass})
            button->RemoveClass(className);
        ui::Element* marker = optionMarkers[index].Get();
        if (marker) {
            marker->RemoveClass(kSelectedClass);
            marker->RemoveClass(kRightClass);
        }
        // Matching is by text, so the right answer is marked even when another was chosen. With
        // options A, B, C, chosen 1 and correct "C", slot 2 gets the right class, slot 1 the wrong
        // class and slot 0 neither. When the choice was right, the first branch takes it and
        // nothing is marked wrong.
        if (GetOptionText(index) == correct) {
            button->AddClass(kRightClass);
            if (marker)
                marker->AddClass(kRightClass);
        } else if (index == chosen) {
            button->AddClass(kWrongClass);
        }
    }
}

void QuizView::SelectOption(int index) {
    // The selection is drawn before the event goes out: MarkOptions removes the selected class, so
    // drawing it after a listener has marked the answer would put it back on top of the result.
    for (int other = 0; other < kOptionCount; ++other) {
        if (ui::Button* button = optionButtons[other].Get())
            button->SetClass(kSelectedClass, other == index);
        if (ui::Element* marker = optionMarkers[other].Get())
            marker->SetClass(kSelectedClass, other == index);
    }
    if (Reporter())
        Reporter()->ReportClick(fmt::format("{}{}", kOptionPrefix, index));
    choiceSelected.Raise(index);
}

void QuizView::SetNextVisible(bool visible) {
    if (ui::Element* next = Element(kNextName)) {
        next->SetDisplayed(visible);
        // Hiding also takes the button out of picking and disables it, so it cannot be pressed
        // while there is no next question to ask for.
        next->SetPicking(visible ? ui::PickingMode::Position : ui::PickingMode::Ignore);
        next->SetEnabled(visible);
    }
    NotifyLayoutChanged();
}

void QuizView::SetChoiceContainerVisible(bool visible) {
    if (ui::Element* choices = Element(kChoicesName))
        choices->SetDisplayed(visible);
    NotifyLayoutChanged();
}

void QuizView::SetTypedContainerVisible(bool visible) {
    if (ui::Element* typed = Element(kTypedName))
        typed->SetDisplayed(visible);
    // The container has to be displayed first, because FocusAnswerFieldLater gives up on a field
    // that is not displayed.
    if (visible)
        FocusAnswerFieldLater();
    NotifyLayoutChanged();
}

void QuizView::SetAnswerFieldEnabled(bool enabled) {
    if (ui::Element* field = Element(kAnswerFieldName))
        field->SetEnabled(enabled);
    if (enabled)
        FocusAnswerFieldLater();
}

// Focus is requested in a scheduled step, so that display and enabled changes made in the same
// call can take effect first. Both conditions are tested again there, and the handle covers a
// field destroyed in between.
void QuizView::FocusAnswerFieldLater() {
    ui::Element* field = Element(kAnswerFieldName);
    if (!field || !field->IsEnabled() || !field->IsDisplayed())
        return;
    ScheduleOn(*field, [handle = Handle<ui::Element>(field)] {
        if (handle && handle->IsEnabled() && handle->IsDisplayed())
            handle->Focus();
    });
}

void QuizView::ResetTypedInput() {
    if (auto* field = FindElement<ui::TextField>(kAnswerFieldName))
        field->SetValueWithoutNotify("");
    suggestionClicks.Clear();
    if (ui::Element* list = Element(kAnswerListName)) {
        list->Clear();
        list->RemoveClass(kResultModeClass);
    }
    UpdatePlaceholder(std::nullopt);
    SetListVisible(false, true);
}

void QuizView::UpdatePlaceholder(std::optional<std::string_view> text) {
    const auto* field = FindElement<ui::TextField>(kAnswerFieldName);
    // A change event passes its new value; with no value given, the field's present text decides,
    // and a missing field counts as empty.
    const std::string_view value = text ? *text : (field ? std::string_view(field->Value()) : std::string_view());
    if (ui::Element* placeholder = Element(kPlaceholderName))
        placeholder->SetDisplayed(value.empty());
}

void QuizView::SetListVisible(bool show, bool withHeader) {
    if (ui::Element* header = Element(kSuggestionHeaderName))
        header->SetDisplayed(show && withHeader);
    if (ui::Element* list = Element(kAnswerListName))
        list->SetDisplayed(show);
    NotifyLayoutChanged();
}

// Cuts the text into runs that, joined in order, give the text back with its own capitals. For
// "Left femur" and "FEM" the match starts at 5 with size 3, so the runs are "Left ", "fem"
// highlighted, and "ur". A blank query yields one plain run.
std::vector<QuizView::TextRun> QuizView::HighlightRuns(std::string_view text, std::string_view query) {
    std::vector<TextRun> runs;
    if (text.empty())
        return runs;
    if (text::IsBlank(query)) {
        runs.push_back({std::string(text), false});
        return runs;
    }
    std::size_t position = 0;
    while (position < text.size()) {
        const std::optional<text::Range> match = text::FindIgnoreCase(text, query, position);
        // An empty match would leave the position where it is and loop forever, so it is treated
        // like no match and the rest of the text goes out plain.
        if (!match || match->size == 0) {
            runs.push_back({std::string(text.substr(position)), false});
            break;
        }
        if (match->offset > position)
            runs.push_back({std::string(text.substr(position, match->offset - position)), false});
        runs.push_back({std::string(text.substr(match->offset, match->size)), true});
        position = match->End();
    }
    return runs;
}

std::string QuizView::SuggestionMarkup(std::string_view text, std::string_view query, std::string_view matchColour) {
    std::string markup;
    for (const TextRun& run : HighlightRuns(text, query)) {
        // Escaping comes after the split, run by run. Escaping the whole text first would let the
        // query match inside an escape sequence and cut it in two.
        const std::string escaped = ui::EscapeRichText(run.text);
        if (!run.highlighted)
            markup += escaped;
        else if (matchColour.empty())
            markup += fmt::format("<b>{}</b>", escaped);
        else
            markup += fmt::format("<b><color={}>{}</color></b>", matchColour, escaped);
    }
    return markup;
}

void QuizView::ShowSuggestions(std::span<const std::string> items) {
    ui::Element* list = Element(kAnswerListName);
    if (!list)
        return;
    suggestionClicks.Clear();
    list->Clear();
    list->RemoveClass(kResultModeClass);
    const auto* field = FindElement<ui::TextField>(kAnswerFieldName);
    // The query comes from the field, not from the caller, so the field must already hold the text
    // for which the items were found. A blank query shows no rows and hides the list.
    const std::string query = field ? field->Value() : std::string();
    int shown = 0;
    if (!text::IsBlank(query))
        for (const std::string& item : items) {
            // Counts rows made rather than items read, so blank items neither use up the limit nor
            // leave gaps in the row names.
            if (shown == kSuggestionLimit)
                break;
            if (text::IsBlank(item))
                continue;
            ui::Element& row = GetDocument().Instantiate(kSuggestionTemplate, *list);
            row.SetName(fmt::format("quiz-suggestion-{}", shown));
            row.SetTooltip(item);
            // The Enter handler of the answer field takes the answer from here, since the label
            // holds markup rather than the bare text.
            row.userData = item;
            if (auto* label = row.Find<ui::Label>(kSuggestionTextName))
                label->SetText(SuggestionMarkup(item, query, MatchColour(Root())));
            suggestionClicks += row.OnClick([this, item] {
                if (Reporter())
                    Reporter()->ReportClick(kListItemClass);
                // A copy: this handler goes with the suggestions that the result replaces.
                const std::string chosen = item;
                typedAnswerChosen.Raise(chosen);
            });
            ++shown;
        }
    SetListVisible(shown > 0, true);
}

void QuizView::ShowTypedResult(std::string_view chosen, bool right, std::string_view correct) {
    ui::Element* list = Element(kAnswerListName);
    if (!list)
        return;
    // The rows go before the chosen text is used, so that view must not point into a row or its
    // handler; this is why both senders of typedAnswerChosen pass a copy.
    suggestionClicks.Clear();
    list->Clear();
    list->AddClass(kResultModeClass);
    SetListVisible(true, false);
    const auto addRow = [&](std::string_view text, bool isRight) {
        ui::Element& row = GetDocument().Instantiate(isRight ? kRightResultTemplate : kWrongResultTemplate, *list);
        if (auto* label = row.Find<ui::Label>(kResultLabelName))
            label->SetText(std::string(text));
    };
    // A right answer gives one row; a wrong one gives two, the chosen text as wrong and the
    // correct text below it as right.
    addRow(chosen, right);
    if (!right)
        addRow(correct, true);
}

void QuizView::TogglePopup() {
    ui::Element* popup = Element(kPopupName);
    if (!popup)
        return;
    if (Reporter())
        Reporter()->ReportClick(kPopupButtonName);
    // Using the menu once shows that the hint is no longer needed, so it is dismissed for good.
    DismissHint(true);
    ui::Element* button = Element(kPopupButtonName);
    if (IsPopupOpen()) {
        popup->SetDisplayed(false);
        if (button)
            button->RemoveClass(kOpenClass);
        return;
    }
    popup->SetDisplayed(true);
    if (button)
        button->AddClass(kOpenClass);
    popup->BringToFront();
    // Placed at once, then again in a scheduled step, since the bounds may still change after the
    // menu has just been displayed.
    PlacePopup();
    ScheduleOn(*popup, [this] { PlacePopup(); });
}

void QuizView::DismissHint(bool store) {
    if (ui::Element* hint = Element(kHintName))
        hint->SetDisplayed(false);
    // Writes and saves only when the stored value changes, so later openings of the menu do not
    // touch the preferences.
    if (store && preferences.GetInt(kHintPreference) != 1) {
        preferences.SetInt(kHintPreference, 1);
        preferences.Save();
    }
}

void QuizView::PlacePopup() {
    ui::Element* popup = Element(kPopupName);
    ui::Element* anchor = Element(kPopupButtonName);
    if (!popup || !anchor || !popup->Parent())
        return;
    // The offsets are relative to the menu's parent, so its origin is taken off. With a parent 400
    // wide at the origin and a button at x 340, y 20, 40 by 40, top is 20 + 40 + 12 = 72 and right
    // is 400 - 340 - 40 = 20. A button flush with the right edge would give 0, which the margin
    // raises to 16.
    const Rect frame = popup->Parent()->WorldBound();
    const Rect button = anchor->WorldBound();
    if (!HasArea(frame) || !HasArea(button))
        return;
    popup->SetInlineStyle("top", fmt::format("{}px", std::max(0.0f, button.y + button.height - frame.y + kPopupGap)));
    popup->SetInlineStyle("right",
                          fmt::format("{}px", std::max(kPopupMargin, frame.x + frame.width - button.x - button.width)));
}

glm::vec2 QuizView::ScreenSize() const {
    return glm::vec2(scene.Shared<RenderWorld>().screenSize);
}

bool QuizView::IsLandscape() const {
    return FindDocument() && Root().HasClass(kLandscapeClass);
}

// The width, from the screen's left edge, that a side panel covers, plus the gap. A panel ending
// at 400 in a root 1600 wide, on a screen 800 wide, gives 200 plus kSideGap.
float QuizView::PanelRightInset(Rect root, Rect panel, glm::vec2 screen) {
    if (!HasArea(panel))
        return 0;
    return std::max(0.0f, PanelToScreen(root, {panel.x + panel.width, panel.y}, screen, {0, 0}).x + kSideGap);
}

// The height covered from the panel's top edge down to the bottom of the screen. A top edge at 600
// in a root 800 high, on a screen 1600 high, gives 1600 - 1200 = 400. For an unusable root the
// fallback is the screen's bottom, which makes the inset 0.
float QuizView::PanelBottomInset(Rect root, Rect panel, glm::vec2 screen) {
    if (!HasArea(panel))
        return 0;
    return std::max(0.0f, screen.y - PanelToScreen(root, {panel.x, panel.y}, screen, {0, screen.y}).y);
}

// The result is in screen pixels: measured from the left edge in landscape, from the bottom in
// portrait. It is 0 while the quiz is inactive or hidden, and it is capped at a share of the
// screen so that some of it stays free for the model.
float QuizView::GetPanelInset() const {
    if (!FindDocument() || !IsActive())
        return 0;
    ui::Element& root = Root();
    const ui::Element* container = root.FindFirst({.className = kContainerClass});
    if (!IsShown(&root) || (container && !IsShown(container)))
        return 0;
    const glm::vec2 screen = ScreenSize();
    const Rect rootRect = root.WorldBound();
    const auto insetOf = [&](std::string_view className, bool landscape) {
        const ui::Element* element = root.FindFirst({.className = className});
        if (!IsShown(element))
            return 0.0f;
        return landscape ? PanelRightInset(rootRect, element->WorldBound(), screen)
                         : PanelBottomInset(rootRect, element->WorldBound(), screen);
    };
    if (IsLandscape())
        return std::min(insetOf(kPanelClass, true), kLandscapeShare * screen.x);
    float inset = insetOf(kPanelClass, false);
    // In portrait the extra panel can reach higher than the main one, so the larger inset wins;
    // the square layout leaves it out.
    if (!root.HasClass(kSquareClass))
        inset = std::max(inset, insetOf(kPanelExtraClass, false));
    return std::clamp(inset, 0.0f, kPortraitShare * screen.y);
}

// Listeners hear of a change twice: at once, and again in a scheduled step when the layout may
// have caught up with new display states. They must therefore accept repeated calls with the same
// bounds.
void QuizView::NotifyLayoutChanged() {
    layoutChanged.Raise();
    if (FindDocument())
        ScheduleOn(Root(), [this] { layoutChanged.Raise(); });
}

void QuizView::ApplyCameraBackground() {
    Camera* camera = scene.FindComponent<Camera>(Inactive::Include);
    if (!camera)
        return;
    // The colour is saved once per camera. Saving it again on a change of theme would record the
    // quiz's own backdrop as the original, and RestoreCamera would then leave that behind.
    if (!cameraSaved || savedCamera.Get() != camera) {
        savedCamera = camera;
        savedBackground = camera->ClearColor();
        cameraSaved = true;
    }
    PaintBackdrop();
    // A new theme reaches the sheets in the next restyle: the backdrop follows once it is laid out.
    if (FindDocument())
        ScheduleOn(Root(), [this] { PaintBackdrop(); });
}

void QuizView::PaintBackdrop() {
    // Uses the saved handle instead of searching the scene: RestoreCamera empties it, so a repaint
    // still scheduled when the quiz closes finds no camera and changes nothing. A missing or
    // unparsable colour leaves the present one.
    Camera* camera = savedCamera.Get();
    const std::optional<std::string> value = FindDocument() ? Root().CustomProperty(kBackdropProperty) : std::nullopt;
    if (const std::optional<Color> colour = value ? ui::ParseColor(*value) : std::nullopt; camera && colour)
        camera->SetClearColor(*colour);
}

void QuizView::RestoreCamera() {
    // HideQuiz and Destroy both come here. After a restore the flag is down, so a second call
    // cannot overwrite a colour that another screen has set since.
    if (!cameraSaved)
        return;
    if (Camera* camera = savedCamera.Get()) {
        camera->SetClearColor(savedBackground);
        savedCamera = nullptr;
        cameraSaved = false;
    }
}

} // namespace soma
