/*
 * These tests play the browser's part of an OAuth sign-in with PKCE. Query builds the
 * authorization request, Authorize posts it with the form's fields, CodeOf takes the code out of
 * the redirect, and Exchange trades it for tokens. The tests read the redirect and never follow
 * it, so nothing has to listen at its address. A code is good for one exchange, so each attempt
 * that is to fail for its own reason starts with a new one.
 */
#include "engine/io/crypto.h"
#include "engine/text/url_escape.h"
#include "tests/tools/backend/local_backend.h"

#include <nlohmann/json.hpp>

namespace soma {
namespace {

using namespace testing;

constexpr std::string_view kRedirect = "http://127.0.0.1:53682/callback/";

struct BrowserSignIn : LocalBackend {
    BrowserSignIn() { MakeAccount("Ada", "ada@example.org"); }

    // The same text serves as the query of the page's address and as the beginning of the form's
    // body. The state is s+1 with its plus escaped, because a bare plus would be read as a space.
    // The challenge is base64url and needs no escaping.
    std::string Query(std::string_view redirect, std::string_view challenge) const {
        return fmt::format("response_type=code&client_id=soma-desktop&redirect_uri={}&state=s%2B1&code_challenge={}"
                           "&code_challenge_method=S256",
                           text::EscapeUrlForm(redirect), challenge);
    }

    // The answer to the sign-in form.
    httplib::Result Authorize(std::string_view query, std::string_view password, std::string_view action = "allow",
                              const httplib::Headers& headers = {}) {
        // The form goes out with a client of its own, as its type is not the JSON that the other
        // routes take. The password is escaped because it may contain a space.
        httplib::Client client(server->Url());
        const std::string form = fmt::format("{}&email=ada%40example.org&password={}&action={}", query,
                                             text::EscapeUrlForm(password), action);
        return client.Post("/auth/authorize", headers, form, "application/x-www-form-urlencoded");
    }

    std::string CodeOf(const httplib::Result& answer) {
        const std::string location = answer->get_header_value("Location");
        // With ?code=abc&state=s+1 the search finds the c of code=, five characters on begins abc,
        // and the length runs up to the ampersand. Without an ampersand the length is huge and
        // substr stops at the end of the text.
        const std::size_t code = location.find("code=");
        return code == location.npos ? "" : location.substr(code + 5, location.find('&', code) - code - 5);
    }

    int Exchange(std::string_view code, std::string_view verifier, std::string_view redirect = kRedirect) {
        const Json body{{"code", code}, {"redirectUrl", redirect}, {"codeVerifier", verifier}, {"deviceId", "d"}};
        const httplib::Result answer = Send("POST", "/auth/tokens/browser", WriteJsonTree(body));
        // Tokens are kept only from a successful exchange; a refused one leaves the earlier value
        // alone.
        if (answer->status == 200)
            tokens = ParseJson<TokenSet>(WriteJsonTree(ParseJsonTree(answer->body).at("tokens")));
        return answer->status;
    }

    // Must stay declared before the challenge, which is computed from it when the fixture is
    // built.
    std::string verifier = crypto::ToBase64Url(crypto::RandomBytes(32));
    std::string challenge = crypto::ToBase64Url(crypto::Sha256(verifier));
    std::optional<TokenSet> tokens;
};

TEST_F(BrowserSignIn, TheCodeGoesToTheLoopbackListenerAndOnlyItsVerifierRedeemsIt) {
    const std::string query = Query(kRedirect, challenge);
    const httplib::Result page = Send("GET", "/auth/authorize?" + query);
    EXPECT_EQ(page->status, 200);
    EXPECT_THAT(page->get_header_value("Content-Type"), StartsWith("text/html"));
    EXPECT_THAT(page->body, AllOf(HasSubstr(R"(name="password")"), HasSubstr(R"(value="s+1")")));

    EXPECT_EQ(Authorize(query, "wrong password")->status, 401);
    // Denying needs no password, and the refusal is told to the redirect address together with the
    // state.
    const httplib::Result denied = Authorize(query, "", "deny");
    EXPECT_EQ(denied->status, 302);
    // This client hands the Location header over decoded.
    EXPECT_EQ(denied->get_header_value("Location"), std::string(kRedirect) + "?error=access_denied&state=s+1");

    const httplib::Result granted = Authorize(query, "correct horse");
    ASSERT_EQ(granted->status, 302);
    EXPECT_THAT(granted->get_header_value("Location"), StartsWith(std::string(kRedirect) + "?code="));
    EXPECT_THAT(granted->get_header_value("Location"), EndsWith("&state=s+1"));
    // A code is spent by the first try, right or wrong.
    EXPECT_EQ(Exchange(CodeOf(granted), crypto::ToBase64Url(crypto::RandomBytes(32))), 400);
    // The right verifier comes too late: the wrong one above has already used the code up.
    EXPECT_EQ(Exchange(CodeOf(granted), verifier), 400);

    // The redirect address of the exchange has to be the one the code was issued for, even though
    // the verifier is right.
    EXPECT_EQ(Exchange(CodeOf(Authorize(query, "correct horse")), verifier, "http://127.0.0.1:1/"), 400);
    EXPECT_EQ(Exchange(CodeOf(Authorize(query, "correct horse")), ""), 400);
    // Fetched before the clock moves, so that the code itself is ten minutes old when it is tried.
    const std::string code = CodeOf(Authorize(query, "correct horse"));
    clock.Advance(10min);
    EXPECT_EQ(Exchange(code, verifier), 400);

    ASSERT_EQ(Exchange(CodeOf(Authorize(query, "correct horse")), verifier), 200);
    // Reading the profile with the new access token shows whose account the code stood for.
    EXPECT_THAT(Await(Endpoints().GetMyProfileAsync(tokens->accessToken)).value,
                Optional(FieldsAre(_, "Ada", "ada@example.org", _, _, _)));
}

TEST_F(BrowserSignIn, RequestsThatCouldLeakACodeAreRefused) {
    // A SHA-256 hash takes 43 characters in base64url, so this one is a character short.
    const std::string plainChallenge = challenge.substr(0, 42);
    // The second address only begins like the loopback address and belongs to another domain. The
    // last query is cut before its challenge and so loses the method as well, which comes after
    // it.
    const std::string refused[] = {
        Query("https://evil.example/callback", challenge),
        Query("http://127.0.0.1.evil.example:80/", challenge),
        Query("http://localhost/", challenge),
        Query("http://127.0.0.1:8080/#fragment", challenge),
        Query(kRedirect, plainChallenge),
        Query(kRedirect, challenge).replace(Query(kRedirect, challenge).find("S256"), 4, "plain"),
        Query(kRedirect, challenge).substr(0, Query(kRedirect, challenge).find("&code_challenge=")),
    };
    for (const std::string& query : refused) {
        EXPECT_EQ(Send("GET", "/auth/authorize?" + query)->status, 400) << query;
        // The password is right, so only the query can be the cause of the refusal. The form has
        // to be checked as strictly as the page, because it can be posted without loading the page
        // first.
        const httplib::Result posted = Authorize(query, "correct horse");
        EXPECT_EQ(posted->status, 400) << query;
        EXPECT_FALSE(posted->has_header("Location"));
    }
    // A loopback name with a port is accepted, and the address may have a query of its own.
    EXPECT_EQ(Send("GET", "/auth/authorize?" + Query("http://localhost:9/a?b=c", challenge))->status, 200);
}

// The browser posts the page's form with the page's origin, which is the backend's own; another site's is refused.
TEST_F(BrowserSignIn, OnlyThePagesOwnFormSignsIn) {
    const std::string query = Query(kRedirect, challenge);
    // What a browser adds to the post of a page's own form, beside its host, type and length.
    const auto posted = [&](std::string_view origin, std::string_view site) {
        return Authorize(query, "correct horse", "allow",
                         {{"Origin", std::string(origin)},
                          {"Referer", server->Url("/auth/authorize?" + query)},
                          {"Sec-Fetch-Site", std::string(site)},
                          {"Sec-Fetch-Mode", "navigate"},
                          {"Sec-Fetch-Dest", "document"},
                          {"Cache-Control", "max-age=0"},
                          {"Upgrade-Insecure-Requests", "1"},
                          {"Connection", "keep-alive"}});
    };
    EXPECT_EQ(posted(server->Url(), "same-origin")->status, 302);
    // Only the origin and the site differ from the post above, which was granted with the same
    // query and password.
    const httplib::Result foreign = posted("http://evil.example", "cross-site");
    EXPECT_EQ(foreign->status, 403);
    EXPECT_FALSE(foreign->has_header("Location"));
}

TEST_F(BrowserSignIn, ThePageEscapesWhatItIsGiven) {
    // Written out because Query has a fixed client and state. Decoded, the client is "><script>,
    // which would close an attribute, and the state is </form><script>, which would close the
    // form.
    const std::string query =
        fmt::format("response_type=code&client_id=%22%3E%3Cscript%3E&redirect_uri={}&state=%3C%2Fform%3E%3Cscript%3E"
                    "&code_challenge={}&code_challenge_method=S256",
                    text::EscapeUrlForm(kRedirect), challenge);
    const httplib::Result page = Send("GET", "/auth/authorize?" + query);
    ASSERT_EQ(page->status, 200);
    EXPECT_THAT(page->body, Not(HasSubstr("<script>")));
    // The escaped state must be there, otherwise a page that merely dropped it would pass the
    // check above.
    EXPECT_THAT(page->body, HasSubstr("&lt;/form&gt;&lt;script&gt;"));
}

} // namespace
} // namespace soma
