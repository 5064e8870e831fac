#pragma once

#include "services/settings/user_settings.h"

namespace soma {

class Preferences;
class SecurePrefs;

// Keeps each setting under a preferences key of its own.
class SettingsStore final : public ISettingsStore {
public:
    SettingsStore(Preferences& preferences, SecurePrefs& securePrefs)
        : preferences(preferences), securePrefs(securePrefs) {}

    bool HasChosenTheme() const override;
    Task<UserSettingsData> LoadAsync() override;
    Task<> SaveAsync(const UserSettingsData& data) override;

private:
    Preferences& preferences;
    SecurePrefs& securePrefs;
};

} // namespace soma
