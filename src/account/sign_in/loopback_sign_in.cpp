/*
 * Trades a trip through the system browser for an authorisation code, one attempt per
 * AuthorizeAsync call. Each attempt has its own state, proof key and listener; the state goes out
 * in the URL, and ReadRedirect checks it twice on the way back, first to choose the page the
 * browser sees, then to take out the code. Two cancellation sources work together: the member that
 * CancelWaiting trips, and a local one linked to it that also ends when no program opens the page
 * or the wait is over. An empty result covers every failed attempt, and only the log tells the
 * causes apart.
 */
#include "account/sign_in/loopback_sign_in.h"

#include "account/sign_in/proof_key.h"
#include "engine/core/waits.h"
#include "engine/text/text.h"
#include "engine/text/url_escape.h"

namespace soma {
namespace {

// The texts go into the page as they are, so they must hold no characters that HTML reads as
// markup.
struct PageTexts {
    std::string_view title;
    std::string_view status;
    std::string_view message;
    std::string_view hint;
};

constexpr PageTexts kSignedIn{"Signed in to Soma", "Done", "Soma has your sign-in.",
                              "You can close this tab and go back to Soma."};
constexpr PageTexts kNotSignedIn{"Soma could not sign you in", "ERROR",
                                 "The browser did not bring back a sign-in for this attempt.",
                                 "Close this tab and try again from Soma."};

} // namespace

// Every value that varies is escaped, because a bare & or = inside one would start or split a
// parameter.
std::string LoopbackSignIn::BuildAuthorizationUrl(std::string_view redirectUri, std::string_view state,
                                                  std::string_view challenge) const {
    std::string url = address.BuildUrl("/auth/authorize") +
                      "?response_type=code&client_id=" + text::EscapeUrlData(kClientId) +
                      "&redirect_uri=" + text::EscapeUrlData(redirectUri) + "&state=" + text::EscapeUrlData(state) +
                      "&code_challenge=" + text::EscapeUrlData(challenge) + "&code_challenge_method=S256";
    // The service may be null; the language parameter is then left out.
    if (localization)
        url += "&ui_locales=" + text::EscapeUrlData(localization->CurrentLanguage());
    return url;
}

std::optional<std::string> LoopbackSignIn::ReadRedirect(const LoopbackRequest& request, std::string_view state) {
    const auto value = [&](std::string_view key) -> std::optional<std::string_view> {
        const auto found = request.query.find(key);
        return found == request.query.end() ? std::nullopt : std::optional<std::string_view>(found->second);
    };
    const std::optional<std::string_view> code = value("code");
    // A missing state is an empty optional, which equals no text, so such a redirect fails even
    // against an empty state. With the state "abc", "/callback/?state=abc&code=xyz" gives "xyz",
    // while a blank code gives nothing.
    if (request.path != kCallbackPath || value("state") != state || !code || text::IsBlank(*code))
        return std::nullopt;
    return std::string(*code);
}

std::string LoopbackSignIn::BuildResponsePage(bool success) {
    const PageTexts& texts = success ? kSignedIn : kNotSignedIn;
    // Doubled braces are fmt's escape for the single ones that the CSS needs; {0} fills both the
    // title and the heading.
    return fmt::format("<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>{0}</title>"
                       "<style>body{{font-family:Inter,sans-serif;background:#F5F7FA;color:#1A1D23;display:flex;"
                       "justify-content:center;padding-top:15vh}}main{{background:#fff;border-radius:16px;"
                       "padding:32px 40px;max-width:420px;box-shadow:0 2px 12px rgba(0,0,0,.08)}}"
                       "p.status{{color:#006BFF;font-weight:600}}</style></head><body><main><h1>{0}</h1>"
                       "<p class=\"status\">{1}</p><p>{2}</p><p>{3}</p></main></body></html>",
                       texts.title, texts.status, texts.message, texts.hint);
}

void LoopbackSignIn::CancelWaiting() {
    cancelling.Cancel();
}

Task<std::optional<BrowserAuthorization>> LoopbackSignIn::AuthorizeAsync() {
    // Without a fresh source, a CancelWaiting from an earlier attempt would end this one at once.
    cancelling.Renew();
    const CancellationToken cancelled = cancelling.Token();
    const ProofKey key = ProofKey::Create();
    const std::string state = NewSignInState();
    // Listening comes first, so that the browser never finds the address closed.
    LoopbackListener listener(loop, 0, [state](const LoopbackRequest& request) {
        const bool ours = ReadRedirect(request, state).has_value();
        return LoopbackResponse{.status = ours ? 200 : 400, .body = BuildResponsePage(ours)};
    });
    // Port 0 leaves the choice of a free port to the system, so this address can only be built
    // once the listener exists.
    const std::string redirectUri = fmt::format("http://127.0.0.1:{}{}", listener.Port(), kCallbackPath);
    log.Info("Listening for the browser's sign-in on port {}", listener.Port());
    const std::string url = BuildAuthorizationUrl(redirectUri, state, key.challenge);

    // Where no program opens the page, nobody will come back: the wait ends there.
    CancellationSource ending = CancellationSource::Linked({cancelled});
    bool unopened = false;
    // Connected before OpenUrl, so that a failure reported during that call is not missed.
    const Connection opening = opener.openFailed.Connect([&](const std::string& address) {
        if (address != url)
            return;
        unopened = true;
        ending.Cancel();
    });
    opener.OpenUrl(url);
    log.Info("The browser was opened for the sign-in");

    waiting = true;
    const Task<LoopbackRequest> request = listener.FirstRequestAsync(ending.Token());
    const Task<> limit = Delay(kWaitLimit, ending.Token());
    co_await WhenAny(request, limit);
    // Ends whichever task lost the race: the time limit after a request, or the listener's wait
    // after a time-out.
    ending.Cancel();
    waiting = false;
    listener.Stop();

    if (!request.Succeeded()) {
        // By now ending is cancelled in every case, so the cause is read from unopened and from
        // the attempt's own token.
        if (unopened)
            log.Warning("No program opened the browser's sign-in");
        else if (cancelled.IsCancelled())
            log.Warning("The browser's sign-in was cancelled");
        else
            log.Warning("The browser did not come back in time");
        co_return std::nullopt;
    }
    std::optional<std::string> code = ReadRedirect(request.Result(), state);
    if (!code) {
        log.Warning("The browser came back without a sign-in for this attempt");
        co_return std::nullopt;
    }
    // The exchange of the code has to name the same redirect address as the request for it, so the
    // address travels along with the verifier.
    co_return BrowserAuthorization{std::move(*code), redirectUri, key.verifier};
}

// Nothing is awaited: the answer is a default-made result.
Task<ProviderSignInResult> ProviderSignIn::AuthenticateAsync() {
    log.Info("A sign-in through the second provider was asked for");
    log.Warning("The second provider offers no sign-in on this platform");
    co_return ProviderSignInResult{};
}

} // namespace soma
