// The card-study screen's view: the language, group, category and status choices, the list of shown cards, one card
// in detail with its three input fields, the buttons, and a player for the card's clip. It raises a signal for each
// choice and button; its presenter decides. Main thread only; the screen's handle owns it.
#pragma once

#include "backend/card_records.h"
#include "engine/audio/audio_source.h"
#include "ui/navigation.h"
#include "ui/screen_view.h"
#include "ui/sign_in_choice_view.h"

#include <memory>

namespace soma {

class ThemeService;

class CardStudyView final : public ScreenView {
public:
    static constexpr std::string_view kLanguageName = "card-language";
    static constexpr std::string_view kGroupName = "card-group";
    static constexpr std::string_view kCategoryName = "card-category";
    static constexpr std::string_view kStatusName = "card-status";
    static constexpr std::string_view kCardListName = "card-list";
    static constexpr std::string_view kTitleName = "card-title";
    static constexpr std::string_view kIdName = "card-id";
    static constexpr std::string_view kMessageName = "card-message";
    static constexpr std::string_view kServiceName = "card-service";
    static constexpr std::string_view kPositionName = "card-position";
    static constexpr std::string_view kSummaryName = "card-summary";
    static constexpr std::string_view kSummaryRowName = "card-summary-row";
    static constexpr std::string_view kTextName = "card-text";
    static constexpr std::string_view kInputName = "card-input";
    static constexpr std::string_view kRateName = "card-rate";
    static constexpr std::string_view kVoiceName = "card-voice";
    static constexpr std::string_view kDetailName = "card-detail";
    static constexpr std::string_view kStatusBadgeName = "card-badge";
    // The buttons whose names also name the busy work that they start.
    static constexpr std::string_view kSubmitName = "card-submit";
    static constexpr std::string_view kSetAsideName = "card-set-aside";
    static constexpr std::string_view kLearnedName = "card-learned";
    static constexpr std::string_view kNotLearnedName = "card-not-learned";
    static constexpr std::string_view kDownloadName = "card-download";
    // On the detail panel while there is no card.
    static constexpr std::string_view kEmptyClass = "is-empty";
    // The stress mark, which the insert button puts behind the caret.
    static constexpr std::string_view kInsertionText = "\u0301";
    static constexpr std::string_view kDefaultVoice = "auto";

    CardStudyView(ViewContext context, Scene& scene, ThemeService* theme, INavigationService* navigation);
    ~CardStudyView() override;
    void Destroy() override;

    // Names the two content languages and picks the one of that code, or the first for a blank one.
    void SetLanguageChoice(std::string_view code);
    // The code of the language at that place of the drop-down; the first for one out of range.
    static std::string LanguageCodeAt(int index);
    // The key of a language's name in its own words, as the settings show it.
    static std::string LanguageNameKey(std::string_view code);
    // Each clamps the index into the labels; none raises its signal.
    void SetGroupOptions(std::vector<std::string> labels, int index);
    void SetCategoryOptions(std::vector<std::string> labels, int index);
    void SetStatusOptions(std::vector<std::string> labels, int index);
    void SetCardList(std::vector<std::string> labels, int index);
    // Without a card the detail panel is hidden and the message says there are no cards.
    void ShowCard(const StudyCard* card, int index, int count);
    void SetSummary(std::string_view text);
    void SetMessage(std::string_view text);
    // The way to sign in or to make an account, for a guest, whom the card service does not serve.
    void SetSignInOffered(bool offered);
    void SetSubmitStatus(std::string_view text, bool available);
    // Take effect at the next ShowCard.
    void SetOptionDefaults(std::string_view rate, std::string_view voice);
    // Disables every choice and button but back, and submit while submitting is not available.
    void SetBusy(bool busy);
    void InsertText();
    std::string InputText() const;
    std::string RateText() const;
    std::string VoiceText() const;

    // Without a clip, the message says there is no audio.
    void PlayClip(std::shared_ptr<const AudioClip> clip);
    void TogglePause();
    void StopAudio();
    bool IsPlaying() const { return audio && audio->IsPlaying(); }
    const std::shared_ptr<const AudioClip>* PlayingClip() const { return audio ? &audio->Clip() : nullptr; }

    std::string StatusLabel(std::string_view status) const;

    Signal<std::string> languageChosen;
    Signal<int> groupFilterChanged;
    Signal<int> categoryFilterChanged;
    Signal<int> statusFilterChanged;
    Signal<int> cardChosen;
    Signal<> backClicked;
    Signal<> previousClicked;
    Signal<> nextClicked;
    Signal<> playClicked;
    Signal<> pauseClicked;
    Signal<> stopClicked;
    Signal<> insertClicked;
    Signal<> submitClicked;
    Signal<> cardActionClicked;
    Signal<> markLearnedClicked;
    Signal<> markNotLearnedClicked;
    Signal<> downloadClicked;

private:
    AudioSource& EnsureAudioSource();
    void SetChoices(std::string_view name, std::vector<std::string> labels, int index);
    void SetText(std::string_view name, std::string_view text);
    void SetField(std::string_view name, std::string_view text);
    std::string FieldText(std::string_view name) const;

    Scene& scene;
    SignInChoiceView signInChoice;
    Handle<SceneObject> speaker;
    AudioSource* audio = nullptr;
    bool busy = false;
    bool canSubmit = true;
    std::string defaultRate;
    std::string defaultVoice = std::string(kDefaultVoice);
    Connections connections;
};

} // namespace soma
