/*
 * These tests run a backend on the loopback address and check it from outside, at the level of
 * HTTP answers. Two tables send bad bodies, foreign origins and foreign host names, and expect a
 * refusal with the right status and a JSON error. Other tests switch faults on and off while
 * requests are in flight, then stop the server with one still held. Send gives the raw answer of a
 * route, while Endpoints goes through the application's own client, so a fault can be seen from
 * both sides.
 */
#include "tests/tools/backend/local_backend.h"

#include <nlohmann/json.hpp>

namespace soma {
namespace {

using namespace testing;
using backend::BackendFault;

// Gives the tests their suite name and adds nothing to the fixture. It hides
// backend::BackendServer in here, so the server class has to be written with its namespace.
struct BackendServer : LocalBackend {};

TEST_F(BackendServer, MalformedRequestsGetA4xxThatSaysWhy) {
    // Every case carries this valid token, so that a refusal on a /me route is about the request
    // and not about a missing sign-in.
    const std::string token = MakeAccount("Ada", "ada@example.org").accessToken;
    struct Case {
        std::string_view method;
        std::string_view path;
        std::string body;
        int status;
    };
    // Many cases sit just past a limit and are otherwise valid, so that only one thing can be
    // refused. The password 1234567 has seven characters where its neighbours have eight, and the
    // name has 101. -2147483649 and 2147483648 lie one outside the 32-bit signed range,
    // 18446744073709551616 is one more than 64 unsigned bits hold, and 1e400 is more than a double
    // holds.
    const Case cases[] = {
        {"POST", "/auth/register", "", 415},
        {"POST", "/auth/register", "{", 400},
        {"POST", "/auth/register", "[]", 400},
        {"POST", "/auth/register", R"({"name": "A", "email": "a@b.cd"})", 400},
        {"POST", "/auth/register", R"({"name": "A", "email": "not an address", "password": "12345678"})", 400},
        {"POST", "/auth/register", R"({"name": 5, "email": "a@b.cd", "password": "12345678"})", 400},
        {"POST", "/auth/register", R"({"name": "A", "email": "a@b.cd", "password": "1234567"})", 400},
        {"POST", "/auth/register", R"({"name": ")" + std::string(101, 'n') + R"(", "email": "a@b.cd",
                                     "password": "12345678"})",
         400},
        {"POST", "/auth/register/confirm", R"({"name": "A", "email": "a@b.cd", "password": "12345678",
                                              "code": "12a4"})",
         400},
        {"POST", "/auth/tokens/email", R"({"email": "ada@example.org", "password": null})", 400},
        {"POST", "/auth/tokens/refresh", R"({"refreshToken": ["x"]})", 400},
        {"POST", "/auth/tokens/refresh", R"({"refreshToken": "made up"})", 401},
        {"POST", "/auth/tokens/provider", R"({"identityToken": "x"})", 400},
        {"POST", "/auth/tokens/browser", R"({"code": "made up", "codeVerifier": "v"})", 400},
        {"POST", "/auth/email/verify", R"({"email": "ada@example.org", "code": "1234"})", 400},
        {"GET", "/accounts/lookup", "", 400},
        {"GET", "/accounts/lookup?email=nobody%40example.org", "", 404},
        {"PATCH", "/me/region", R"({"region": ""})", 400},
        {"PATCH", "/me/app-version", R"({"version": "1.0"})", 400},
        {"PUT", "/me/device", R"({"platform": "linux"})", 400},
        {"PUT", "/me/data", "\"text\"", 400},
        {"PUT", "/me/data", R"({"a": ")" + std::string(300'000, 'a') + "\"}", 413},
        {"POST", "/auth/register", R"({"name": ")" + std::string(3 << 20, 'a') + "\"}", 413},
        // Numbers are checked before anything converts them.
        {"POST", "/stories/events", R"({"storyId": "s", "version": 1e10})", 400},
        {"POST", "/stories/events", R"({"storyId": "s", "version": -2147483649})", 400},
        {"POST", "/stories/events", R"({"storyId": "s", "version": 1.5})", 400},
        {"POST", "/stories/events", R"({"storyId": "s", "version": 1e400})", 400},
        {"POST", "/stories/events", R"({"storyId": "s", "version": "2"})", 400},
        {"POST", "/stories/events", R"({"storyId": "s", "version": true})", 400},
        {"POST", "/stories/events", R"({"storyId": ")" + std::string(257, 's') + R"("})", 400},
        {"POST", "/usage/reports", R"({"id": 2147483648, "eventName": "shown"})", 400},
        {"POST", "/usage/reports", R"({"id": 18446744073709551616, "eventName": "shown"})", 400},
        {"POST", "/usage/reports", R"({"id": -1e308, "eventName": "shown"})", 400},
        {"POST", "/usage/reports", R"({"id": 7, "eventName": ")" + std::string(65, 'e') + R"("})", 400},
        {"PATCH", "/me/app-version", R"({"version": 1e7})", 400},
        {"PATCH", "/me/app-version", R"({"version": -0.5})", 400},
        {"POST", "/updates/check", R"({"knownVersion": 1e300})", 400},
        {"POST", "/updates/check", R"({"appVersion": [1]})", 400},
        {"GET", "/nowhere", "", 404},
        {"DELETE", "/me", "", 404},
    };
    for (const Case& request : cases) {
        const httplib::Result answer = Send(request.method, request.path, request.body, token);
        // A result without an answer must end the test here, because the next lines dereference
        // it.
        ASSERT_TRUE(answer) << request.path;
        // The body is cut to 80 characters in the message, since one case sends more than three
        // million.
        EXPECT_EQ(answer->status, request.status)
            << request.method << " " << request.path << " " << request.body.substr(0, 80);
        const Json body = ParseJsonTree(answer->body);
        // The default is true, so an answer that lacks the field fails as well. The empty default
        // of the message below works the same way.
        EXPECT_FALSE(body.value("ok", true)) << request.path;
        EXPECT_THAT(body.value("message", ""), Not(IsEmpty())) << request.path;
    }
}

TEST_F(BackendServer, NumbersInRangeAreTaken) {
    const std::string token = MakeAccount("Ada", "ada@example.org").accessToken;
    // Both ends of the 32-bit range belong to it. 3.0 is written as a fraction but has a whole
    // value and is taken, while the 1.5 of the test above is refused.
    for (const std::string_view version : {"-2147483648", "2147483647", "3.0", "0"})
        EXPECT_EQ(Send("POST", "/stories/events", fmt::format(R"({{"storyId": "s", "version": {}}})", version))->status,
                  200)
            << version;
    EXPECT_EQ(Send("POST", "/usage/reports", R"({"id": -7, "eventName": "shown"})", token)->status, 204);
}

// A page in a browser can send a form or a text to any address, and with a name of its own made to lead to the
// loopback address, read the answers. Only the backend's own pages, and programs that are no browser, get through.
TEST_F(BackendServer, BrowsersMaySendOnlyWhatTheBackendsOwnPagesSend) {
    MakeAccount("Ada", "ada@example.org");
    // Taken after the account is made, so that whatever this printed stands on both sides of the
    // comparison at the end.
    const std::string mailed = Printed();
    const std::string host = server->Url().substr(7);
    const std::string port = host.substr(host.find(':'));
    struct Case {
        std::string_view what;
        std::string_view path;
        httplib::Headers headers;
        int status;
    };
    // A 401 here is the good outcome: the request passed the checks on type, origin and host, and
    // failed only on its made-up refresh token. With 415 or 403 it did not get that far.
    const Case cases[] = {
        {"a JSON body", "/auth/tokens/refresh", {}, 401},
        {"a JSON body with parameters",
         "/auth/tokens/refresh",
         {{"Content-Type", "Application/JSON; charset=utf-8"}},
         401},
        {"a text", "/auth/tokens/refresh", {{"Content-Type", "text/plain"}}, 415},
        {"a form", "/auth/tokens/refresh", {{"Content-Type", "application/x-www-form-urlencoded"}}, 415},
        {"no type", "/auth/email/reset-code", {{"Content-Type", ""}}, 415},
        {"its own origin", "/auth/tokens/refresh", {{"Origin", "http://" + host}}, 401},
        {"another site", "/auth/email/reset-code", {{"Origin", "https://evil.example"}}, 403},
        {"an opaque origin", "/auth/email/reset-code", {{"Origin", "null"}}, 403},
        {"another port", "/auth/email/reset-code", {{"Origin", "http://127.0.0.1:1"}}, 403},
        {"a rebound name", "/auth/email/reset-code", {{"Host", "evil.example" + port}}, 403},
        {"another loopback name", "/auth/email/reset-code", {{"Host", "localhost" + port}}, 403},
    };
    for (const Case& request : cases) {
        // One body serves both routes. It names an existing account, so a reset-code request that
        // slipped through would have an address to send to.
        const httplib::Result answer = Send(
            "POST", request.path, R"({"refreshToken": "made up", "email": "ada@example.org"})", {}, request.headers);
        ASSERT_TRUE(answer) << request.what;
        EXPECT_EQ(answer->status, request.status) << request.what;
        EXPECT_FALSE(ParseJsonTree(answer->body).value("ok", true)) << request.what;
    }
    // Reading is guarded too: the host is checked on a GET, which carries no body and no origin.
    // The next line sends the right host by hand, to show that naming it is not what is refused.
    EXPECT_EQ(Send("GET", "/config", {}, {}, {{"Host", "evil.example" + port}})->status, 403);
    EXPECT_EQ(Send("GET", "/config", {}, {}, {{"Host", host}})->status, 200);
    // None of the refused reset-code requests sent a code.
    EXPECT_EQ(Printed(), mailed);
}

TEST_F(BackendServer, ItCanBeMadeToFailStallOrTalkNonsense) {
    const std::string token = MakeAccount("Ada", "ada@example.org").accessToken;
    // Without a path the fault applies to unrelated routes alike, here the region and the root.
    server->SetFault(BackendFault::Fail);
    EXPECT_EQ(Await(Endpoints().PatchRegionAsync("de", token)).statusCode, 503);
    EXPECT_EQ(Send("HEAD", "/")->status, 503);

    // With a path only matching requests are spoilt, so the account check below still gets a
    // proper answer.
    server->SetFault(BackendFault::Nonsense, "/me");
    EXPECT_EQ(Await(Endpoints().GetMyProfileAsync(token)).kind, ApiErrorKind::InvalidResponse);
    EXPECT_TRUE(Await(Endpoints().CheckAccountAsync("ada@example.org")).value->ok);

    server->SetFault(BackendFault::Stall, "/accounts");
    Task<ApiResult<StatusResponse>> held = Endpoints().CheckAccountAsync("ada@example.org");
    // The request must have reached the server before the next one is sent, or that one would
    // prove nothing about passing a stalled request.
    RunUntil([&] { return server->StalledRequests() == 1; });
    EXPECT_TRUE(Await(Endpoints().PatchAppVersionAsync(1, token)).IsSuccess());
    EXPECT_FALSE(held.IsDone());
    // Lifting the fault lets the held request go on to its normal answer; it is not failed.
    server->SetFault(BackendFault::None);
    EXPECT_TRUE(Await(std::move(held)).value->ok);
    EXPECT_EQ(server->StalledRequests(), 0);

    // Stopping lets a stalled request go.
    server->SetFault(BackendFault::Stall);
    // Send blocks until it is answered, so it needs a thread of its own while this one stops the
    // server.
    std::thread probe([this] { EXPECT_EQ(Send("GET", "/")->status, 503); });
    // Stopping before the request has arrived would leave the probe without an answer to read a
    // status from.
    while (server->StalledRequests() == 0)
        std::this_thread::yield();
    // The server is gone after this, and the probe must be joined before the fixture it uses goes
    // too.
    server.reset();
    probe.join();
}

TEST_F(BackendServer, ItListensOnTheLoopbackAddressOnly) {
    EXPECT_THAT(server->Url(), StartsWith("http://127.0.0.1:"));
    const WebResponse probe = Await(network.Send({.method = "HEAD", .url = server->Url()}));
    EXPECT_EQ(probe.status, 200);
    Await(Get<BackendAddress>().SelectBaseUrlAsync());
    EXPECT_EQ(Get<BackendAddress>().BaseUrl(), server->Url());
    EXPECT_THROW(backend::BackendServer({.port = std::stoi(server->Url().substr(17)), .dataFolder = folder / "other"}),
                 std::runtime_error);
}

} // namespace
} // namespace soma
