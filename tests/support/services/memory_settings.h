// Settings held in memory, kept as the program's model keeps them: a change is raised only when it changes a value.
#pragma once

#include "services/settings/user_settings.h"

namespace soma {

class MemorySettings final : public IUserSettings {
public:
    const UserSettingsData& Values() const override { return data; }
    bool HasChosenTheme() const override { return false; }
    // Takes back what was saved last, `stored`, and raises nothing.
    Task<> LoadAsync() override {
        data = stored;
        return CompletedTask();
    }
    Task<> SaveAsync() override {
        stored = data;
        ++saves;
        return CompletedTask();
    }

    UserSettingsData stored;
    int saves = 0;

private:
    void Replace(UserSettingsData next) override {
        const UserSettingsData before = std::exchange(data, std::move(next));
        if (before != data)
            settingChanged.Raise(before);
    }

    UserSettingsData data;
};

} // namespace soma
