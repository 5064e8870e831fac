/*
 * Moves the user's settings between UserSettingsData and the preferences. One list of keys and
 * fields serves both loading and saving, so the two cannot drift apart, and the account texts go
 * through SecurePrefs instead. The work is done before either task is returned.
 */
#include "services/settings/settings_store.h"

#include "engine/io/preferences.h"
#include "services/settings/secure_prefs.h"

namespace soma {

namespace {

constexpr std::string_view kThemePreference = "settings.theme";

// Pointers to members let loading and saving walk the same table.
constexpr std::pair<std::string_view, std::string UserSettingsData::*> kEncryptedSettings[] = {
    {"settings.accountPrimaryText", &UserSettingsData::accountPrimaryText},
    {"settings.accountRetainedText", &UserSettingsData::accountRetainedText},
    {"settings.accountMatchText", &UserSettingsData::accountMatchText},
};

// `data` is const when saving and writable when loading. The type of a field decides how it is
// stored, so changing a type or a key here affects values already saved.
void ForEachPlainSetting(auto& data, auto visit) {
    visit(kThemePreference, data.theme);
    visit(kLanguagePreference, data.contentLanguage);
    visit("settings.modelWideHighlight", data.modelWideHighlight);
    visit("settings.displayMode", data.displayMode);
    visit("settings.frameSelectionOnModeChange", data.frameSelectionOnModeChange);
    visit("settings.knownUpdateVersion", data.knownUpdateVersion);
    visit("settings.signInKindName", data.signInKindName);
    visit("settings.lastRoute", data.lastRoute);
    visit("settings.lastRouteArgument", data.lastRouteArgument);
    visit("settings.selectedOptionIndex", data.selectedOptionIndex);
    visit("settings.multiSelect", data.multiSelect);
    visit("settings.layerLoadHintShown", data.layerLoadHintShown);
    visit("settings.modeHintShown", data.modeHintShown);
    visit("settings.audioFlags", data.audioFlags);
    visit("settings.quizAnswerMode", data.quizAnswerMode);
    visit("settings.viewerHintShown", data.viewerHintShown);
    visit("settings.cameraSpeed", data.cameraSpeed);
    visit("settings.orbitSelection", data.orbitSelection);
    visit("settings.showHints", data.showHints);
}

} // namespace

// SaveAsync writes the theme along with everything else, so a stored Light does not show that the
// user chose it; that takes the separate mark. Any other stored theme counts as a choice by
// itself.
bool SettingsStore::HasChosenTheme() const {
    constexpr int kDefaultTheme = static_cast<int>(Theme::Light);
    return preferences.GetInt(kThemeChosenPreference) == 1 ||
           preferences.GetInt(kThemePreference, kDefaultTheme) != kDefaultTheme;
}

Task<UserSettingsData> SettingsStore::LoadAsync() {
    UserSettingsData data;
    // The value already in the field serves as the default for numbers, enumerations and switches:
    // a missing switch that starts as true is read as 1 and stays true. Texts are read without a
    // default.
    ForEachPlainSetting(data, [this]<class T>(std::string_view key, T& value) {
        if constexpr (std::is_same_v<T, std::string>)
            value = preferences.GetString(key);
        else if constexpr (std::is_same_v<T, float>)
            value = preferences.GetFloat(key, value);
        else if constexpr (std::is_same_v<T, bool>)
            value = preferences.GetInt(key, value) == 1;
        else
            value = static_cast<T>(preferences.GetInt(key, static_cast<int>(value)));
    });
    // This can also write: GetSecureString stores a legacy value again under the current key.
    for (const auto& [key, setting] : kEncryptedSettings)
        data.*setting = securePrefs.GetSecureString(key);
    return CompletedTask(std::move(data));
}

Task<> SettingsStore::SaveAsync(const UserSettingsData& data) {
    // Switches fall into the last branch and are stored as 0 or 1, which is what LoadAsync
    // compares with.
    ForEachPlainSetting(data, [this]<class T>(std::string_view key, const T& value) {
        if constexpr (std::is_same_v<T, std::string>)
            preferences.SetString(key, value);
        else if constexpr (std::is_same_v<T, float>)
            preferences.SetFloat(key, value);
        else
            preferences.SetInt(key, static_cast<int>(value));
    });
    // An empty text deletes its key, so clearing an account text leaves no old value behind.
    for (const auto& [key, setting] : kEncryptedSettings)
        securePrefs.SetSecureString(key, data.*setting);
    // SetSecureString leaves saving to its caller, so this comes after both loops.
    preferences.Save();
    return CompletedTask();
}

} // namespace soma
