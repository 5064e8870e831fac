// The settings screen's view: the interface language from a list that opens under its row, the light or the dark
// theme, three switches of the viewer and the camera's speed. It shows what its presenter sets and raises what the
// user changes; it stores nothing. Main thread only.
#pragma once

#include "engine/core/signal.h"
#include "services/settings/user_settings.h"
#include "ui/option_drop_down.h"
#include "ui/screen_view.h"
#include "ui/theme_service.h"

namespace soma {

// The interface languages in the order the settings list them, each with its name in its own language.
struct InterfaceLanguage {
    std::string_view code;
    TextKey nameKey;
};

inline constexpr std::array<InterfaceLanguage, 5> kLanguageTable{{
    {"ru", "settings.language.ru"_text},
    {"en", "settings.language.en"_text},
    {"de", "settings.language.de"_text},
    {"es", "settings.language.es"_text},
    {"tr", "settings.language.tr"_text},
}};

class SettingsView final : public ScreenView {
public:
    static constexpr float kSlowestSpeed = 0.4f;
    static constexpr float kFastestSpeed = 2.0f;
    static constexpr std::string_view kLanguageRowName = "settings-language-row";
    static constexpr std::string_view kLanguageNameName = "settings-language-name";
    static constexpr std::string_view kLanguageListName = "settings-language-list";
    static constexpr std::string_view kLanguageButtonPrefix = "settings-language-";
    static constexpr std::string_view kLightOptionName = "settings-theme-light";
    static constexpr std::string_view kDarkOptionName = "settings-theme-dark";
    static constexpr std::string_view kHintsName = "settings-hints";
    static constexpr std::string_view kFrameName = "settings-frame";
    static constexpr std::string_view kHighlightName = "settings-highlight";
    static constexpr std::string_view kSpeedName = "settings-speed";
    static constexpr std::string_view kSpeedValueName = "settings-speed-value";
    // The upright layout chooses the group of settings by a drop-down, the wide one by tabs.
    static constexpr std::string_view kPagesName = "settings-pages";
    static constexpr std::string_view kPageTabsName = "settings-tabs";
    static constexpr std::string_view kSelectedClass = "selected";
    static constexpr std::string_view kOpenClass = "open";

    SettingsView(ViewContext context, ThemeService* theme);
    ~SettingsView() override;
    void Destroy() override;

    // The language of that place of kLanguageTable; another index shows the first.
    void SetLanguageIndex(int index);
    void SetTheme(Theme theme);
    void SetHints(bool on);
    void SetFrameSelection(bool on);
    void SetHighlight(bool on);
    // Clamped to the slider's range.
    void SetSpeed(float speed);
    // Fades in, and shows all that was set.
    void ShowView();
    void HideView() { Hide(); }

    // The drop-down that chooses which group of settings is shown, and the groups in its order.
    ui::DropDown* PagesDropDown() const;
    std::vector<OptionPanels> Pages() const;
    // The row of tabs that chooses it instead, the tabs and the groups' bodies in the same order.
    ui::Element* PageTabs() const;
    std::vector<ui::Element*> PageTabButtons() const;
    std::vector<ui::Element*> PageBodies() const;
    // Where the choice of group is reported: with the screen's own reports.
    IEventReporter* PagesReporter() const { return Reporter(); }

    int LanguageIndex() const { return languageIndex; }
    bool IsLanguageListOpen() const;

    Signal<> backRequested;
    Signal<int> languageSelected;
    Signal<Theme> themeSelected;
    Signal<bool> hintsSwitchChanged;
    Signal<bool> frameSwitchChanged;
    Signal<bool> highlightSwitchChanged;
    Signal<float> speedChanged;

private:
    void Bind();
    void ShowLanguage();
    void ShowTheme();
    void ShowSwitches();
    void ShowSpeed();
    void SetLanguageListOpen(bool open);

    ThemeService* theme;
    int languageIndex = 0;
    Theme shownTheme = Theme::Light;
    bool hints = true;
    bool frameSelection = false;
    bool highlight = true;
    float speed = 1;
    Connections connections;
};

} // namespace soma
