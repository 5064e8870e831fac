/*
 * Keeps the settings screen's controls in step with a handful of fields. Bind connects the
 * controls from the constructor; a user's change is stored in a field and then raised as a signal,
 * while the public setters store into the same fields and redraw without raising anything. The
 * Show methods copy the fields to the elements, which are looked up by name on each call, so one
 * that the layout lacks is skipped. The groups of settings come from one static table that feeds
 * both the drop-down and the tabs.
 */
#include "profile/settings/settings_view.h"

#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace soma {
namespace {

// A group of settings: the words that name it, its tab in the wide layout, and its body.
struct SettingsGroup {
    TextKey title;
    std::string_view tab;
    std::string_view body;
};

// Pages, PageTabButtons and PageBodies all walk this table, so a row added or moved here changes
// the three lists together.
constexpr SettingsGroup kGroups[] = {
    {"settings.pages.language"_text, "settings-tab-language", "settings-language-section"},
    {"settings.pages.appearance"_text, "settings-tab-appearance", "settings-appearance-section"},
    {"settings.pages.viewer"_text, "settings-tab-viewer", "settings-viewer-section"},
};

// Ties a toggle's element name to two pointers to members, the flag it writes and the signal it
// raises, so that Bind can connect the switches in one loop.
struct SwitchRow {
    std::string_view name;
    bool SettingsView::* state;
    Signal<bool> SettingsView::* changed;
};

} // namespace

SettingsView::SettingsView(ViewContext context, ThemeService* theme) : ScreenView(std::move(context)), theme(theme) {
    Bind();
}

SettingsView::~SettingsView() = default;

ui::DropDown* SettingsView::PagesDropDown() const {
    return FindElement<ui::DropDown>(kPagesName);
}

// A body the layout lacks is still pushed, as null, so callers must be ready for a null panel.
std::vector<OptionPanels> SettingsView::Pages() const {
    std::vector<OptionPanels> pages;
    for (const SettingsGroup& group : kGroups)
        pages.push_back({group.title, FindElement(group.body)});
    return pages;
}

ui::Element* SettingsView::PageTabs() const {
    return FindElement(kPageTabsName);
}

// A tab that is not found stays in the list as null instead of being dropped; otherwise the later
// tabs would shift and no longer match their bodies.
std::vector<ui::Element*> SettingsView::PageTabButtons() const {
    std::vector<ui::Element*> tabs;
    for (const SettingsGroup& group : kGroups)
        tabs.push_back(FindElement(group.tab));
    return tabs;
}

std::vector<ui::Element*> SettingsView::PageBodies() const {
    std::vector<ui::Element*> bodies;
    for (const SettingsGroup& group : kGroups)
        bodies.push_back(FindElement(group.body));
    return bodies;
}

// The connections go first, so that no handler that captured this runs once the base class begins
// its own teardown.
void SettingsView::Destroy() {
    connections.Clear();
    ScreenView::Destroy();
}

// Meant to run once: every handler is added to connections, so a second call would make one click
// raise its signal twice.
void SettingsView::Bind() {
    connections += BindClick("settings-back", [this] { backRequested.Raise(); });
    connections += BindClick(kLanguageRowName, [this] { SetLanguageListOpen(!IsLanguageListOpen()); });
    // The loop counts by index because the signal carries the place in the table: "de" stands at
    // place 2, so the button "settings-language-de" raises 2.
    for (int index = 0; index < static_cast<int>(kLanguageTable.size()); ++index) {
        const InterfaceLanguage& language = kLanguageTable[index];
        ui::Element* button = FindElement(fmt::format("{}{}", kLanguageButtonPrefix, language.code));
        if (!button)
            continue;
        // Every language the interface has is offered; a table entry without texts would not be.
        button->SetDisplayed(std::ranges::find(kInterfaceLanguages, language.code) != kInterfaceLanguages.end());
        // The field, the label and the list are brought up to date before the signal, so a
        // listener that reads LanguageIndex finds the new choice. The captured code is a view into
        // the static table, which outlives the closure.
        connections += button->OnClick([this, index, code = language.code] {
            SetLanguageIndex(index);
            SetLanguageListOpen(false);
            if (Reporter())
                Reporter()->ReportClick(fmt::format("settings-language-{}", code));
            languageSelected.Raise(index);
        });
    }

    const std::pair<std::string_view, Theme> options[] = {{kLightOptionName, Theme::Light},
                                                          {kDarkOptionName, Theme::Dark}};
    for (const auto& [name, value] : options)
        if (ui::Element* option = FindElement(name))
            connections += option->OnClick([this, value] {
                SetTheme(value);
                if (Reporter())
                    Reporter()->ReportClick(fmt::format("settings-theme-{}", static_cast<int>(value)));
                themeSelected.Raise(value);
            });

    const SwitchRow switches[] = {{kHintsName, &SettingsView::hints, &SettingsView::hintsSwitchChanged},
                                  {kFrameName, &SettingsView::frameSelection, &SettingsView::frameSwitchChanged},
                                  {kHighlightName, &SettingsView::highlight, &SettingsView::highlightSwitchChanged}};
    // Each closure takes its own copy of row, since the array is local and gone when Bind returns.
    for (const SwitchRow& row : switches)
        if (auto* toggle = FindElement<ui::Toggle>(row.name))
            connections += toggle->On<ui::ChangeEvent<bool>>([this, row](ui::ChangeEvent<bool>& event) {
                // The toggle already shows the new value, so only the field is written.
                this->*row.state = event.newValue;
                if (Reporter())
                    Reporter()->ReportToggle(row.name, event.newValue);
                (this->*row.changed).Raise(event.newValue);
            });

    if (auto* slider = FindElement<ui::Slider>(kSpeedName)) {
        slider->SetRange(kSlowestSpeed, kFastestSpeed);
        // ShowSpeed writes the clamped value back to the slider without a notification, so this
        // handler does not set itself off again.
        connections += slider->On<ui::ChangeEvent<float>>([this](ui::ChangeEvent<float>& event) {
            speed = std::clamp(event.newValue, kSlowestSpeed, kFastestSpeed);
            ShowSpeed();
            speedChanged.Raise(speed);
        });
    }

    if (Localization())
        connections += Localization()->languageChanged.Connect([this] {
            // The language may have been changed elsewhere, as by the selection screen.
            const auto found = std::ranges::find(kLanguageTable, std::string_view(Localization()->CurrentLanguage()),
                                                 &InterfaceLanguage::code);
            // A code that is not in the table leaves the index alone. The name is drawn again
            // either way, because it is itself translated text.
            if (found != kLanguageTable.end())
                languageIndex = static_cast<int>(found - kLanguageTable.begin());
            ShowLanguage();
        });
    // A theme chosen here may come back through this signal; SetTheme only stores and redraws, so
    // the echo raises nothing further.
    if (theme)
        connections += theme->themeChanged.Connect([this](Theme value) { SetTheme(value); });
    SetLanguageListOpen(false);
}

// Whether the list is open is kept nowhere but in the element's displayed state; a layout without
// the list counts as closed.
bool SettingsView::IsLanguageListOpen() const {
    const ui::Element* list = FindElement(kLanguageListName);
    return list && list->IsDisplayed();
}

void SettingsView::SetLanguageListOpen(bool open) {
    if (ui::Element* list = FindElement(kLanguageListName))
        list->SetDisplayed(open);
    if (ui::Element* row = FindElement(kLanguageRowName))
        row->SetClass(kOpenClass, open);
}

// This check lets ShowLanguage index the table without one: with five languages, -1 and 5 both
// become 0.
void SettingsView::SetLanguageIndex(int index) {
    languageIndex = index >= 0 && index < static_cast<int>(kLanguageTable.size()) ? index : 0;
    ShowLanguage();
}

// Stores the normalized value, while a click raises the theme as it was chosen.
void SettingsView::SetTheme(Theme value) {
    shownTheme = NormalizeModeSetting(value);
    ShowTheme();
}

void SettingsView::SetHints(bool on) {
    hints = on;
    ShowSwitches();
}

void SettingsView::SetFrameSelection(bool on) {
    frameSelection = on;
    ShowSwitches();
}

void SettingsView::SetHighlight(bool on) {
    highlight = on;
    ShowSwitches();
}

void SettingsView::SetSpeed(float value) {
    speed = std::clamp(value, kSlowestSpeed, kFastestSpeed);
    ShowSpeed();
}

// Draws every field, including those no setter has touched, which show their defaults: the first
// language, the light theme, hints and highlight on, frame off and speed 1.
void SettingsView::ShowView() {
    Show();
    ShowLanguage();
    ShowTheme();
    ShowSwitches();
    ShowSpeed();
}

void SettingsView::ShowLanguage() {
    const InterfaceLanguage& language = kLanguageTable[languageIndex];
    if (auto* name = FindElement<ui::Label>(kLanguageNameName))
        name->SetText(Tr(Localization(), language.nameKey));
    // The class is set or removed on every button, so the former choice loses its mark.
    for (const InterfaceLanguage& each : kLanguageTable)
        if (ui::Element* button = FindElement(fmt::format("{}{}", kLanguageButtonPrefix, each.code)))
            button->SetClass(kSelectedClass, each.code == language.code);
}

void SettingsView::ShowTheme() {
    if (ui::Element* light = FindElement(kLightOptionName))
        light->SetClass(kSelectedClass, shownTheme == Theme::Light);
    if (ui::Element* dark = FindElement(kDarkOptionName))
        dark->SetClass(kSelectedClass, shownTheme == Theme::Dark);
}

// The values are set without notification; otherwise a setter call would come back through the
// handlers in Bind and be reported and raised as if the user had flipped the switch.
void SettingsView::ShowSwitches() {
    const std::pair<std::string_view, bool> states[] = {
        {kHintsName, hints}, {kFrameName, frameSelection}, {kHighlightName, highlight}};
    for (const auto& [name, on] : states)
        if (auto* toggle = FindElement<ui::Toggle>(name))
            toggle->SetValueWithoutNotify(on);
}

void SettingsView::ShowSpeed() {
    if (auto* slider = FindElement<ui::Slider>(kSpeedName))
        slider->SetValueWithoutNotify(speed);
    // One decimal is shown, so a speed of 1 reads "1.0×".
    if (auto* value = FindElement<ui::Label>(kSpeedValueName))
        value->SetText(fmt::format("{:.1f}×", speed));
}

} // namespace soma
