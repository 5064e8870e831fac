// The home screen: the composer of the body model to open (regions and body systems), the search over the names of
// structures, the prompt to restore a model's saved view and the walkthrough of a first start. It keeps only what it
// shows, stores the user's choices, and raises plain signals for its presenter. Main thread only; the screen's handle
// owns it.
#pragma once

#include "engine/ui/element.h"
#include "home/home_run_state.h"
#include "home/home_search.h"
#include "home/home_walkthrough.h"
#include "home/story_strip.h"
#include "services/settings/start_content_key.h"
#include "ui/screen_view.h"

namespace soma {

class Preferences;

namespace ui {
class Button;
class Label;
class ScrollView;
class TextField;
} // namespace ui

class HomeView final : public ScreenView {
public:
    // Names of the document's elements that others rely on.
    static constexpr std::string_view kRegionOptionsName = "region-options";
    static constexpr std::string_view kLayerCardsName = "layer-cards";
    static constexpr std::string_view kOpenButtonName = "open-model";
    static constexpr std::string_view kSearchFieldName = "search-field";
    static constexpr std::string_view kResultListName = "search-results";
    static constexpr std::string_view kSavedViewPromptName = "saved-view-prompt";
    static constexpr std::string_view kChooseLayerHintName = "choose-layer-hint";
    static constexpr std::string_view kWalkthroughName = "walkthrough";
    static constexpr std::string_view kQuizCardName = "quiz-continue";
    static constexpr std::string_view kBrowserEntryName = "browser-entry";
    // A region option's element is named by this prefix and its key; a card likewise.
    static constexpr std::string_view kRegionPrefix = "region-";
    static constexpr std::string_view kCardPrefix = "card-";
    static constexpr std::string_view kSelectedClass = "selected";
    static constexpr std::string_view kDisabledCardClass = "disabled-card";
    static constexpr std::string_view kResultRowClass = "search-row";
    // The document's templates of the search's rows.
    static constexpr std::string_view kResultHeaderTemplate = "search-header";
    static constexpr std::string_view kResultRowTemplate = "search-row";
    static constexpr std::string_view kEmptyResultTemplate = "search-empty";
    // Set once the walkthrough was finished or skipped.
    static constexpr std::string_view kWalkthroughDonePreference = "home.walkthroughDone";
    // Set once a stored choice of the left arm alone was moved to the right arm, as older versions asked.
    static constexpr std::string_view kRegionsMigratedPreference = "home.regionsMigrated";
    static constexpr Seconds kHintDuration{6.0};
    static constexpr Seconds kHintFadeOut{0.19};

    // Without a record of this run, a rebuilt screen starts from what is stored.
    HomeView(ViewContext context, Preferences& preferences, StartContentKeyStore& startKeys, HomeRunState* runState);
    ~HomeView() override;

    // Shows the screen with an empty search.
    void Show() override;
    void Destroy() override;

    // Search box and results
    void ResetSearch();
    void ShowSearchResults(std::span<const SearchResultRow> rows);
    // Saved-view prompt
    void ShowSavedViewPrompt();
    void HideSavedViewPrompt();
    bool IsSavedViewPromptShown() const;

    // Composer: what is chosen, as the user sees it.
    std::vector<std::string> SelectedRegions() const { return selectedRegions; }
    std::vector<std::string> SelectedCards() const;
    bool HasSelectedLayerCard() const { return !SelectedCards().empty(); }
    // The composed key, or none while no body system is chosen.
    std::optional<std::string> BuildModelKey() const;
    bool IsChooseLayerHintShown() const;

    // The quiz run to continue: its title, how far it got (0 … 1) and a line of its points and time.
    void ShowQuizCard(const std::string& title, float fraction, const std::string& facts);
    void HideQuizCard();
    bool IsQuizCardShown() const;

    // Walkthrough
    bool IsWalkthroughActive() const { return walkthrough.IsActive(); }
    int WalkthroughStep() const { return walkthrough.Step(); }
    bool CanAdvanceWalkthrough() const { return walkthrough.CanAdvance(); }

    Signal<> profileRequested;
    Signal<> modelRequested;
    Signal<> homeRequested;
    Signal<> itemListRequested;
    Signal<> browserRequested;
    Signal<> searchScreenRequested;
    // The trimmed text, whenever it changes and is not empty.
    Signal<const std::string&> searchTextChanged;
    Signal<const std::string&> searchResultChosen;
    Signal<> quitRequested;
    Signal<> minimizeRequested;
    Signal<> fullscreenToggleRequested;
    // The keys of the composed model, joined by '+'.
    Signal<const std::string&> modelKeyChosen;
    Signal<> savedViewRestoreChosen;
    Signal<> savedViewDiscardChosen;
    Signal<> quizContinueRequested;
    // The link to the sources and licences.
    Signal<> infoRequested;

    StoryStrip& Stories() { return stories; }

private:
    // Shell
    void BindButtons();
    void ApplyLayoutClasses();
    void ApplyTexts();
    void UpdateVersionLabel();

    // Composer
    void BindComposer();
    void RestoreSelections();
    void SaveSelections();
    void OnRegionClicked(ui::Button& option);
    void OnLayerCardClicked(ui::Button& card);
    void OnOpenModelClicked();
    void UpdateRegionSummary();
    void ShowChooseLayerHint();
    void HideChooseLayerHint();

    // Search
    void OnSearchChanged(const std::string& value);
    void SetSearchMode(bool showingResults);
    // Moves the focus among the result rows by this many; before the first is the field.
    void MoveResultFocus(int step);

    Preferences& preferences;
    StartContentKeyStore& startKeys;
    HomeRunState* runState;
    Connections connections;

    std::vector<Handle<ui::Button>> regionOptions;
    std::vector<Handle<ui::Button>> layerCards;
    // In the order they were switched on.
    std::vector<std::string> selectedRegions;
    std::string preferredRegion;
    int hintToken = 0;

    // Last, so that it ends before what it reads.
    HomeWalkthrough walkthrough;
    StoryStrip stories;
};

} // namespace soma
