// The profile screen, one of the tab screens: it shows who is signed in, or that nobody is, and the count of saved quiz
// results, opens what its menu names, and signs out. Main thread only.
#pragma once

#include "backend/session_state.h"
#include "backend/support_feedback.h"
#include "profile/main_menu/profile_menu_view.h"
#include "services/records/current_model_key.h"
#include "services/remote_config/remote_config_service.h"
#include "services/settings/start_content_key.h"
#include "services/url_opener.h"
#include "study/quiz/quiz_records_store.h"
#include "study/results/quiz_results_args.h"
#include "ui/popups.h"
#include "ui/screen_presenter.h"

namespace soma {

class Window;
class WindowControls;

// The two pages about the program, each under a key of the remote configuration, with a built-in path on the backend.
struct ProfileLink {
    std::string_view configKey;
    std::string_view builtInPath;
};

inline constexpr ProfileLink kPrivacyLink{"privacyPolicyUrl", "/privacy"};
inline constexpr ProfileLink kTermsLink{"termsOfUseUrl", "/terms"};

class ProfileMenuPresenter final : public ScreenPresenterOf<> {
public:
    // The busy overlay stays at least this long while the screen loads.
    static constexpr Seconds kMinimumLoad{3};

    ProfileMenuPresenter(ProfileMenuView& view, INavigationService& navigation, ILogService& log,
                         ISessionState& session, IBackendApi& backend, const BackendAddress& address,
                         ILocalizationService& localization, IUrlOpener& urlOpener, StartContentKeyStore& startKeys,
                         const Device& device, ILoadingScreen* busy, IPopupService* popups, ISupportFeedback* support,
                         IRemoteConfigService* remoteConfig, const IQuizResultHistory* quizResults,
                         ICurrentModelKey* currentKey, WindowControls* windowControls, Window* window);

    void OnNavigatedTo() override;
    void OnNavigatedFrom() override;

    // The load of the latest visit, and the latest sign-out.
    const Task<>& Loading() const { return loading; }
    const Task<>& SigningOut() const { return signingOut; }
    // What the copy entry puts on the clipboard: the version and this device's identifier, which support asks for.
    std::string CopiedText() const;
    // What opens the results screen: the newest result and its score, or an empty score when none is saved.
    QuizResultsArgs LatestResultsArgs() const;
    // The page's address from the remote configuration, else the built-in one.
    std::string LinkUrl(const ProfileLink& link) const;

protected:
    void OnDispose() override;

private:
    Task<> LoadAsync(int generation);
    Task<> SignOutAsync();
    // Asks the backend for the account's texts: false when it could not.
    Task<bool> RefreshSessionAsync();
    void ShowAccount(std::string name, std::string email);
    void ShowQuizCount();
    void OpenQuizResults();
    void OpenContentTab();
    void CopyText();
    void ReleaseBusy();

    ProfileMenuView& view;
    // All but the first seven may be missing.
    struct Services {
        ISessionState& session;
        IBackendApi& backend;
        const BackendAddress& address;
        ILocalizationService& localization;
        IUrlOpener& urlOpener;
        StartContentKeyStore& startKeys;
        const Device& device;
        ILoadingScreen* busy = nullptr;
        IPopupService* popups = nullptr;
        ISupportFeedback* support = nullptr;
        IRemoteConfigService* remoteConfig = nullptr;
        const IQuizResultHistory* quizResults = nullptr;
        ICurrentModelKey* currentKey = nullptr;
        WindowControls* windowControls = nullptr;
        Window* window = nullptr;
    };
    Services services;
    Connections connections;
    Connection busyToken;
    // Each visit's load stops touching the screen once the screen is left or visited again.
    int generation = 0;
    bool active = false;
    Task<> loading;
    Task<> signingOut;
};

} // namespace soma
