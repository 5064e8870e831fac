/*
 * Checks the backend's access tokens twice: directly, by issuing and verifying them on a clock
 * moved by hand, and over HTTP, by the status that a request with the token gets. Part and Signed
 * build tokens outside the class under test, so that a test can choose the header, claims and key
 * freely. The tests with LocalBackend also cover what has to last through a restart.
 */
#include "engine/io/crypto.h"
#include "engine/io/files.h"
#include "tests/support/folders.h"
#include "tests/tools/backend/local_backend.h"
#include "tools/backend/access_tokens.h"

#include <sys/stat.h>

namespace soma {
namespace {

using namespace testing;
using backend::AccessTokens;

std::string Part(std::string_view json) {
    return crypto::ToBase64Url(json);
}

// The signature covers the encoded header and claims with the dot between them, as in a JWT. A
// change to either part after signing therefore no longer fits it.
std::string Signed(std::string_view key, std::string_view header, std::string_view claims) {
    const std::string signedPart = Part(header) + "." + Part(claims);
    return signedPart + "." + crypto::ToBase64Url(crypto::HmacSha256(key, signedPart));
}

TEST(AccessTokens, OnlyTokensOfThisKeyThatHaveNotExpiredAreTaken) {
    ManualClock clock;
    const std::string key(32, 'k');
    const AccessTokens tokens(key, clock);
    const std::string token = tokens.Issue(42);
    EXPECT_EQ(tokens.Verify(token), 42);

    const auto now = std::chrono::system_clock::to_time_t(clock.UtcNow());
    const std::string hs256 = R"({"alg":"HS256","typ":"JWT"})";
    const std::string claims = fmt::format(R"({{"sub":"7","iat":{},"exp":{}}})", now, now + 60);
    // The header and the signature of the real token, without the claims between them.
    const std::string parts[] = {token.substr(0, token.find('.')), token.substr(token.rfind('.') + 1)};
    // After the malformed strings come a wrong key, a header that names no algorithm (once with a
    // good signature and once with none), and claims that are signed properly but cannot be used.
    // An expiry equal to the present second is already too late, and the subject must be a string
    // that is a number as a whole, so both 7 and "7x" are refused.
    const std::string refused[] = {
        "",
        "a.b",
        "a.b.c",
        Signed(std::string(32, 'o'), hs256, claims),
        Signed(key, R"({"alg":"none"})", claims),
        Part(R"({"alg":"none"})") + "." + Part(claims) + ".",
        Signed(key, hs256, fmt::format(R"({{"sub":"7","exp":{}}})", now)),
        Signed(key, hs256, fmt::format(R"({{"sub":7,"exp":{}}})", now + 60)),
        Signed(key, hs256, fmt::format(R"({{"sub":"7x","exp":{}}})", now + 60)),
        Signed(key, hs256, fmt::format(R"({{"sub":"7","exp":"{}"}})", now + 60)),
        Signed(key, hs256, R"({"sub":"7"})"),
        Signed(key, hs256, "[]"),
        // Another account's claims under this token's signature.
        parts[0] + "." + Part(claims) + "." + parts[1],
    };
    for (const std::string& forged : refused)
        EXPECT_EQ(tokens.Verify(forged), std::nullopt) << forged;
    // The counterpart to the list: the same helper with the right key and sound claims passes, so
    // the refusals come from what was altered.
    EXPECT_EQ(tokens.Verify(Signed(key, hs256, claims)), 7);

    // Both sides of the limit: one second before the lifetime is over the token is taken, and at
    // exactly the lifetime it is refused.
    clock.Advance(AccessTokens::kLifetime - 1s);
    EXPECT_EQ(tokens.Verify(token), 42);
    clock.Advance(1s);
    EXPECT_EQ(tokens.Verify(token), std::nullopt);
}

TEST(AccessTokens, TheSigningKeyIsMadeOnceAndPrivate) {
    const TemporaryFolder folder;
    const std::filesystem::path file = folder / "keys" / "signing.key";
    files::CreateFolders(file.parent_path());
    const std::string key = backend::LoadOrMakeSigningKey(file);
    EXPECT_EQ(key.size(), 32u);
    // The second call has to read the file back; a new key would make the tokens signed so far
    // fail.
    EXPECT_EQ(backend::LoadOrMakeSigningKey(file), key);
    struct stat status{};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    // The mask leaves the permission bits, which must let the owner read and write and give nobody
    // else access.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // A key file of five bytes in place of 32 has to raise an error, not be used or quietly
    // replaced.
    files::Replace(file, "short");
    EXPECT_THROW(backend::LoadOrMakeSigningKey(file), std::runtime_error);
}

struct AccessTokensOverHttp : LocalBackend {};

TEST_F(AccessTokensOverHttp, ExpiredForgedAndMissingTokensGet401) {
    const TokenSet tokens = MakeAccount("Ada", "ada@example.org");
    EXPECT_EQ(Send("GET", "/me", {}, tokens.accessToken)->status, 200);

    std::string forged = tokens.accessToken;
    forged.back() = forged.back() == 'A' ? 'B' : 'A';
    // The backend's own key, read from its data folder, lets the test sign claims that the backend
    // never issued. Subject 1 must be an existing account for the 200 below.
    const std::string key = files::Read(backendData / "signing.key").value();
    const std::string otherKey(32, 'x');
    const std::string claims = R"({"sub":"1","exp":99999999999})";
    for (const std::string& token : {forged, Signed(otherKey, R"({"alg":"HS256"})", claims), std::string("nonsense")})
        EXPECT_EQ(Send("GET", "/me", {}, token)->status, 401) << token;
    // The same claims under the backend's own key pass.
    EXPECT_EQ(Send("GET", "/me", {}, Signed(key, R"({"alg":"HS256"})", claims))->status, 200);

    // A bare client, so that the test can send another authorization scheme or no header at all.
    httplib::Client client(server->Url());
    EXPECT_EQ(client.Get("/me", {{"Authorization", "Basic abc"}})->status, 401);
    EXPECT_EQ(client.Get("/me")->status, 401);

    clock.Advance(AccessTokens::kLifetime);
    const auto expired = Await(Endpoints().GetMyProfileAsync(tokens.accessToken));
    EXPECT_EQ(expired.statusCode, 401);
    // The user is not told that a session ran out; the account screens handle it.
    EXPECT_THAT(Await(Endpoints().PatchRegionAsync("de", tokens.accessToken)).statusCode, 401);
}

TEST_F(AccessTokensOverHttp, KeyAccountsAndTokensOutliveARestart) {
    const TokenSet tokens = MakeAccount("Ada", "ada@example.org");
    RestartBackend();
    // Three things must have been kept: the signing key for the access token, the record of the
    // refresh token, and the account with its password for the sign-in.
    EXPECT_TRUE(Await(Endpoints().GetMyProfileAsync(tokens.accessToken)).IsSuccess());
    EXPECT_TRUE(Await(Endpoints().RefreshTokensAsync(tokens.refreshToken)).IsSuccess());
    EXPECT_TRUE(Await(Endpoints().EmailSignInAsync({"ada@example.org", "correct horse"})).IsSuccess());
}

} // namespace
} // namespace soma
