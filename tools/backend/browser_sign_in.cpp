// Sign-in through the browser: an authorisation page, a redirect with a code to the program's loopback listener, and
// the exchange of that code, proved by its PKCE verifier, for tokens.
#include "engine/io/crypto.h"
#include "engine/text/text.h"
#include "engine/text/url_escape.h"
#include "tools/backend/server_context.h"

#include <nlohmann/json.hpp>

namespace soma::backend {

namespace {

// A SHA-256 digest has 32 bytes, which base64url without padding writes in 43 characters (256
// bits, 6 to a character, rounded up). ExchangeCode uses the same number as the least length of a
// verifier.
constexpr std::size_t kChallengeLength = 43;

// The two constants below fill these fields by position, so a new field needs its text at the same
// place in both. SignInPage puts the texts into the markup unescaped, so they must already be
// valid HTML.
struct PageTexts {
    std::string_view language;
    std::string_view title;
    std::string_view lead;
    std::string_view email;
    std::string_view password;
    std::string_view signIn;
    std::string_view cancel;
    std::string_view wrong;
    // ReadAuthorization passes this one on through data(), so it must stay a null-terminated
    // literal.
    std::string_view invalid;
};

constexpr PageTexts kEnglish{"en",
                             "Sign in to Soma",
                             "Soma on this computer asks to use your account.",
                             "E-mail",
                             "Password",
                             "Sign in",
                             "Cancel",
                             "The e-mail address or the password is wrong.",
                             "This sign-in request is not valid. Start again from Soma."};
constexpr PageTexts kRussian{"ru",
                             "Вход в Soma",
                             "Soma на этом компьютере просит доступ к вашей учётной записи.",
                             "Электронная почта",
                             "Пароль",
                             "Войти",
                             "Отмена",
                             "Неверный адрес электронной почты или пароль.",
                             "Этот запрос на вход недействителен. Начните снова в Soma."};

// The style reaches fmt::format as an argument, not as part of the format string, so its braces
// need no doubling.
constexpr std::string_view kStyle = R"(
body { margin: 0; min-height: 100vh; display: grid; place-items: center; background: #ECF0F3;
       font: 16px/1.5 Inter, system-ui, sans-serif; color: #1C1C1C; }
main { width: min(360px, 100% - 32px); padding: 32px; border-radius: 16px; background: #FFF;
       box-shadow: 0 8px 24px rgb(0 0 0 / 8%); }
h1 { margin: 0 0 8px; font-size: 24px; }
p { margin: 0 0 24px; color: #4D4D4D; }
p.error { color: #B41B22; }
label { display: block; margin-bottom: 16px; font-size: 14px; color: #4D4D4D; }
input { box-sizing: border-box; width: 100%; margin-top: 4px; padding: 12px; border: 1px solid #CACACA;
        border-radius: 12px; font: inherit; }
input:focus { outline: 2px solid #006BFF; border-color: transparent; }
button { width: 100%; margin-top: 8px; padding: 12px; border: 0; border-radius: 12px; font: inherit;
         font-weight: 600; cursor: pointer; background: #006BFF; color: #FFF; }
button:hover { background: #0058D4; }
button.secondary { background: transparent; color: #006BFF; }
)";

// The parameters of a sign-in request, in the page's query or in its form.
struct AuthorizationRequest {
    std::string redirectUri;
    std::string state;
    std::string codeChallenge;
    std::string language;
};

// Both kinds of quote are escaped too, because the result also stands inside quoted attributes:
// a"b becomes a&quot;b. Working byte by byte keeps UTF-8 whole, since none of the bytes of its
// longer characters equals one of these marks.
std::string EscapeHtml(std::string_view text) {
    std::string escaped;
    for (const char byte : text) {
        switch (byte) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += byte;
        }
    }
    return escaped;
}

// The characters that PKCE allows in a verifier; those of a base64url challenge are among them.
// The cast is needed because std::isalnum is undefined for a negative char.
bool IsUnreserved(char byte) {
    return std::isalnum(static_cast<unsigned char>(byte)) || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

// Only the program's own listener may receive a code: plain http on a loopback address with a port.
bool IsLoopbackRedirect(std::string_view uri) {
    // Each prefix ends with the colon before the port, so an address without a port fails, and so
    // does a longer host name that merely begins with "localhost".
    for (const std::string_view host : {"http://127.0.0.1:", "http://localhost:", "http://[::1]:"}) {
        if (!uri.starts_with(host))
            continue;
        const std::string_view rest = uri.substr(host.size());
        // For "5000/done" digits is 4, the port "5000" and the path "/done". When nothing but
        // digits follows, find_first_not_of gives npos, the port takes the whole rest and the path
        // stays empty.
        const std::size_t digits = rest.find_first_not_of("0123456789");
        const std::string_view port = rest.substr(0, digits);
        const std::string_view path = digits == rest.npos ? std::string_view() : rest.substr(digits);
        // What follows the port must be nothing or begin with a slash, so "80@host" is refused. A
        // '#' is refused because the query that Redirect appends would land in the fragment, which
        // the browser doesn't send to the listener.
        return !port.empty() && port.size() <= 5 && (path.empty() || path.starts_with('/')) &&
               path.find_first_of("#\\ \"<>") == path.npos;
    }
    return false;
}

const PageTexts& TextsFor(std::string_view language) {
    return language == "ru" ? kRussian : kEnglish;
}

// Throws a 400 for anything the page cannot serve.
AuthorizationRequest ReadAuthorization(const httplib::Request& request) {
    const auto value = [&](std::string_view name) { return QueryText(request, name, 2048); };
    // The language is settled before the checks so that a refusal can use it as well. Only the
    // beginning of the value counts: "ru-RU" gives "ru", while "en ru" gives "en".
    AuthorizationRequest read{value("redirect_uri"), value("state"), value("code_challenge"),
                              text::ToLower(value("ui_locales")).starts_with("ru") ? "ru" : "en"};
    // Only the S256 method is taken, so ExchangeCode has a single way to check a verifier. A
    // failure is thrown and not sent to the redirect address, since that address may be the very
    // thing that failed.
    const bool valid = value("response_type") == "code" && !value("client_id").empty() &&
                       IsLoopbackRedirect(read.redirectUri) && value("code_challenge_method") == "S256" &&
                       read.codeChallenge.size() == kChallengeLength &&
                       std::ranges::all_of(read.codeChallenge, IsUnreserved) && read.state.size() <= 512;
    if (!valid)
        throw RequestError(400, TextsFor(read.language).invalid.data());
    return read;
}

// The server keeps nothing between showing the page and receiving its form, so the hidden fields
// carry the whole request back. Cancel has a form of its own because the browser would hold back
// the first one while its required fields are empty. The error goes in unescaped and so must be
// one of the PageTexts.
std::string SignInPage(const AuthorizationRequest& request, std::string_view clientId, std::string_view error) {
    const PageTexts& texts = TextsFor(request.language);
    const auto hidden = [](std::string_view name, std::string_view value) {
        return fmt::format(R"(<input type="hidden" name="{}" value="{}">)", name, EscapeHtml(value));
    };
    // The arguments must keep the order of the placeholders: six for the head and the lead, seven
    // hidden fields, three texts, the same seven fields again, and the text of Cancel.
    return fmt::format(
        R"(<!DOCTYPE html><html lang="{}"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">)"
        R"(<title>{}</title><style>{}</style></head><body><main><h1>{}</h1><p{}>{}</p>)"
        R"(<form method="post" action="/auth/authorize">{}{}{}{}{}{}{})"
        R"(<label>{}<input name="email" type="email" autocomplete="username" required autofocus></label>)"
        R"(<label>{}<input name="password" type="password" autocomplete="current-password" required></label>)"
        R"(<button type="submit" name="action" value="allow">{}</button></form>)"
        R"(<form method="post" action="/auth/authorize">{}{}{}{}{}{}{})"
        R"(<button class="secondary" type="submit" name="action" value="deny">{}</button></form></main></body></html>)",
        texts.language, texts.title, kStyle, texts.title, error.empty() ? "" : R"( class="error")",
        error.empty() ? texts.lead : error, hidden("response_type", "code"), hidden("client_id", clientId),
        hidden("redirect_uri", request.redirectUri), hidden("state", request.state),
        hidden("code_challenge", request.codeChallenge), hidden("code_challenge_method", "S256"),
        hidden("ui_locales", request.language), texts.email, texts.password, texts.signIn,
        hidden("response_type", "code"), hidden("client_id", clientId), hidden("redirect_uri", request.redirectUri),
        hidden("state", request.state), hidden("code_challenge", request.codeChallenge),
        hidden("code_challenge_method", "S256"), hidden("ui_locales", request.language), texts.cancel);
}

// The message is escaped here because it comes from an exception rather than from PageTexts. There
// is no form, as a refused request leaves nothing to send again.
std::string ErrorPage(std::string_view message) {
    return fmt::format(R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>Soma</title><style>{}</style>)"
                       R"(</head><body><main><h1>Soma</h1><p class="error">{}</p></main></body></html>)",
                       kStyle, EscapeHtml(message));
}

// The query is appended as it is, so the caller must pass it already escaped. An address ending in
// "/done?x=1" with "code=abc" ends in "/done?x=1&code=abc&state=...". The state goes back
// unchanged apart from its escaping, so the program can match the answer to its request.
void Redirect(httplib::Response& response, const AuthorizationRequest& request, std::string_view query) {
    const char joiner = request.redirectUri.find('?') == std::string::npos ? '?' : '&';
    response.status = 302;
    response.set_header("Location", fmt::format("{}{}{}&state={}", request.redirectUri, joiner, query,
                                                text::EscapeUrlForm(request.state)));
}

// The page answers in HTML, even when it refuses.
void Authorize(ServerContext& context, const httplib::Request& request, httplib::Response& response) {
    try {
        // The form's fields come from the browser, so the POST goes through the same checks as the
        // GET before its redirect address is used.
        const AuthorizationRequest authorization = ReadAuthorization(request);
        const std::string clientId = QueryText(request, "client_id");
        if (request.method == "GET")
            return response.set_content(SignInPage(authorization, clientId, {}), "text/html; charset=utf-8");
        // This comes before the account is looked up, because the Cancel form carries neither
        // e-mail nor password.
        if (QueryText(request, "action") == "deny")
            return Redirect(response, authorization, "error=access_denied");

        // An unknown address isn't answered here: the empty account goes on to PasswordMatches, so
        // it gets the same page as a wrong password. The account is dereferenced afterwards, which
        // requires PasswordMatches to refuse an empty one.
        const std::optional<Account> account = context.accounts.FindByEmail(QueryText(request, "email"));
        const std::string password = request.get_param_value("password");
        if (!PasswordMatches(context, request, account, password)) {
            // The page comes back with the same hidden fields, so the user can try again without a
            // new start from the program.
            response.status = 401;
            return response.set_content(SignInPage(authorization, clientId, TextsFor(authorization.language).wrong),
                                        "text/html; charset=utf-8");
        }
        // The code is bound to the account, the redirect address and the challenge, which
        // ExchangeCode compares later. It enters the query unescaped, so it must consist of
        // characters that a URL takes as they are.
        const std::string code = context.accounts.IssueAuthorizationCode(
            {account->id, authorization.redirectUri, authorization.codeChallenge});
        Redirect(response, authorization, "code=" + code);
    } catch (const RequestError& error) {
        // Only RequestError becomes a page here; any other exception passes on to the Guarded
        // wrapper.
        response.status = error.status;
        response.set_content(ErrorPage(error.what()), "text/html; charset=utf-8");
    }
}

void ExchangeCode(ServerContext& context, const httplib::Request& request, httplib::Response& response) {
    const Json body = ReadJsonObject(request);
    const std::string code = RequiredText(body, "code");
    const std::string redirect = OptionalText(body, "redirectUrl", 2048);
    const std::string verifier = OptionalText(body, "codeVerifier", 128);
    const std::optional<AuthorizationGrant> grant = context.accounts.TakeAuthorizationCode(code);
    // The grant is tested before the comparison reads its challenge. The verifier proves itself
    // when its SHA-256 digest, in base64url, equals the challenge that came with the page's
    // request, so whoever only saw the redirect can't use the code.
    const bool proved = verifier.size() >= kChallengeLength && std::ranges::all_of(verifier, IsUnreserved) && grant &&
                        crypto::SecretsEqual(crypto::ToBase64Url(crypto::Sha256(verifier)), grant->codeChallenge);
    // The test for a missing grant must stay first, since the others dereference it. The redirect
    // address must match exactly, and the account is looked up again because it may have gone
    // since the page was answered. One message covers all the cases, so the reply doesn't tell
    // which check failed.
    if (!grant || grant->redirectUri != redirect || !proved || !context.accounts.FindById(grant->accountId))
        throw RequestError(400, "The authorisation code is invalid, spent or unproved");
    ReplyJson(
        response,
        {{"tokens",
          {{"accessToken", context.tokens.Issue(grant->accountId)},
           {"refreshToken", context.accounts.IssueRefreshToken(grant->accountId, OptionalText(body, "deviceId"))}}}});
}

} // namespace

// The handlers hold the context by reference, so it must outlive the server's use of them. GET and
// POST share one handler, and Authorize tells them apart by the method.
void AddBrowserSignInRoutes(httplib::Server& server, ServerContext& context) {
    const Handler authorize =
        Guarded(context, [&context](const httplib::Request& request, httplib::Response& response) {
            Authorize(context, request, response);
        });
    server.Get("/auth/authorize", authorize)
        .Post("/auth/authorize", authorize)
        .Post("/auth/tokens/browser",
              Guarded(context, [&context](const httplib::Request& request, httplib::Response& response) {
                  ExchangeCode(context, request, response);
              }));
}

} // namespace soma::backend
