/*
 * Keeps one current theme and carries it to the document roots, the camera and the compositor.
 * Start launches an asynchronous load that normalises the stored value, applies it and raises
 * themeChanged. Later changes come through the settings: SetTheme only writes the value there, and
 * the subscription made in the constructor leads to OnThemeSetting, which applies it.
 */
#include "ui/theme_service.h"

#include "engine/io/preferences.h"
#include "engine/render/camera.h"
#include "engine/render/compositor.h"
#include "engine/ui/ui_system.h"
#include "services/app_constants.h"

namespace soma {

ThemeService::ThemeService(IUserSettings& settings, ui::UiSystem& ui, Scene& scene, Preferences& preferences,
                           ILogService& log, Compositor* compositor)
    : settings(settings), ui(ui), scene(scene), preferences(preferences), log(log), compositor(compositor) {
    following = settings.OnChanged(&UserSettingsData::theme, [this] { OnThemeSetting(); });
}

void ThemeService::Start() {
    initialization = InitializeAsync();
}

Task<> ThemeService::InitializeAsync() {
    try {
        co_await settings.LoadAsync();
        const Theme stored = settings.Values().theme;
        const Theme normal = NormalizeModeSetting(stored);
        // A stored value that normalising changes is written back, so the settings and the applied
        // theme agree.
        if (stored != normal) {
            settings.Set(&UserSettingsData::theme, normal);
            co_await settings.SaveAsync();
        }
        // Must be set before ApplyAll, which reads it: with no theme the documents would get the
        // light class and the camera step would do nothing.
        theme = normal;
        ApplyAll();
        themeChanged.Raise(normal);
    } catch (const std::exception& error) {
        log.Error("The theme could not be read: {}", error.what());
    }
}

void ThemeService::SetTheme(Theme value) {
    const Theme normal = NormalizeModeSetting(value);
    // Recorded before the early return, so that picking the theme already in force still counts as
    // a choice.
    preferences.SetInt(kThemeChosenPreference, 1);
    preferences.Save();
    if (normal == theme)
        return;
    settings.Set(&UserSettingsData::theme, normal);
    saving = SaveChoiceAsync();
}

Task<> ThemeService::SaveChoiceAsync() {
    try {
        co_await settings.SaveAsync();
    } catch (const std::exception& error) {
        log.Warning("The theme could not be saved: {}", error.what());
    }
}

void ThemeService::OnThemeSetting() {
    const std::optional<Theme> before = theme;
    theme = NormalizeModeSetting(settings.Values().theme);
    ApplyAll();
    // Everything is applied again on each notification, but listeners hear only of a real change;
    // going from no theme to a first one counts as a change.
    if (theme != before)
        themeChanged.Raise(*theme);
}

std::string_view ThemeService::ClassFor(Theme value) {
    return NormalizeModeSetting(value) == Theme::Dark ? kDarkClass : kLightClass;
}

void ThemeService::ApplyThemeClasses(ui::Element& root, Theme value) {
    // All three are removed first, so a root never carries two theme classes at once.
    for (const std::string_view name : {kLightClass, kGreyClass, kDarkClass})
        root.RemoveClass(name);
    root.AddClass(ClassFor(value));
}

void ThemeService::ApplyThemeClasses(ui::Element& root) const {
    ApplyThemeClasses(root, theme.value_or(Theme::Light));
}

void ThemeService::ApplyAll() {
    ApplyToAllDocuments();
    ApplyCamera();
}

Color ThemeService::BackgroundFor(Theme value) {
    switch (value) {
    case Theme::Grey:
        return palette::kGreyBackground;
    case Theme::Dark:
        return palette::kDarkBackground;
    case Theme::Light:
        break;
    }
    // Light, and any value outside the enumeration, ends here.
    return palette::kLightBackground;
}

void ThemeService::ApplyToAllDocuments() {
    for (ui::Document* document : ui.Documents())
        ApplyThemeClasses(document->Root());
}

void ThemeService::ApplyCamera() {
    if (!theme)
        return;
    if (Camera* camera = scene.FindComponent<Camera>(Inactive::Include))
        camera->SetClearColor(BackgroundFor(*theme));
    if (compositor)
        compositor->SetBackground(BackgroundFor(*theme));
}

} // namespace soma
