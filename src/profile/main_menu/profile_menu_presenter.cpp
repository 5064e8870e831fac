/*
 * Connects the profile view's signals to navigation and services, and fills the view at each
 * visit. A visit starts LoadAsync, which holds the busy overlay, asks the backend for a fresh
 * profile and then shows the account and the quiz count. Leaving or visiting again raises
 * generation, and a load that resumes compares its own number with it before it touches the
 * screen. Loading and signing out share the one busyToken, so each releases what is held before it
 * acquires its own.
 */
#include "profile/main_menu/profile_menu_presenter.h"

#include "engine/core/waits.h"
#include "engine/render/window.h"
#include "engine/text/text.h"
#include "services/app_constants.h"
#include "services/records/quiz_request.h"
#include "ui/tab_bar.h"
#include "ui/window_controls.h"

namespace soma {

// These views serve only as type arguments of navigation.Open, so their names are enough here.
class CardStudyView;
class ContentLoadingView;
class EmailSignInView;
class HomeView;
class ItemListView;
class RegistrationView;
class SearchView;
class SettingsView;
class SupportReportView;

namespace {

constexpr std::string_view kLoadingStatus = "Loading the profile";
constexpr std::string_view kSigningOutStatus = "Signing out";

} // namespace

ProfileMenuPresenter::ProfileMenuPresenter(ProfileMenuView& view, INavigationService& navigation, ILogService& log,
                                           ISessionState& session, IBackendApi& backend, const BackendAddress& address,
                                           ILocalizationService& localization, IUrlOpener& urlOpener,
                                           StartContentKeyStore& startKeys, const Device& device, ILoadingScreen* busy,
                                           IPopupService* popups, ISupportFeedback* support,
                                           IRemoteConfigService* remoteConfig, const IQuizResultHistory* quizResults,
                                           ICurrentModelKey* currentKey, WindowControls* windowControls, Window* window)
    : ScreenPresenterOf(navigation, log),
      view(view),
      services{session, backend, address,      localization, urlOpener,  startKeys,      device, busy,
               popups,  support, remoteConfig, quizResults,  currentKey, windowControls, window} {
    // Makes a click handler that opens one view; the type_identity argument carries the type, so
    // the call needs no explicit template argument. The handler says this->navigation because the
    // plain name would mean the constructor's parameter, which it does not capture.
    const auto open = [this]<class View>(std::type_identity<View>) {
        return [this] { this->navigation.Open<View>(); };
    };
    connections += view.copyTextRequested.Connect([this] { CopyText(); });
    connections += view.quizResultsRequested.Connect([this] { OpenQuizResults(); });
    connections += view.settingsRequested.Connect(open(std::type_identity<SettingsView>()));
    connections += view.cardStudyRequested.Connect(open(std::type_identity<CardStudyView>()));
    // The address is looked up at the click, not here, so a remote value that arrives later is
    // still used.
    connections += view.firstLinkRequested.Connect([this] { services.urlOpener.OpenUrl(LinkUrl(kPrivacyLink)); });
    connections += view.secondLinkRequested.Connect([this] { services.urlOpener.OpenUrl(LinkUrl(kTermsLink)); });
    connections += view.noticeRequested.Connect([this] {
        if (services.popups)
            services.popups->ShowTitledMessage(Tr(services.localization, "profile.notice"_text), "");
    });
    // The task is kept in a member so that SigningOut can report on it after the handler has
    // returned.
    connections += view.signOutRequested.Connect([this] { signingOut = SignOutAsync(); });
    connections += view.homeTabRequested.Connect(open(std::type_identity<HomeView>()));
    connections += view.itemListTabRequested.Connect(open(std::type_identity<ItemListView>()));
    connections += view.continueTabRequested.Connect([this] { OpenContentTab(); });
    connections += view.searchTabRequested.Connect(open(std::type_identity<SearchView>()));
    connections += view.signInRequested.Connect(open(std::type_identity<EmailSignInView>()));
    connections += view.accountFormRequested.Connect(open(std::type_identity<RegistrationView>()));
    connections += view.supportRequested.Connect([this] {
        if (services.support)
            services.support->ShowFeedbackForm();
    });
    connections += view.reportRequested.Connect(open(std::type_identity<SupportReportView>()));
    connections += view.quitRequested.Connect([this] {
        if (services.windowControls)
            services.windowControls->QuitApplication();
    });
    connections += view.minimizeRequested.Connect([this] {
        if (services.windowControls)
            services.windowControls->MinimizeWindow();
    });
    connections += view.fullscreenRequested.Connect([this] {
        if (services.windowControls)
            services.windowControls->ToggleFullscreen();
    });
}

void ProfileMenuPresenter::OnDispose() {
    // Disconnected first, so that no signal of the view reaches a presenter that is being taken
    // down. The raised generation then stops a load that is still waiting.
    connections.Clear();
    ++generation;
    ReleaseBusy();
}

void ProfileMenuPresenter::OnNavigatedTo() {
    // Each visit gets a number no earlier load has: the first load runs as 1, leaving makes it 2,
    // and the next visit loads as 3, so the first load finds itself outdated when it resumes.
    loading = LoadAsync(++generation);
}

void ProfileMenuPresenter::OnNavigatedFrom() {
    active = false;
    ++generation;
    // The token is shared, so this also drops an overlay that a sign-out is holding.
    ReleaseBusy();
    view.HideView();
}

void ProfileMenuPresenter::ReleaseBusy() {
    busyToken.Disconnect();
}

Task<> ProfileMenuPresenter::LoadAsync(int run) {
    active = true;
    ReleaseBusy();
    // Tells the error path below whether the view is up already, so that a failure neither leaves
    // it hidden nor shows it twice.
    bool shown = false;
    try {
        // The wait is created before the refresh and awaited after it, so the two overlap: with a
        // refresh of 1 second the overlay stays about 3 seconds, with one of 5 about 5. Without an
        // overlay there is nothing to hold up, and the wait is complete from the start.
        Task<> minimumWait = CompletedTask();
        if (services.busy) {
            busyToken = services.busy->Acquire(std::string(kLoadingStatus));
            minimumWait = Delay(kMinimumLoad);
        }
        // What is known now stands if the backend cannot be asked.
        std::string name = services.session.DisplayName();
        std::string email = services.session.Email();
        // The texts are read from the session again because the reload may have changed them.
        if (co_await RefreshSessionAsync()) {
            name = services.session.DisplayName();
            email = services.session.Email();
        }
        // The user may have left or come back during the refresh; from here on the view belongs to
        // the later run.
        if (run != generation)
            co_return;
        // The view is filled before it is shown, so the texts of the last visit do not appear
        // first.
        ShowAccount(std::move(name), std::move(email));
        ShowQuizCount();
        view.ShowView();
        shown = true;
        co_await minimumWait;
        // Leaving has released the overlay already, and a later visit holds its own.
        if (run == generation)
            ReleaseBusy();
    } catch (const OperationCancelled&) {
        // A cancelled load is passed on to whoever holds the task instead of being shown as an
        // error. The overlay is released only while this run is the latest, since otherwise the
        // token may be a later visit's.
        if (run == generation)
            ReleaseBusy();
        throw;
    } catch (const std::exception& error) {
        log.Error("The profile screen could not load: {}", error.what());
        if (run != generation)
            co_return;
        ReleaseBusy();
        if (!shown)
            view.ShowView();
        view.ShowError(Tr(services.localization, "profile.error.load"_text));
    }
}

Task<bool> ProfileMenuPresenter::RefreshSessionAsync() {
    // Without a session there is nothing to ask for, which does not count as a failure.
    if (!services.session.IsActive())
        co_return true;
    try {
        co_return (co_await services.backend.ReloadProfileAsync()).has_value();
    } catch (const std::exception&) {
        // An unreachable backend is no error of the screen: LoadAsync goes on with the texts it
        // read before asking.
        co_return false;
    }
}

void ProfileMenuPresenter::ShowAccount(std::string name, std::string email) {
    // Nothing of an earlier account shows without a session.
    const bool signedIn = services.session.IsActive();
    view.SetSignedIn(signedIn);
    view.SetPrimaryAccountText(signedIn ? std::move(name) : std::string());
    view.SetSecondaryAccountText(signedIn ? std::move(email) : std::string());
}

void ProfileMenuPresenter::ShowQuizCount() {
    // The largest int stands for "all results", as the history takes a limit. The result is capped
    // at the same value, so the conversion to int for the view cannot overflow.
    const std::size_t count =
        services.quizResults ? services.quizResults->GetRecentResults(std::numeric_limits<int>::max()).size() : 0;
    view.SetQuizCount(static_cast<int>(std::min<std::size_t>(count, std::numeric_limits<int>::max())));
}

QuizResultsArgs ProfileMenuPresenter::LatestResultsArgs() const {
    const std::vector<QuizResult> newest =
        services.quizResults ? services.quizResults->GetRecentResults(1) : std::vector<QuizResult>();
    // Without a history or a saved result the score is 0 of 0, and result and origin keep their
    // defaults.
    if (newest.empty())
        return {.score = QuizScore(0, 0)};
    return {.score = QuizScore(newest.front().correct, newest.front().total),
            .result = newest.front(),
            .origin = QuizResultsOrigin::Profile};
}

void ProfileMenuPresenter::OpenQuizResults() {
    navigation.Open<QuizResultsView>(LatestResultsArgs());
}

void ProfileMenuPresenter::OpenContentTab() {
    std::string key = services.currentKey ? services.currentKey->Key() : std::string();
    // An empty current key is treated like a missing one: the stored start key takes its place.
    if (key.empty())
        key = services.startKeys.GetStartContentKey();
    navigation.Open<ContentLoadingView>(TabBar::ContentTabArgs(std::move(key)));
}

std::string ProfileMenuPresenter::CopiedText() const {
    return fmt::format("Soma {}, device {}", kAppVersion, services.device.Id());
}

void ProfileMenuPresenter::CopyText() {
    if (services.window)
        services.window->SetClipboardText(CopiedText());
    if (services.popups)
        services.popups->ShowTitledMessage(Tr(services.localization, "profile.copied"_text), "");
}

std::string ProfileMenuPresenter::LinkUrl(const ProfileLink& link) const {
    std::string url = services.remoteConfig ? services.remoteConfig->GetString(link.configKey) : std::string();
    // A value of nothing but spaces counts as unset, so kPrivacyLink then leads to the backend
    // address with "/privacy".
    return text::IsBlank(url) ? services.address.BuildUrl(link.builtInPath) : url;
}

Task<> ProfileMenuPresenter::SignOutAsync() {
    ReleaseBusy();
    if (services.busy)
        busyToken = services.busy->Acquire(std::string(kSigningOutStatus));
    try {
        const bool signedOut = co_await services.backend.SignOutAsync();
        if (signedOut) {
            // The tokens are gone, and with them every text of the account.
            ShowAccount({}, {});
        }
        ReleaseBusy();
        // Only a confirmed sign-out leaves the screen; when the backend answers false, the account
        // stays on show.
        if (signedOut)
            navigation.Open<EmailSignInView>();
    } catch (const std::exception& error) {
        // The account's texts are left as they are, and with the overlay gone the user can try
        // again.
        log.Error("Signing out failed: {}", error.what());
        ReleaseBusy();
    }
}

} // namespace soma
