/*
 * Runs the shell of the home screen: it turns clicks and keys into signals, swaps the normal
 * content for search results, and shows or hides the quiz card and the saved-view prompt. A change
 * in the search field raises searchTextChanged, the rows come back through ShowSearchResults, and
 * a click on a row or Enter in the field raises searchResultChosen with the row's payload.
 * Elements are looked up by name at each use, and one that FindElement doesn't find is skipped.
 */
#include "home/home_view.h"

#include "engine/io/preferences.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/document.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_system.h"
#include "services/app_constants.h"
#include "ui/layout_rules.h"
#include "ui/tab_bar.h"

namespace soma {
namespace {

constexpr std::string_view kHomeTabName = "tab-home";
constexpr std::string_view kVersionLabelName = "version-label";
constexpr std::string_view kSearchClearName = "search-clear";
// What the results take the place of.
constexpr std::string_view kHiddenWhileSearchingClass = "hides-in-search";
constexpr std::string_view kSearchingClass = "searching";
constexpr std::string_view kLandscapeClass = "landscape";
constexpr std::string_view kPortraitClass = "portrait";
constexpr std::string_view kSquareClass = "square";
// Result rows report their clicks under this prefix and their key.
constexpr std::string_view kResultClickPrefix = "search-result:";

// The buttons that only raise a signal; binding by name keeps the document free to arrange them.
struct SignalButton {
    std::string_view name;
    // A pointer to member, so that the table can be constant and serve whichever view binds it.
    Signal<> HomeView::* signal;
    // Makes BindButtons use BindClick instead of a plain OnClick.
    bool reported;
};

} // namespace

// The order of the calls matters. BindComposer collects the option and card handles that
// RestoreSelections marks, and the summary reads the regions that RestoreSelections sets. With the
// selections restored before the binding, no card would be marked, and a first start would store
// an empty card list, because SaveSelections reads the marks.
HomeView::HomeView(ViewContext context, Preferences& preferences, StartContentKeyStore& startKeys,
                   HomeRunState* runState)
    : ScreenView(std::move(context)),
      preferences(preferences),
      startKeys(startKeys),
      runState(runState),
      walkthrough(*this, preferences, runState, Localization(), layerCards),
      stories(*this) {
    ApplyLayoutClasses();
    BindButtons();
    BindComposer();
    // The summary is joined from translated names, so a new language needs it rebuilt along with
    // the other texts.
    if (Localization())
        connections += Localization()->languageChanged.Connect([this] {
            ApplyTexts();
            UpdateRegionSummary();
            walkthrough.Refresh();
        });
    TabBar::MarkActiveTab(Root(), kHomeTabName);
    HideSavedViewPrompt();
    HideChooseLayerHint();
    RestoreSelections();
    UpdateRegionSummary();
    ApplyTexts();
    UpdateVersionLabel();
    ResetSearch();
    walkthrough.Start();
}

HomeView::~HomeView() {
    HomeView::Destroy();
}

// Can run by an explicit call and again from the destructor, so each step has to bear being
// repeated. The walkthrough and the connections end before the base class's part does.
void HomeView::Destroy() {
    walkthrough.Stop();
    connections.Clear();
    ScreenView::Destroy();
}

void HomeView::Show() {
    ScreenView::Show();
    ResetSearch();
}

// Landscape and portrait exclude each other; square is decided on its own and can stand beside
// either.
void HomeView::ApplyLayoutClasses() {
    const glm::ivec2 size = GetDocument().System().Window().PixelSize();
    const bool landscape = layout_rules::IsLandscape(size.x, size.y);
    Root().SetClass(kLandscapeClass, landscape);
    Root().SetClass(kPortraitClass, !landscape);
    Root().SetClass(kSquareClass, layout_rules::IsSquare(size.x, size.y));
}

// Without the card nothing happens; a missing part of it is skipped. The fraction is clamped
// before it becomes a width: 0.25 gives 25 percent, 1.2 gives 100 and -0.1 gives 0. The class that
// marks the card as shown is added last, when its contents are already the new ones.
void HomeView::ShowQuizCard(const std::string& title, float fraction, const std::string& facts) {
    ui::Element* card = FindElement(kQuizCardName);
    if (!card)
        return;
    if (auto* label = FindElement<ui::Label>("quiz-continue-title"))
        label->SetText(title);
    if (auto* label = FindElement<ui::Label>("quiz-continue-facts"))
        label->SetText(facts);
    if (ui::Element* fill = FindElement("quiz-continue-fill"))
        fill->SetInlineStyle("width", fmt::format("{}%", std::clamp(fraction, 0.0f, 1.0f) * 100));
    card->AddClass("shown");
}

void HomeView::HideQuizCard() {
    if (ui::Element* card = FindElement(kQuizCardName))
        card->RemoveClass("shown");
}

bool HomeView::IsQuizCardShown() const {
    const ui::Element* card = FindElement(kQuizCardName);
    return card && card->HasClass("shown");
}

// Meant to run once per view, from the constructor: a second run would add connections beside the
// first ones, and one click would then raise its signal twice.
void HomeView::BindButtons() {
    static constexpr std::array<SignalButton, 13> kButtons{{
        {kHomeTabName, &HomeView::homeRequested, false},
        {"tab-library", &HomeView::itemListRequested, false},
        {"tab-atlas", &HomeView::modelRequested, false},
        {"tab-search", &HomeView::searchScreenRequested, false},
        {"tab-profile", &HomeView::profileRequested, false},
        {"window-minimize", &HomeView::minimizeRequested, false},
        {"window-fullscreen", &HomeView::fullscreenToggleRequested, false},
        {"window-quit", &HomeView::quitRequested, false},
        {"saved-view-restore", &HomeView::savedViewRestoreChosen, true},
        {"saved-view-discard", &HomeView::savedViewDiscardChosen, true},
        {kQuizCardName, &HomeView::quizContinueRequested, true},
        {"home-info", &HomeView::infoRequested, true},
        {kBrowserEntryName, &HomeView::browserRequested, true},
    }};
    for (const SignalButton& button : kButtons) {
        // Refers to the view's own member and not to the table entry, so the handlers can keep
        // using it after the loop.
        Signal<>& signal = this->*button.signal;
        if (button.reported)
            connections += BindClick(button.name, [&signal] { signal.Raise(); });
        else if (ui::Element* element = FindElement(button.name))
            connections += element->OnClick([&signal] { signal.Raise(); });
    }

    if (auto* field = FindElement<ui::TextField>(kSearchFieldName))
        connections += field->On<ui::ChangeEvent<std::string>>(
            [this](ui::ChangeEvent<std::string>& event) { OnSearchChanged(event.newValue); });
    // The arrows walk the result rows, and Up from the first goes back to the field.
    if (ui::Element* list = FindElement(kResultListName))
        connections += list->On<ui::KeyDownEvent>([this](ui::KeyDownEvent& event) {
            // Both arrows are used up here, even when there is no further row to go to; other keys
            // pass on.
            if (event.key == Key::Down || event.key == Key::Up) {
                MoveResultFocus(event.key == Key::Down ? 1 : -1);
                event.StopPropagation();
            }
        });
    if (ui::Element* clear = FindElement(kSearchClearName))
        connections += clear->OnClick([this] {
            ResetSearch();
            if (auto* field = FindElement<ui::TextField>(kSearchFieldName))
                field->Focus();
        });
    // Escape in the field empties it, as the clear button does; Enter opens the first result.
    if (auto* field = FindElement<ui::TextField>(kSearchFieldName)) {
        // While the field has the focus no row has it, so Down with a step of 1 lands on row 0.
        connections += field->On<ui::KeyDownEvent>([this](ui::KeyDownEvent& event) {
            if (event.key == Key::Escape)
                ResetSearch();
            else if (event.key == Key::Down)
                MoveResultFocus(1);
        });
        // A row's name is its payload, given in ShowSearchResults, so Enter raises the same key as
        // a click on the first row. Nothing is raised while the list is hidden or has no rows.
        connections += field->On<ui::SubmitEvent>([this](ui::SubmitEvent&) {
            ui::Element* list = FindElement(kResultListName);
            ui::Element* first = list ? list->FindFirst({.className = kResultRowClass}) : nullptr;
            if (first && list->IsDisplayed())
                searchResultChosen.Raise(first->Name());
        });
    }
}

// Looks each text up anew, so it can run again whenever the language changes.
void HomeView::ApplyTexts() {
    struct Tooltip {
        std::string_view name;
        TextKey key;
    };
    static constexpr std::array<Tooltip, 4> kTooltips{{
        {"window-minimize", "home.window.minimize"_text},
        {"window-fullscreen", "home.window.fullscreen"_text},
        {"window-quit", "home.window.quit"_text},
        {kSearchClearName, "home.search.clear"_text},
    }};
    for (const Tooltip& tooltip : kTooltips)
        if (ui::Element* element = FindElement(tooltip.name))
            element->SetTooltip(Tr(Localization(), tooltip.key));
    if (auto* field = FindElement<ui::TextField>(kSearchFieldName))
        field->SetPlaceholder(Tr(Localization(), "home.search.placeholder"_text));
    LocalizeView();
}

void HomeView::UpdateVersionLabel() {
    if (auto* label = FindElement<ui::Label>(kVersionLabelName))
        label->SetText(fmt::format("Soma {}", kAppVersion));
}

// Search box, result list and saved-view prompt

void HomeView::OnSearchChanged(const std::string& value) {
    // The search goes by the trimmed text, the clear button by the raw value. A single space shows
    // the button, yet empties the list and leaves search mode without a signal; "rib" with spaces
    // around it raises searchTextChanged with "rib".
    const std::string text(text::Trim(value));
    if (ui::Element* clear = FindElement(kSearchClearName))
        clear->SetDisplayed(!value.empty());
    if (text.empty()) {
        if (auto* list = FindElement<ui::ScrollView>(kResultListName))
            list->Content().Clear();
        SetSearchMode(false);
        return;
    }
    // The list is displayed before the signal goes out, so a listener that answers at once fills a
    // visible list.
    SetSearchMode(true);
    searchTextChanged.Raise(text);
}

// Changes only what is visible. The field, the clear button and the rows are left to the callers,
// which bring them in line themselves.
void HomeView::SetSearchMode(bool showingResults) {
    if (ui::Element* list = FindElement(kResultListName))
        list->SetDisplayed(showingResults);
    Root().SetClass(kSearchingClass, showingResults);
    for (ui::Element* element : Root().FindAll({.className = kHiddenWhileSearchingClass}))
        element->SetDisplayed(!showingResults);
}

// The field is emptied without a change event, so OnSearchChanged doesn't run and the clear
// button, the rows and the mode have to be reset here as well. Listeners of searchTextChanged hear
// nothing of it.
void HomeView::ResetSearch() {
    if (auto* field = FindElement<ui::TextField>(kSearchFieldName))
        field->SetValueWithoutNotify("");
    if (ui::Element* clear = FindElement(kSearchClearName))
        clear->SetDisplayed(false);
    if (auto* list = FindElement<ui::ScrollView>(kResultListName))
        list->Content().Clear();
    SetSearchMode(false);
}

// Replaces the rows shown before. A header is added wherever the group differs from that of the
// row above, so rows of one group must stand together: groups A, A, B give two headers, but A, B,
// A give three. Rows at the start with an empty group get no header.
void HomeView::ShowSearchResults(std::span<const SearchResultRow> rows) {
    auto* list = FindElement<ui::ScrollView>(kResultListName);
    if (!list)
        return;
    list->Content().Clear();
    // New results start at the top, not where the old ones were scrolled to.
    list->SetScrollOffset({0, 0});
    ui::Document& document = GetDocument();
    std::string previousLabel;
    for (const SearchResultRow& row : rows) {
        if (row.group != previousLabel) {
            document.Instantiate<ui::Label>(kResultHeaderTemplate, *list).SetText(row.group);
            previousLabel = row.group;
        }
        ui::Element& button = document.Instantiate(kResultRowTemplate, *list);
        button.SetName(row.payload);
        if (auto* label = button.Find<ui::Label>("search-row-text"))
            label->SetText(row.text);
        if (auto* subtitle = button.Find<ui::Label>("search-row-subtitle")) {
            if (row.subtitle.empty())
                subtitle->RemoveFromParent();
            else
                subtitle->SetText(row.subtitle);
        }
        // The key is captured as its own value, because the row belongs to the caller's span and
        // the click comes later.
        connections += button.OnClick([this, key = row.payload] {
            if (Reporter())
                Reporter()->ReportClick(fmt::format("{}{}", kResultClickPrefix, key));
            searchResultChosen.Raise(key);
        });
    }
    if (rows.empty())
        document.Instantiate<ui::Label>(kEmptyResultTemplate, *list)
            .SetText(Tr(Localization(), "home.search.nothing"_text));
}

// No focused row counts as index -1. From there a step of 1 gives row 0; from row 0 a step of -1
// gives -1, which is the field. With three rows, a step of 1 from row 2 gives 3, and the focus
// stays where it is.
void HomeView::MoveResultFocus(int step) {
    ui::Element* list = FindElement(kResultListName);
    if (!list || !list->IsDisplayed())
        return;
    // Only elements with the row class are collected, so the arrows pass over the group headers.
    const std::vector<ui::Element*> rows = list->FindAll({.className = kResultRowClass});
    const auto focused = std::ranges::find_if(rows, [](const ui::Element* row) { return row->HasFocus(); });
    const int index = focused == rows.end() ? -1 : static_cast<int>(focused - rows.begin());
    const int next = index + step;
    if (next < 0) {
        if (ui::Element* field = FindElement(kSearchFieldName))
            field->Focus();
    } else if (next < static_cast<int>(rows.size())) {
        rows[next]->Focus();
        if (auto* scroll = dynamic_cast<ui::ScrollView*>(list))
            scroll->ScrollTo(*rows[next]);
    }
}

// The prompt is displayed before the restore button takes the focus; without that button it is
// still shown.
void HomeView::ShowSavedViewPrompt() {
    if (ui::Element* prompt = FindElement(kSavedViewPromptName)) {
        prompt->SetDisplayed(true);
        if (ui::Element* restore = FindElement("saved-view-restore"))
            restore->Focus();
    }
}

void HomeView::HideSavedViewPrompt() {
    if (ui::Element* prompt = FindElement(kSavedViewPromptName))
        prompt->SetDisplayed(false);
}

// Goes by the display state, unlike the quiz card, which goes by a class.
bool HomeView::IsSavedViewPromptShown() const {
    const ui::Element* prompt = FindElement(kSavedViewPromptName);
    return prompt && prompt->IsDisplayed();
}

} // namespace soma
