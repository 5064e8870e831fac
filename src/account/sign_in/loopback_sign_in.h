// The sign-in through the system browser: it listens on 127.0.0.1 first, then opens the backend's sign-in page with a
// fresh state and a proof key, and waits for the browser to come back with a code, for at most kWaitLimit or until
// CancelWaiting. The listener answers the first whole request with a short page and stops on every way out. Main
// thread only; the container owns it.
#pragma once

#include "backend/backend_address.h"
#include "backend/outside_sign_in.h"
#include "engine/core/cancellation.h"
#include "engine/net/loopback_listener.h"
#include "services/localization/localization_service.h"
#include "services/log/log_service.h"
#include "services/url_opener.h"

namespace soma {

class MainLoop;

class LoopbackSignIn final : public Object, public IBrowserAuthorization {
public:
    static constexpr Seconds kWaitLimit{180};
    static constexpr std::string_view kCallbackPath = "/callback/";
    static constexpr std::string_view kClientId = "soma-desktop";

    LoopbackSignIn(ILogService& log, IUrlOpener& opener, const BackendAddress& address, MainLoop& loop,
                   ILocalizationService* localization)
        : log(log), opener(opener), address(address), loop(loop), localization(localization) {}

    Task<std::optional<BrowserAuthorization>> AuthorizeAsync() override;
    // Ends a wait in progress as if nothing had come back.
    void CancelWaiting();
    bool IsWaiting() const { return waiting; }

    std::string BuildAuthorizationUrl(std::string_view redirectUri, std::string_view state,
                                      std::string_view challenge) const;
    // The code of a redirect that carries this attempt's state, at the callback path; none otherwise.
    static std::optional<std::string> ReadRedirect(const LoopbackRequest& request, std::string_view state);
    static std::string BuildResponsePage(bool success);

private:
    ILogService& log;
    IUrlOpener& opener;
    const BackendAddress& address;
    MainLoop& loop;
    ILocalizationService* localization;
    CancellationSource cancelling;
    bool waiting = false;
};

// The second provider cannot be had on this platform: it always answers nothing.
class ProviderSignIn final : public Object, public IProviderSignIn {
public:
    explicit ProviderSignIn(ILogService& log) : log(log) {}

    Task<ProviderSignInResult> AuthenticateAsync() override;

private:
    ILogService& log;
};

} // namespace soma
