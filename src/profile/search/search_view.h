// The search screen's view: a query field, three kinds of result to choose from, and the list of results under a
// header, or a word on why there is none. It raises what the user does; its presenter fills the list. Main thread only.
#pragma once

#include "engine/core/signal.h"
#include "ui/keyboard_avoider.h"
#include "ui/navigation.h"
#include "ui/screen_view.h"
#include "ui/theme_service.h"

namespace soma {

class StartContentKeyStore;

class SearchView final : public ScreenView {
public:
    static constexpr int kModeCount = 3;
    static constexpr std::string_view kQueryName = "search-query";
    static constexpr std::string_view kBackName = "search-back";
    static constexpr std::string_view kModePrefix = "search-mode-";
    static constexpr std::string_view kResultsName = "search-results";
    static constexpr std::string_view kStateName = "search-state";
    static constexpr std::string_view kPanelName = "search-panel";
    static constexpr std::string_view kCaptionName = "search-caption";
    static constexpr std::string_view kRowClass = "search-row";
    static constexpr std::string_view kHeaderClass = "search-results-header";
    static constexpr std::string_view kSelectedClass = "selected";
    // On the state element, one at a time; none when idle.
    static constexpr std::string_view kTypingClass = "typing";
    static constexpr std::string_view kResultsClass = "has-results";
    static constexpr std::string_view kNothingFoundClass = "nothing-found";
    // On the panel: any of the three, and results.
    static constexpr std::string_view kActiveClass = "active";
    static constexpr std::string_view kKeyboardClass = "keyboard-open";
    static constexpr std::string_view kTabName = "tab-search";

    enum class State { None, Typing, Results, NothingFound };

    SearchView(ViewContext context, INavigationService* navigation, ThemeService* theme,
               const StartContentKeyStore* startKeys, const IOnScreenKeyboard* keyboard);
    ~SearchView() override;
    void Destroy() override;

    // Shown at once, reset: an empty field, the first kind and no results.
    void ShowView();
    void HideView();

    void ClearResults();
    void AddResultsHeader(std::string_view text);
    // The label is rich text, escaped by the caller.
    void AddResultRow(std::string_view label, std::string target, std::string key);
    // Idle once the field is blank.
    void ShowIdle();
    void ShowNoResults();

    State CurrentState() const { return state; }
    int Mode() const { return mode; }

    Signal<const std::string&> queryChanged;
    Signal<int> modeChanged;
    Signal<> backRequested;
    Signal<const std::string&, const std::string&> resultClicked;

private:
    void Bind();
    void SetState(State value);
    void SelectMode(int value, bool notify);
    bool QueryIsBlank() const;
    void OnKeyboard(bool visible);
    void LocalizePlaceholder();

    INavigationService* navigation;
    ThemeService* theme;
    const StartContentKeyStore* startKeys;
    const IOnScreenKeyboard* keyboard;
    std::optional<KeyboardAvoider> avoider;
    State state = State::None;
    int mode = 0;
    Connections connections;
    Connections rows;
    Connections tabs;
    CancellationSource captionFade;
    Task<> fading;
};

} // namespace soma
