// The settings screen: it shows the stored settings and stores each change at once. Choosing a language changes the
// content's language and the interface's, which every open screen follows. Main thread only.
#pragma once

#include "profile/settings/settings_view.h"
#include "ui/screen_presenter.h"
#include "ui/stored_tab_group.h"

namespace soma {

class SettingsPresenter final : public ScreenPresenterOf<> {
public:
    // Smaller changes of the camera's speed are not worth a save.
    static constexpr float kSpeedTolerance = 0.0001f;

    SettingsPresenter(SettingsView& view, INavigationService& navigation, ILogService& log, IUserSettings& settings,
                      ILocalizationService& localization, ThemeService& theme, Preferences& preferences);

    void OnNavigatedTo() override;
    void OnNavigatedFrom() override;

    // The place in kLanguageTable of the language the interface shows: that of the interface, else the stored content
    // language, else the first.
    static int LanguageIndexOf(std::string_view interfaceLanguage, std::string_view contentLanguage);

protected:
    void OnDispose() override;

private:
    Task<> OpenAsync();
    void ShowPageTabs(ui::Element& holder);
    void SelectLanguage(int index);
    void SelectTheme(Theme theme);
    template <class T>
    void Store(T UserSettingsData::* setting, T value);
    void Save();

    SettingsView& view;
    IUserSettings& settings;
    ILocalizationService& localization;
    ThemeService& theme;
    // Which group of settings is shown, kept in the settings: by the drop-down of the upright layout, or by the tabs
    // of the wide one, which follow the same setting.
    OptionPanelDropDown pages;
    StoredTabGroup pageTabs;
    Connection pageTabFollowing;
    Connections connections;
    Task<> opening;
    Task<> saving;
};

} // namespace soma
