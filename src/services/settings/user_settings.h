#pragma once

#include "engine/core/task.h"
#include "services/vocabulary/content_keys.h"

#include <string>

namespace soma {

// The numbers are stored. Grey is a retired theme that reads as dark.
enum class Theme { Grey = 1, Dark = 2, Light = 3 };
enum class DisplayMode { Isolate = 0, XRay = 1 };
// How a quiz is answered: by choosing among the options or by typing the name.
enum class QuizAnswerMode { Choice = 0, Typed = 1 };

Theme NormalizeModeSetting(Theme theme);

// The value of `contentLanguage` that, like a blank one, means that none was chosen.
inline constexpr std::string_view kUnsetLanguage = "default";
bool IsLanguageChosen(std::string_view code);

// Preferences keys that others read or write.
inline constexpr std::string_view kLanguagePreference = "settings.contentLanguage";
inline constexpr std::string_view kThemeChosenPreference = "settings.themeChosen";

struct UserSettingsData {
    Theme theme = Theme::Light;
    // Whether a selection dims the rest of the model.
    bool modelWideHighlight = true;
    DisplayMode displayMode = DisplayMode::XRay;
    bool frameSelectionOnModeChange = false;
    std::string contentLanguage{kUnsetLanguage};
    int knownUpdateVersion = 0;
    // The name, e-mail and reset code of an account flow in progress. They are stored encrypted.
    std::string accountPrimaryText;
    std::string accountRetainedText;
    std::string accountMatchText;
    std::string signInKindName;
    std::string lastRoute;
    std::string lastRouteArgument;
    int selectedOptionIndex = 0;
    bool multiSelect = false;
    bool layerLoadHintShown = false;
    bool modeHintShown = false;
    PartAudioKinds audioFlags = PartAudioKinds::None;
    QuizAnswerMode quizAnswerMode = QuizAnswerMode::Choice;
    bool viewerHintShown = false;
    float cameraSpeed = 1;
    bool orbitSelection = false;
    bool showHints = true;

    bool operator==(const UserSettingsData&) const = default;
};

// Reads and writes the settings in the preferences.
class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;

    virtual bool HasChosenTheme() const = 0;
    virtual Task<UserSettingsData> LoadAsync() = 0;
    virtual Task<> SaveAsync(const UserSettingsData& data) = 0;
};

// The user's settings: the defaults until LoadAsync has run. Setting a value does not save it.
class IUserSettings {
public:
    virtual ~IUserSettings() = default;

    virtual const UserSettingsData& Values() const = 0;
    virtual bool HasChosenTheme() const = 0;

    // Replaces all values by the stored ones, and raises nothing.
    virtual Task<> LoadAsync() = 0;
    virtual Task<> SaveAsync() = 0;

    // settings.Set(&UserSettingsData::theme, Theme::Dark). Raises `settingChanged` if that changes the value.
    template <class T>
    void Set(T UserSettingsData::* setting, std::type_identity_t<T> value) {
        UserSettingsData next = Values();
        next.*setting = std::move(value);
        Replace(std::move(next));
    }

    // Calls the handler whenever this one setting is changed.
    template <class T>
    Connection OnChanged(T UserSettingsData::* setting, std::function<void()> handler) {
        return settingChanged.Connect([this, setting, handler = std::move(handler)](const UserSettingsData& before) {
            if (before.*setting != Values().*setting)
                handler();
        });
    }

    // Carries the values from before the change.
    Signal<const UserSettingsData&> settingChanged;

protected:
    virtual void Replace(UserSettingsData next) = 0;
};

class UserSettingsModel final : public Object, public IUserSettings {
public:
    explicit UserSettingsModel(ISettingsStore& store) : store(store) {}

    const UserSettingsData& Values() const override { return data; }
    bool HasChosenTheme() const override { return store.HasChosenTheme(); }
    Task<> LoadAsync() override;
    Task<> SaveAsync() override { return store.SaveAsync(data); }

private:
    void Replace(UserSettingsData next) override;

    ISettingsStore& store;
    UserSettingsData data;
};

} // namespace soma
