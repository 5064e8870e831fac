/*
 * Keeps the settings in memory and normalizes them both after a load and before a replacement.
 */
#include "services/settings/user_settings.h"

#include "engine/text/text.h"

namespace soma {

namespace {

constexpr int kOptionCount = 3;
constexpr float kLeastSpeedChange = 0.0001f;

// Brings the values that can be out of range into it.
void Normalize(UserSettingsData& data) {
    data.theme = NormalizeModeSetting(data.theme);
    if (data.displayMode != DisplayMode::XRay)
        data.displayMode = DisplayMode::Isolate;
    if (data.selectedOptionIndex < 0 || data.selectedOptionIndex >= kOptionCount)
        data.selectedOptionIndex = 0;
}

} // namespace

Theme NormalizeModeSetting(Theme theme) {
    return theme == Theme::Grey || theme == Theme::Dark ? Theme::Dark : Theme::Light;
}

bool IsLanguageChosen(std::string_view code) {
    return !text::IsBlank(code) && TrimLower(code) != kUnsetLanguage;
}

Task<> UserSettingsModel::LoadAsync() {
    data = co_await store.LoadAsync();
    const Theme storedTheme = data.theme;
    Normalize(data);
    // A theme that normalizing changed, such as Grey to Dark, is saved at once; other corrections
    // wait for the next save.
    if (data.theme != storedTheme)
        co_await SaveAsync();
}

void UserSettingsModel::Replace(UserSettingsData next) {
    Normalize(next);
    // A step from 1 to 1.00005 keeps the old speed, so it raises no signal by itself.
    if (std::abs(next.cameraSpeed - data.cameraSpeed) < kLeastSpeedChange)
        next.cameraSpeed = data.cameraSpeed;
    // The new values are in place before the handlers run, because OnChanged compares the old ones
    // with Values().
    if (next != data)
        settingChanged.Raise(std::exchange(data, std::move(next)));
}

} // namespace soma
