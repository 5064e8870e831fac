/*
 * Fills the settings screen from the stored values each time it is opened, and passes the user's
 * changes on. OpenAsync waits for the load, sets every control and only then shows the view.
 * Switches, speed and the wide layout's tabs go through Store, which skips equal values and starts
 * a save; language and theme have their own paths because other services must follow them.
 */
#include "profile/settings/settings_presenter.h"

#include "engine/text/text.h"

namespace soma {

SettingsPresenter::SettingsPresenter(SettingsView& view, INavigationService& navigation, ILogService& log,
                                     IUserSettings& settings, ILocalizationService& localization, ThemeService& theme,
                                     Preferences& preferences)
    : ScreenPresenterOf(navigation, log),
      view(view),
      settings(settings),
      localization(localization),
      theme(theme),
      pages(log, view.PagesReporter(), &settings, &localization),
      pageTabs(preferences, view.PagesReporter()) {
    connections += view.backRequested.Connect([this] { GoBackOrHome(); });
    connections += view.languageSelected.Connect([this](int index) { SelectLanguage(index); });
    connections += view.themeSelected.Connect([this](Theme value) { SelectTheme(value); });
    connections +=
        view.highlightSwitchChanged.Connect([this](bool on) { Store(&UserSettingsData::modelWideHighlight, on); });
    connections +=
        view.frameSwitchChanged.Connect([this](bool on) { Store(&UserSettingsData::frameSelectionOnModeChange, on); });
    connections += view.hintsSwitchChanged.Connect([this](bool on) { Store(&UserSettingsData::showHints, on); });
    connections += view.speedChanged.Connect([this](float speed) {
        // With 1.0 stored, 1.00005 is dropped and 1.001 is saved. The constructor's parameter
        // hides the member of the same name and is not captured, hence this->.
        if (std::abs(speed - this->settings.Values().cameraSpeed) >= kSpeedTolerance)
            Store(&UserSettingsData::cameraSpeed, speed);
    });
}

void SettingsPresenter::OnDispose() {
    connections.Clear();
}

// A nonblank interface language decides alone: if the table lacks it the result is 0, and the
// content language is not tried. The content language counts only when the interface's is blank
// and IsLanguageChosen accepts it.
int SettingsPresenter::LanguageIndexOf(std::string_view interfaceLanguage, std::string_view contentLanguage) {
    std::string_view code = kLanguageTable.front().code;
    if (!text::IsBlank(interfaceLanguage))
        code = interfaceLanguage;
    else if (IsLanguageChosen(contentLanguage))
        code = contentLanguage;
    for (std::size_t index = 0; index < kLanguageTable.size(); ++index)
        if (kLanguageTable[index].code == code)
            return static_cast<int>(index);
    return 0;
}

void SettingsPresenter::OnNavigatedTo() {
    opening = RunGuardedAsync([this] { return OpenAsync(); }, "the settings' opening");
}

Task<> SettingsPresenter::OpenAsync() {
    // What is shown is what is stored, not what was set and never saved.
    co_await settings.LoadAsync();
    const UserSettingsData& values = settings.Values();
    view.SetLanguageIndex(LanguageIndexOf(localization.CurrentLanguage(), values.contentLanguage));
    view.SetTheme(values.theme);
    view.SetHighlight(values.modelWideHighlight);
    view.SetFrameSelection(values.frameSelectionOnModeChange);
    view.SetSpeed(values.cameraSpeed);
    view.SetHints(values.showHints);
    // A layout with the drop-down uses it; the tabs are bound only when there is none.
    if (ui::DropDown* dropDown = view.PagesDropDown())
        pages.Start(*dropDown, view.Pages());
    else if (ui::Element* tabs = view.PageTabs())
        ShowPageTabs(*tabs);
    view.ShowView();
}

void SettingsPresenter::ShowPageTabs(ui::Element& holder) {
    // The tabs keep their choice of their own, but the group chosen last in either layout is the one to show: the
    // window may have changed its shape since.
    const int chosen = settings.Values().selectedOptionIndex;
    // Following stops before Bind and Select, so that neither can overwrite the stored choice. If
    // the tabs remember 0 and the settings hold 2, Select(2) runs and the settings keep 2;
    // following resumes afterwards.
    pageTabFollowing = {};
    pageTabs.Bind(holder, view.PageTabButtons(), view.PageBodies());
    if (pageTabs.SelectedIndex() != chosen)
        pageTabs.Select(chosen);
    pageTabFollowing =
        pageTabs.selectionChanged.Connect([this](int index) { Store(&UserSettingsData::selectedOptionIndex, index); });
}

void SettingsPresenter::OnNavigatedFrom() {
    view.HideView();
}

void SettingsPresenter::SelectLanguage(int index) {
    if (index < 0 || index >= static_cast<int>(kLanguageTable.size()))
        return;
    const std::string_view code = kLanguageTable[index].code;
    // Both must match to skip the work, because the interface may show another language than the
    // stored content language.
    if (code == settings.Values().contentLanguage && code == localization.CurrentLanguage())
        return;
    // Set before the interface switches, so whoever reacts to the language change already finds
    // the new content language in the settings.
    settings.Set(&UserSettingsData::contentLanguage, std::string(code));
    localization.SetLanguage(code);
    Save();
}

// Both sides are normalised, so a value that only normalises to the current theme is no change.
// The view gets the normalised value back, which may differ from the one it raised.
void SettingsPresenter::SelectTheme(Theme value) {
    value = NormalizeModeSetting(value);
    if (value == NormalizeModeSetting(settings.Values().theme))
        return;
    theme.SetTheme(value);
    view.SetTheme(value);
}

// T is deduced from both arguments, so the value's type must match the field's exactly: bool for
// the switches, float for the speed, int for the tab.
template <class T>
void SettingsPresenter::Store(T UserSettingsData::* setting, T value) {
    if (settings.Values().*setting == value)
        return;
    settings.Set(setting, value);
    Save();
}

// Callers do not wait: the settings already hold the new value while the save runs, and the task
// is kept in a member meanwhile.
void SettingsPresenter::Save() {
    saving = RunGuardedAsync([this] { return settings.SaveAsync(); }, "the settings' save");
}

} // namespace soma
