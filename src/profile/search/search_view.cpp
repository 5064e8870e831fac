/*
 * Turns typing, Enter and clicks on the search screen into signals, and shows what the listener
 * answers with. An edit sets a provisional state and raises queryChanged; the presenter then calls
 * back to clear the list, add a header and rows, or report that there is nothing. SetState alone
 * writes the classes for these outcomes, so the state element and the panel stay in step. Elements
 * are looked up by name at each use, and a missing one is skipped.
 */
#include "profile/search/search_view.h"

#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/text_field.h"
#include "ui/tab_bar.h"

namespace soma {
namespace {

// Both the keyboard's fade and the immediate show in ShowView pass this offset, so the two must
// keep sharing it.
constexpr float kCaptionOffset = -120;
constexpr Seconds kCaptionFade{0.18};

// What a row leads to, kept with it.
struct ResultRow {
    std::string target;
    std::string key;
};

} // namespace

SearchView::SearchView(ViewContext context, INavigationService* navigation, ThemeService* theme,
                       const StartContentKeyStore* startKeys, const IOnScreenKeyboard* keyboard)
    : ScreenView(std::move(context)), navigation(navigation), theme(theme), startKeys(startKeys), keyboard(keyboard) {
    Bind();
}

SearchView::~SearchView() {
    captionFade.Cancel();
}

// The avoider was given references to the root and the panel, and the handlers capture this, so
// all of them go before the base class's own Destroy.
void SearchView::Destroy() {
    captionFade.Cancel();
    avoider.reset();
    connections.Clear();
    rows.Clear();
    tabs.Clear();
    ScreenView::Destroy();
}

void SearchView::Bind() {
    if (auto* field = FindElement<ui::TextField>(kQueryName))
        connections += field->On<ui::ChangeEvent<std::string>>([this](ui::ChangeEvent<std::string>& event) {
            // Set before the signal is raised: the listener may answer at once with rows or with
            // nothing found, and its state has to be the last one set.
            SetState(QueryIsBlank() ? State::None : State::Typing);
            queryChanged.Raise(event.newValue);
        });
    // Enter opens the first result, as a click on it would.
    if (auto* field = FindElement<ui::TextField>(kQueryName))
        connections += field->On<ui::SubmitEvent>([this] {
            // The header has a class of its own, so it is never taken for the first row. Without
            // rows Enter does nothing, and the pointer form of any_cast gives null instead of
            // throwing if userData holds another type.
            if (ui::Element* results = FindElement(kResultsName))
                if (ui::Element* first = results->FindFirst({.className = kRowClass}))
                    if (const auto* row = std::any_cast<ResultRow>(&first->userData))
                        resultClicked.Raise(row->target, row->key);
        });
    connections += BindClick(kBackName, [this] { backRequested.Raise(); });
    if (Localization())
        connections += Localization()->languageChanged.Connect([this] { LocalizePlaceholder(); });
    // The buttons are search-mode-0 to search-mode-2. The index is captured by value because the
    // handlers outlive the loop.
    for (int index = 0; index < kModeCount; ++index)
        if (ui::Element* button = FindElement(fmt::format("{}{}", kModePrefix, index)))
            connections += button->OnClick([this, index] { SelectMode(index, true); });

    if (navigation)
        tabs = TabBar::Bind(Root(), *navigation, kTabName, startKeys);

    ui::Element* panel = FindElement(kPanelName);
    auto* field = FindElement<ui::TextField>(kQueryName);
    if (keyboard && panel && field) {
        // Read once, at binding: 130 for the wide layout and 85 otherwise.
        const bool wide = Root().HasClass("landscape");
        avoider.emplace(Root(), *panel, std::vector<ui::Element*>{field},
                        KeyboardAvoider::Options{.baseOffset = wide ? 130.0f : 85.0f, .useEstimatedHeight = false},
                        *keyboard);
        // Connected before Enable, so a change raised while enabling is heard too.
        connections += avoider->keyboardVisibilityChanged.Connect([this](bool visible) { OnKeyboard(visible); });
        avoider->Enable();
    }
}

void SearchView::LocalizePlaceholder() {
    if (auto* field = FindElement<ui::TextField>(kQueryName))
        field->SetPlaceholder(Tr(Localization(), "search.placeholder"_text));
}

// The caption moves opposite to the keyboard: it fades out when the keyboard appears and back in
// when it goes. The fade runs on captionFade's token, through which ShowView, HideView and Destroy
// can stop it.
void SearchView::OnKeyboard(bool visible) {
    for (const std::string_view name : {kStateName, kPanelName})
        if (ui::Element* element = FindElement(name))
            element->SetClass(kKeyboardClass, visible);
    fading = FadeElementAsync(FindElement(kCaptionName), !visible, kCaptionOffset, kCaptionFade, captionFade.Renew());
}

// A missing field counts as blank, which keeps the screen idle.
bool SearchView::QueryIsBlank() const {
    const auto* field = FindElement<ui::TextField>(kQueryName);
    return !field || text::IsBlank(field->Value());
}

// None removes every class set here. NothingFound, for example, leaves nothing-found on the state
// element and active, without has-results, on the panel.
void SearchView::SetState(State value) {
    state = value;
    if (ui::Element* element = FindElement(kStateName)) {
        element->SetClass(kTypingClass, value == State::Typing);
        element->SetClass(kResultsClass, value == State::Results);
        element->SetClass(kNothingFoundClass, value == State::NothingFound);
    }
    if (ui::Element* panel = FindElement(kPanelName)) {
        panel->SetClass(kActiveClass, value != State::None);
        panel->SetClass(kResultsClass, value == State::Results);
    }
}

// A click passes notify and is ignored on the mode already chosen. ShowView passes false, which
// always reapplies the classes but raises nothing; the presenter resets its own mode in
// OnNavigatedTo.
void SearchView::SelectMode(int value, bool notify) {
    if (notify && value == mode)
        return;
    mode = value;
    for (int index = 0; index < kModeCount; ++index)
        if (ui::Element* button = FindElement(fmt::format("{}{}", kModePrefix, index)))
            button->SetClass(kSelectedClass, index == value);
    if (notify)
        modeChanged.Raise(value);
}

void SearchView::ShowView() {
    if (!FindDocument())
        return;
    Activate();
    GetDocument().SetOpacity(1);
    LocalizePlaceholder();
    // The field still holds the old query here, so this may leave the state at Typing;
    // SetState(State::None) below settles it.
    ClearResults();
    // Emptied silently, since a change event would raise queryChanged and start a search in the
    // middle of the reset.
    if (auto* field = FindElement<ui::TextField>(kQueryName))
        field->SetValueWithoutNotify("");
    SelectMode(0, false);
    SetState(State::None);
    // A fade still running could otherwise change the caption after it is shown below.
    captionFade.Cancel();
    for (const std::string_view name : {kStateName, kPanelName})
        if (ui::Element* element = FindElement(name))
            element->RemoveClass(kKeyboardClass);
    SetElementVisible(FindElement(kCaptionName), true, kCaptionOffset);
    if (theme)
        theme->ApplyThemeClasses(Root());
    TabBar::MarkActiveTab(Root(), kTabName);
    if (Reporter())
        Reporter()->ReportScreen(Name());
    // Focus comes last: if it brings up the keyboard, the classes and the fade that follow are not
    // undone by the reset above.
    if (auto* field = FindElement<ui::TextField>(kQueryName))
        field->Focus();
}

void SearchView::HideView() {
    captionFade.Cancel();
    if (ui::Document* document = FindDocument())
        document->SetVisible(false);
}

void SearchView::ClearResults() {
    // The click connections go before the buttons they belong to.
    rows.Clear();
    if (ui::Element* results = FindElement(kResultsName))
        results->Clear();
    SetState(QueryIsBlank() ? State::None : State::Typing);
}

void SearchView::AddResultsHeader(std::string_view text) {
    if (ui::Element* results = FindElement(kResultsName))
        results->Add<ui::Label>(std::string(text)).AddClass(kHeaderClass);
}

void SearchView::AddResultRow(std::string_view label, std::string target, std::string key) {
    ui::Element* results = FindElement(kResultsName);
    if (!results)
        return;
    auto& row = results->Add<ui::Button>();
    row.AddClass(kRowClass);
    row.Add<ui::Label>("\xee\xa2\xb6").AddClass("search-row-icon"); // The search icon, U+E8B6.
    auto& text = row.Add<ui::Label>(std::string(label));
    text.SetRichText(true);
    text.AddClass("search-row-text");
    row.Add<ui::Label>("\xee\x97\x8c").AddClass("search-row-end"); // Chevron right, U+E5CC.
    // Copied here before the handler below moves the same strings away; in the other order
    // userData would keep moved-from strings and Enter would lose its target.
    row.userData = ResultRow{target, key};
    rows += row.OnClick([this, target = std::move(target), key = std::move(key)] {
        if (Reporter())
            Reporter()->ReportClick(kRowClass);
        resultClicked.Raise(target, key);
    });
    SetState(State::Results);
}

void SearchView::ShowIdle() {
    if (QueryIsBlank())
        SetState(State::None);
}

// A blank field shows the idle state instead, since nothing was asked for.
void SearchView::ShowNoResults() {
    SetState(QueryIsBlank() ? State::None : State::NothingFound);
}

} // namespace soma
