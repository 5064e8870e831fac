// Registration, e-mail codes, sign-in by e-mail, token renewal and the signed-in user's own records.
#include "engine/text/text.h"
#include "tools/backend/server_context.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace soma::backend {

namespace {

// The minimum counts characters and the maximum counts bytes, so eight Cyrillic letters, 16 bytes
// in UTF-8, are long enough.
constexpr std::size_t kMinPasswordLength = 8;
constexpr std::size_t kMaxPasswordBytes = 256;
// 262144 bytes, compared with the request body as it arrived and not with the rewritten JSON that
// is stored.
constexpr std::size_t kMaxAccountDataBytes = 256 * 1024;
constexpr double kMaxAppVersion = 1e6;

std::string RequiredEmail(const Json& body) {
    std::string email = NormalEmail(RequiredText(body, "email"));
    if (!IsPlausibleEmail(email))
        throw RequestError(400, "The e-mail address is not valid");
    return email;
}

// The password is returned as a copy because the reference used inside points into the body.
// Sign-in does not come through here: it applies the upper bound but not the minimum length.
std::string RequiredPassword(const Json& body, std::string_view name) {
    const auto found = body.find(name);
    if (found == body.end() || !found->is_string())
        throw RequestError(400, fmt::format("The member {} is missing", name));
    // A password is taken as typed: blanks at its ends are part of it.
    const std::string& password = found->get_ref<const std::string&>();
    if (text::Length(password) < kMinPasswordLength || password.size() > kMaxPasswordBytes)
        throw RequestError(
            400, fmt::format("A password has from {} characters to {} bytes", kMinPasswordLength, kMaxPasswordBytes));
    return password;
}

// The code stays text, so that leading zeros survive: "0042" is a valid code, while "42" and "00
// 42" are refused.
std::string RequiredCode(const Json& body) {
    std::string code = RequiredText(body, "code");
    if (code.size() != 4 || !std::ranges::all_of(code, [](char digit) { return digit >= '0' && digit <= '9'; }))
        throw RequestError(400, "The code must have four digits");
    return code;
}

// The whole value must be "ru" in either case; anything else, "ru-RU" included, falls back to
// "en".
std::string Language(const Json& body) {
    return text::ToLower(OptionalText(body, "language", 16)) == "ru" ? "ru" : "en";
}

// An account also carries its password hash and salt. They are left out here and must stay out,
// since the result goes straight into a reply.
Json ProfileOf(const Account& account) {
    return {{"id", account.id},
            {"name", account.name},
            {"email", account.email},
            {"region", account.region},
            {"fallbackRegion", account.fallbackRegion},
            {"lastAppVersion", account.lastAppVersion}};
}

// Others see who an account is, not where its user lives.
Json PublicProfileOf(const Account& account) {
    return {{"id", account.id}, {"name", account.name}, {"email", account.email}};
}

// Each call stores one more refresh token, while the access token is only signed and leaves no row
// behind.
Json TokenPair(ServerContext& context, std::int64_t accountId, std::string_view deviceId) {
    return {{"accessToken", context.tokens.Issue(accountId)},
            {"refreshToken", context.accounts.IssueRefreshToken(accountId, deviceId)}};
}

std::string CodeKey(std::string_view what, std::string_view email, CodePurpose purpose) {
    return fmt::format("{} {} to {}", purpose == CodePurpose::Registration ? "registration" : "reset", what, email);
}

// Per address, so that nobody floods an inbox, and per client, so that nobody sweeps through many addresses. Counted
// whether or not a code goes out, so that the answer tells nothing about the address.
void LimitCodeRequests(ServerContext& context, const httplib::Request& request, std::string_view email,
                       CodePurpose purpose) {
    // The limit of one per codeRequestInterval forces a pause between two codes, while the rule
    // after it caps their number over the longer window. Callers run this before SendCode, so that
    // a refused request neither replaces the stored code nor prints a new one.
    const BackendLimits& limits = context.options.limits;
    Limit(context, {{.key = ClientKey(request, "code requests"),
                     .limit = limits.clientRequests,
                     .window = limits.clientWindow,
                     .refusal = "Too many codes were asked for from this computer"},
                    {.key = CodeKey("codes in a row", email, purpose),
                     .limit = 1,
                     .window = limits.codeRequestInterval,
                     .refusal = "A code was sent to this address a moment ago"},
                    {.key = CodeKey("codes", email, purpose),
                     .limit = limits.codeRequests,
                     .window = limits.codeRequestWindow,
                     .refusal = "Too many codes were sent to this address"}});
}

// Wrong codes count against the address over all its codes, so that asking for a new code buys no more guesses.
// Once they are used up, even the right code waits.
void CheckCode(ServerContext& context, std::string_view email, CodePurpose purpose, std::string_view code,
               bool consume) {
    const BackendLimits& limits = context.options.limits;
    const std::string failures = CodeKey("wrong codes", email, purpose);
    // The wait is looked up before the store is asked, so a blocked address does not spend its
    // code or add to the attempts stored with it.
    if (const std::optional<std::chrono::seconds> wait = context.limits.Wait(failures, limits.codeFailures))
        throw TooMany("Too many wrong codes were tried for this address", *wait);
    switch (context.accounts.CheckCode(email, purpose, code, consume)) {
    case CodeCheck::Accepted:
        // The count is cleared only when the code is spent. A mere check leaves it standing, even
        // if the code was right.
        if (consume)
            context.limits.Forget(failures);
        return;
    case CodeCheck::Wrong:
        // After counting, a wrong code falls through to the answer for a missing one, so both give
        // the same error text.
        context.limits.Count(failures, limits.codeFailureWindow);
        [[fallthrough]];
    case CodeCheck::Missing:
        throw RequestError(400, "The code is wrong or has expired");
    }
}

// The store keeps just a digest of the code, so this is the one place where its plain text can be
// passed on. Saving replaces an earlier code for the same address and purpose, which stops working
// at once.
void SendCode(ServerContext& context, std::string_view email, CodePurpose purpose, std::string_view language) {
    const std::string code = NewEmailCode();
    context.accounts.SaveCode(email, purpose, code);
    PrintCodeMail(context.print, email, purpose, language, code, context.options.dataFolder / kOutboxFile);
}

// This early check spares the caller a useless code. It does not reserve the address; the insert
// in Create has the last word.
void RejectTakenAddress(ServerContext& context, std::string_view email) {
    if (context.accounts.FindByEmail(email))
        throw RequestError(409, "An account with this e-mail address already exists");
}

// No account is made yet. The name and the password are checked and dropped, and the client sends
// them again with the code to ConfirmRegistration. All checks come before LimitCodeRequests, so
// that a malformed request or a taken address does not use up the allowance for codes.
void Register(ServerContext& context, const httplib::Request& request, httplib::Response& response) {
    const Json body = ReadJsonObject(request);
    RequiredText(body, "name", 100);
    const std::string email = RequiredEmail(body);
    RequiredPassword(body, "password");
    RejectTakenAddress(context, email);
    LimitCodeRequests(context, request, email, CodePurpose::Registration);
    SendCode(context, email, CodePurpose::Registration, Language(body));
    ReplyJson(response, {{"ok", true}, {"message", "A code was sent to the e-mail address"}});
}

void ConfirmRegistration(ServerContext& context, const httplib::Request& request, httplib::Response& response) {
    const Json body = ReadJsonObject(request);
    const std::string name = RequiredText(body, "name", 100);
    const std::string email = RequiredEmail(body);
    const std::string password = RequiredPassword(body, "password");
    const std::string code = RequiredCode(body);
    RejectTakenAddress(context, email);
    // The code is spent before the password is hashed, so the hashing is done only for someone who
    // holds a valid code. A second confirmation with the same code fails here.
    CheckCode(context, email, CodePurpose::Registration, code, true);
    const PasswordHash hash = HashPassword(context, request, password);
    // Another request may have taken the address since the check above. Create then gives nothing,
    // and the caller gets the same 409 as from the early check. The reply carries the new
    // account's number but no tokens; signing in is a separate request.
    const std::optional<std::int64_t> id = context.accounts.Create(name, email, hash);
    if (!id)
        throw RequestError(409, "An account with this e-mail address already exists");
    ReplyJson(response, {{"ok", true}, {"message", "The account is made"}, {"id", *id}}, 201);
}

// The two purposes treat a known address in opposite ways: registration refuses it with 409, while
// a reset sends a code only if the account exists and answers 204 in both cases.
void RequestCode(ServerContext& context, const httplib::Request& request, httplib::Response& response,
                 CodePurpose purpose) {
    const Json body = ReadJsonObject(request);
    const std::string email = RequiredEmail(body);
    const bool exists = context.accounts.FindByEmail(email).has_value();
    if (purpose == CodePurpose::Registration && exists)
        throw RequestError(409, "An account with this e-mail address already exists");
    LimitCodeRequests(context, request, email, purpose);
    // A reset code goes only to an account; the answer does not tell whether there is one.
    if (purpose == CodePurpose::Registration || exists)
        SendCode(context, email, purpose, Language(body));
    ReplyNoContent(response);
}

// Serves two steps of the client. With a new password it resets the password and spends the code;
// without one it only tells whether the code is right, so that the client can ask for the password
// next.
void VerifyCode(ServerContext& context, const httplib::Request& request, httplib::Response& response) {
    const Json body = ReadJsonObject(request);
    const std::string email = RequiredEmail(body);
    const std::string code = RequiredCode(body);
    // A missing newPassword and an empty one both mean a check without a change.
    const bool changesPassword = !OptionalText(body, "newPassword", kMaxPasswordBytes).empty();
    const std::optional<Account> account = context.accounts.FindByEmail(email);

    if (changesPassword) {
        // The password is judged before the code, so one that is too short leaves the code usable
        // for another try.
        const std::string password = RequiredPassword(body, "newPassword");
        // Without an account there is no code, but the attempt counts as if there were.
        CheckCode(context, email, CodePurpose::PasswordReset, code, true);
        if (!account)
            throw RequestError(400, "The code is wrong or has expired");
        const PasswordHash hash = HashPassword(context, request, password);
        // Storing the password also deletes the account's refresh tokens, so each device has to
        // sign in again once its access token runs out.
        context.accounts.SetPassword(account->id, hash);
        context.print(fmt::format("The password of account {} was changed", account->id));
        return ReplyNoContent(response);
    }
    // A code is only checked here; it is spent by the step that uses it.
    CheckCode(context, email, account ? CodePurpose::PasswordReset : CodePurpose::Registration, code, false);
    ReplyNoContent(response);
}

void EmailSignIn(ServerContext& context, const httplib::Request& request, httplib::Response& response) {
    const Json body = ReadJsonObject(request);
    // The address is normalised but not checked for its form, so a malformed one simply finds no
    // account and ends in the same 401 as a wrong password.
    const std::string email = NormalEmail(RequiredText(body, "email"));
    const auto found = body.find("password");
    // The upper bound keeps oversized text away from the hashing. A password below the minimum
    // length is not refused here; it just fails to match.
    if (found == body.end() || !found->is_string() || found->get_ref<const std::string&>().size() > kMaxPasswordBytes)
        throw RequestError(400, "The member password is missing");
    const std::string deviceId = OptionalText(body, "deviceId");
    const std::optional<Account> account = context.accounts.FindByEmail(email);
    // PasswordMatches gets the account even when it is empty and must return false for it, because
    // the code below dereferences the account without another check.
    if (!PasswordMatches(context, request, account, found->get_ref<const std::string&>()))
        throw RequestError(401, "The e-mail address or the password is wrong");
    ReplyJson(response, {{"tokens", TokenPair(context, account->id, deviceId)}});
}

void Refresh(ServerContext& context, const httplib::Request& request, httplib::Response& response) {
    const Json body = ReadJsonObject(request);
    const std::string token = RequiredText(body, "refreshToken");
    // Taking the token also deletes it, so each refresh token works once and the client must keep
    // the new one from the reply. A second request with the old token gets 401.
    const std::optional<std::int64_t> account = context.accounts.TakeRefreshToken(token);
    if (!account || !context.accounts.FindById(*account))
        throw RequestError(401, "The refresh token is invalid or has expired");
    // The device is taken from this request and not from the spent token, since TakeRefreshToken
    // hands back just the account.
    ReplyJson(response, TokenPair(context, *account, OptionalText(body, "deviceId")));
}

// A token that is unknown or already revoked gets the same 204. Access tokens issued earlier still
// pass Verify until they expire, up to 15 minutes later, because that check does not look at the
// store.
void SignOut(ServerContext& context, const httplib::Request& request, httplib::Response& response) {
    context.accounts.RevokeRefreshToken(RequiredText(ReadJsonObject(request), "refreshToken"));
    ReplyNoContent(response);
}

void ProviderSignIn(ServerContext&, const httplib::Request& request, httplib::Response&) {
    // The token is read only for its checks, so a request without one fails on the missing member
    // before it reaches the general refusal.
    RequiredText(ReadJsonObject(request), "identityToken", 8192);
    // There is no identity provider to vouch for such a token, so none is taken.
    throw RequestError(400, "Signing in through another provider is not offered");
}

void Lookup(ServerContext& context, const httplib::Request& request, httplib::Response& response) {
    const std::string email = QueryText(request, "email");
    if (email.empty())
        throw RequestError(400, "The query lacks an e-mail address");
    // Signing in is optional here and decides how much the reply tells: an anonymous caller learns
    // that the account exists, a signed-in one sees the public profile, and the owner sees the
    // full one.
    const std::optional<Account> caller = OptionalAccount(context, request);
    // Whether an address has an account is what registration asks; asked in bulk, it would list the users.
    Limit(context, {{.key = ClientKey(request, "lookups"),
                     .limit = context.options.limits.clientRequests,
                     .window = context.options.limits.clientWindow,
                     .refusal = "Too many accounts were looked up from this computer"}});
    // The limit has been applied by now, so lookups of unknown addresses count as much as those
    // that find someone.
    const std::optional<Account> account = context.accounts.FindByEmail(email);
    if (!account)
        throw RequestError(404, "There is no such account");
    if (!caller)
        return ReplyJson(response, {{"ok", true}, {"message", "The account exists"}});
    ReplyJson(response, caller->id == account->id ? ProfileOf(*account) : PublicProfileOf(*account));
}

void LookupById(ServerContext& context, const httplib::Request& request, httplib::Response& response) {
    const Account caller = RequireAccount(context, request);
    // The route's pattern demands at least one character, so the text is not empty. str() returns
    // a temporary, and binding it to a const reference keeps it alive until the function ends.
    const std::string& digits = request.matches[1].str();
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // Text such as "12a" and numbers beyond 64 bits get a 400, so they do not read as the number
    // they begin with.
    if (error != std::errc() || end != digits.data() + digits.size())
        throw RequestError(400, "An account number is a decimal integer");
    // Another's account reads as missing, so that counting through the numbers finds nobody.
    if (caller.id != id)
        throw RequestError(404, "There is no such account");
    // The numbers are equal here, so the caller's own record is the answer and the store need not
    // be asked again.
    ReplyJson(response, ProfileOf(caller));
}

void SetRegion(ServerContext& context, const httplib::Request& request, httplib::Response& response) {
    const Account account = RequireAccount(context, request);
    const std::string region = RequiredText(ReadJsonObject(request), "region", 16);
    // The cast matters: std::isalnum is undefined for negative values, which a plain char can hold
    // for bytes outside ASCII. A hyphen is allowed too, so "EU-1" passes and is stored as "eu-1".
    if (!std::ranges::all_of(region, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; }))
        throw RequestError(400, "A region is a code of letters and digits");
    context.accounts.SetRegion(account.id, text::ToLower(region));
    ReplyJson(response, {{"ok", true}, {"message", "The region is saved"}});
}

void SetAnalyticsId(ServerContext& context, const httplib::Request& request, httplib::Response& response) {
    const Account account = RequireAccount(context, request);
    // The identifier is only stored; the profile replies do not include it.
    context.accounts.SetAnalyticsId(account.id, RequiredText(ReadJsonObject(request), "id"));
    ReplyNoContent(response);
}

void SetAppVersion(ServerContext& context, const httplib::Request& request, httplib::Response& response) {
    const Account account = RequireAccount(context, request);
    const double version = RequiredNumber(ReadJsonObject(request), "version", 0, kMaxAppVersion);
    context.accounts.SetAppVersion(account.id, version);
    ReplyJson(response, {{"ok", true}, {"message", "The version is saved"}});
}

void RegisterDevice(ServerContext& context, const httplib::Request& request, httplib::Response& response) {
    const Account account = RequireAccount(context, request);
    const Json body = ReadJsonObject(request);
    // Registering the same device again updates its platform, family and version but gives back
    // the first registration number and creation time, so a client may repeat the request freely.
    const DeviceRegistration registration =
        context.accounts.RegisterDevice(account.id, RequiredText(body, "deviceId"), RequiredText(body, "platform", 32),
                                        OptionalText(body, "family", 32), OptionalText(body, "appVersion", 32));
    ReplyJson(response, {{"accountId", registration.accountId},
                         {"registrationId", registration.registrationId},
                         {"deviceId", registration.deviceId},
                         {"createdAt", registration.createdAt}});
}

void DeviceStatus(ServerContext& context, const httplib::Request& request, httplib::Response& response) {
    const Account account = RequireAccount(context, request);
    const std::string deviceId = QueryText(request, "deviceId");
    // An empty device id is answered with false, without a query.
    ReplyJson(response,
              {{"registered", !deviceId.empty() && context.accounts.IsDeviceRegistered(account.id, deviceId)}});
}

void PutAccountData(ServerContext& context, const httplib::Request& request, httplib::Response& response) {
    const Account account = RequireAccount(context, request);
    // The size is checked before the body is parsed, so that oversized text does not cost the work
    // of building a tree.
    if (request.body.size() > kMaxAccountDataBytes)
        throw RequestError(413, "The account's data is too large");
    // The body is parsed and written out again, so that what reaches the store is a JSON object.
    // GetAccountData relies on this when it sends the text back unparsed. The new object replaces
    // the old one as a whole; nothing is merged.
    context.accounts.SetData(account.id, WriteJsonTree(ReadJsonObject(request)));
    ReplyJson(response, {{"ok", true}, {"message", "The data is saved"}});
}

void GetAccountData(ServerContext& context, const httplib::Request& request, httplib::Response& response) {
    const Account account = RequireAccount(context, request);
    // An account that has saved nothing gets an empty object, so the client can parse the reply in
    // the same way in both cases.
    const std::optional<std::string> data = context.accounts.Data(account.id);
    response.set_content(data.value_or("{}"), "application/json; charset=utf-8");
}

} // namespace

// The handlers keep a reference to the context, so it must outlive the server's use of these
// routes.
void AddAccountRoutes(httplib::Server& server, ServerContext& context) {
    const auto bind = [&context](Route route) { return Bound(context, route); };
    // RequestCode takes a purpose besides the usual three parameters, so it does not fit bind. The
    // lambda fixes the purpose, captured by value because the parameter is gone by the time a
    // request arrives.
    const auto code = [&context](CodePurpose purpose) {
        return Guarded(context, [&context, purpose](const httplib::Request& request, httplib::Response& response) {
            RequestCode(context, request, response, purpose);
        });
    };
    server.Post("/auth/register", bind(Register))
        .Post("/auth/register/confirm", bind(ConfirmRegistration))
        .Post("/auth/email/registration-code", code(CodePurpose::Registration))
        .Post("/auth/email/reset-code", code(CodePurpose::PasswordReset))
        .Post("/auth/email/verify", bind(VerifyCode))
        .Post("/auth/sign-out", bind(SignOut))
        .Post("/auth/tokens/email", bind(EmailSignIn))
        .Post("/auth/tokens/refresh", bind(Refresh))
        .Post("/auth/tokens/provider", bind(ProviderSignIn))
        .Get("/accounts/lookup", bind(Lookup))
        .Get(R"(/accounts/by-id/([^/]+))", bind(LookupById))
        .Get("/me", bind([](ServerContext& context, const httplib::Request& request, httplib::Response& response) {
                 ReplyJson(response, ProfileOf(RequireAccount(context, request)));
             }))
        .Patch("/me/region", bind(SetRegion))
        .Post("/me/analytics-id", bind(SetAnalyticsId))
        .Patch("/me/app-version", bind(SetAppVersion))
        .Put("/me/device", bind(RegisterDevice))
        .Get("/me/device-status", bind(DeviceStatus))
        .Put("/me/data", bind(PutAccountData))
        .Get("/me/data", bind(GetAccountData));
}

} // namespace soma::backend
