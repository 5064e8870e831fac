// The dark and the light look: a class on the root of every document, and the colour behind the 3D model. It follows
// the theme of the user settings. Main thread only.
#pragma once

#include "engine/core/color.h"
#include "engine/core/container.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "services/log/log_service.h"
#include "services/settings/user_settings.h"

namespace soma {

class Compositor;
class Preferences;
class Scene;
namespace ui {
class Element;
class UiSystem;
} // namespace ui

class ThemeService final : public Object, public IStartable {
public:
    // The grey class is never given, only taken away.
    static constexpr std::string_view kLightClass = "theme-light";
    static constexpr std::string_view kGreyClass = "theme-grey";
    static constexpr std::string_view kDarkClass = "theme-dark";

    // Without a compositor, as in tests of the interface alone, only a camera gets the background.
    ThemeService(IUserSettings& settings, ui::UiSystem& ui, Scene& scene, Preferences& preferences, ILogService& log,
                 Compositor* compositor);

    // Reads the stored theme, then applies it everywhere and announces it.
    void Start() override;
    Task<> InitializeAsync();

    // Nothing until the settings are read; then Dark or Light.
    std::optional<Theme> Current() const { return theme; }
    // Marks the theme as the user's choice; the settings' change then applies it.
    void SetTheme(Theme value);

    static std::string_view ClassFor(Theme value);
    static void ApplyThemeClasses(ui::Element& root, Theme value);
    // With the current theme, light before there is one.
    void ApplyThemeClasses(ui::Element& root) const;
    // To every document and the camera.
    void ApplyAll();
    // What the 3D view shows behind the model.
    static Color BackgroundFor(Theme value);

    Signal<Theme> themeChanged;

private:
    void OnThemeSetting();
    Task<> SaveChoiceAsync();
    void ApplyToAllDocuments();
    void ApplyCamera();

    IUserSettings& settings;
    ui::UiSystem& ui;
    Scene& scene;
    Preferences& preferences;
    ILogService& log;
    Compositor* compositor;
    std::optional<Theme> theme;
    Connection following;
    Task<> initialization;
    Task<> saving;
};

} // namespace soma
