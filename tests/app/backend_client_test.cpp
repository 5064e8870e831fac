/*
 * Sends requests through the endpoints, the token provider and the remote configuration over real
 * HTTP, and checks which are repeated, what the user is told, where tokens may go and when they
 * are renewed. Answers are used up in order, so a request too many or too few shifts every later
 * expectation.
 */
#include "services/remote_config/remote_config_service.h"
#include "tests/app/backend_fixture.h"

namespace soma {
namespace {

using namespace testing;

TEST_F(BackendClient, OnlyAGetThatMayYetSucceedIsRetried) {
    // The 503 is followed by a second try that gets the 200. The id is the largest 64-bit integer,
    // which a double would round to a final 8, so it must reach the text without passing through
    // one.
    answers = {{503, ""}, {200, R"({"id": 9223372036854775807, "region": " ", "fallbackRegion": "de"})"}, {404, ""}};
    EXPECT_THAT(Await(Endpoints().GetMyProfileAsync("t")).value,
                Optional(FieldsAre("9223372036854775807", _, _, "de", _, _)));
    EXPECT_EQ(Await(Endpoints().GetMyProfileAsync("t")).kind, ApiErrorKind::HttpStatus);
    // The queue is empty from here on, so the server says 500. A PATCH is sent once, as the fourth
    // request.
    Await(Endpoints().PatchRegionAsync("de", "t"));
    EXPECT_EQ(asked.size(), 4u);
    // The same 500 on a GET costs four tries, taking the count from 4 to 8.
    Await(Endpoints().GetMyProfileAsync("t"));
    EXPECT_EQ(asked.size(), 8u);
}

TEST_F(BackendClient, FailuresAreWordedForTheUserAndNotRepeated) {
    answers = {{400, R"({"errors": ["First", "Second"]})"},
               {400, R"({"errors": [], "message": "First"})"},
               {401, R"({"error": "Token expired"})"},
               {409, R"({"message": "It already exists"})"},
               {403, ""},
               {502, std::string(200, 'x')},
               {200, "<html>"}};
    while (!answers.empty())
        Await(Endpoints().PatchAppVersionAsync(1, "t"));
    // Seven answers leave five notices: the second First is not shown again, and the 401 and the
    // 409 give one between them. The 200 letters are cut to 180 and an ellipsis.
    EXPECT_THAT(shown, ElementsAre("First", HasSubstr("e-mail"), HasSubstr("access"), std::string(180, 'x') + "…",
                                   HasSubstr("could not be read")));
}

TEST_F(BackendClient, EndpointsRefuseBadArgumentsAndTakeOrdinaryAnswersQuietly) {
    // Both are refused before anything is sent: the list of requests below holds neither.
    EXPECT_EQ(Await(Endpoints().PostRegistrationAsync({.code = "123"})).statusCode, 400);
    EXPECT_EQ(Await(Endpoints().PatchRegionAsync("", " ")).statusCode, 401);

    // For these two calls 204 means yes and 404 means no. The blank in the code is dropped, and
    // the plus is escaped because a bare one would be read as a blank.
    answers = {{204, ""}, {404, ""}};
    EXPECT_TRUE(Await(Endpoints().VerifyEmailCodeAsync({"a@b", "12 34"})).value->ok);
    EXPECT_FALSE(Await(Endpoints().CheckAccountAsync("a+b@c")).value->ok);
    EXPECT_THAT(asked, ElementsAre(R"(POST /auth/email/verify [] {"email":"a@b","code":"1234"})",
                                   "GET /accounts/lookup?email=a%2Bb%40c [] "));
    // A refused password is the sign-in screen's to say.
    answers = {{401, R"({"message": "wrong password"})"}};
    EXPECT_EQ(Await(Endpoints().EmailSignInAsync({"a@b", "wrong"})).statusCode, 401);
    EXPECT_THAT(shown, IsEmpty());
}

TEST_F(BackendClient, TokensReachNeitherTheLogNorAnotherOrigin) {
    // The second body breaks off inside the string, so a parse error must not quote it. The third
    // is well formed but still does not count as success.
    answers = {{400, R"({"message": "SECRET"})"},
               {200, R"({"tokens": {"accessToken": "SECRET)"},
               {200, R"({"tokens": {"accessToken": "SECRET"}})"}};
    while (!answers.empty())
        EXPECT_FALSE(Await(Endpoints().EmailSignInAsync({"a@b", "SECRET"})).IsSuccess());
    for (const auto& lines : {infos, warnings, errors, shown})
        EXPECT_THAT(lines, Each(Not(HasSubstr("SECRET"))));

    // The server is now just the fallback, so a request to its absolute address goes out without
    // the token. Once it has been selected as the base address, it gets the token again.
    Configure(kNowhere, server.Url(""));
    Await(Get<IApiClient>().SendAsync<AnyReply>({"POST", server.Url("/elsewhere"), "{}", "t"}));
    EXPECT_EQ(asked.back(), "POST /elsewhere [] {}");
    Await(Get<BackendAddress>().SelectBaseUrlAsync());
    Await(Endpoints().PatchRegionAsync("de", "t"));
    EXPECT_THAT(asked.back(), StartsWith("PATCH /me/region [Bearer t]"));
}

TEST_F(BackendClient, TokensAreRenewedInTimeButNotAfterSigningOut) {
    const std::string first = TokenExpiringIn(121s);
    Tokens().SetTokens({first, "refresh"});
    Restart();
    EXPECT_EQ(Await(Tokens().GetAccessTokenAsync()), first);

    // The token passed with 121 seconds left, and one second later it is due for renewal. The
    // refused renewal throws but keeps the refresh token, so the next call can succeed.
    clock.Advance(1s);
    const std::string renewed = R"({"accessToken": "second", "refreshToken": "next"})";
    answers = {{401, ""}, {200, renewed}, {200, renewed}};
    EXPECT_THROW(Await(Tokens().GetAccessTokenAsync()), AuthError);
    EXPECT_EQ(Tokens().RefreshToken(), "refresh");
    EXPECT_EQ(Await(Tokens().GetAccessTokenAsync()), "second");

    const Task<std::string> late = Tokens().GetAccessTokenAsync();
    // The renewal is still under way here. Its answer must not bring the tokens back, in memory or
    // after a restart.
    Tokens().Clear();
    EXPECT_THROW(Await(late), AuthError);
    Restart();
    EXPECT_FALSE(Tokens().HasTokens());
}

TEST_F(BackendClient, TheConfigurationIsFetchedQuietlyAndSurvivesNonsense) {
    answers = {{200, R"({"themeMode": "Dark"})"}, {200, "nonsense"}};
    IRemoteConfigService& config = Get<IRemoteConfigService>();
    while (!answers.empty()) {
        // Both rounds must end in Dark, as the unreadable second body leaves the mode alone. The
        // region eu is sent as EU, and no token goes along.
        Await(config.RefreshAsync(RemoteConfigRequest::Create("", "eu")));
        EXPECT_EQ(config.GetMode(), Theme::Dark);
    }
    EXPECT_EQ(asked.front(),
              "GET /config?language=ru&platform=linux&region=EU&appVersion=1.0&deviceId=first+device [] ");
    EXPECT_THAT(shown, IsEmpty());
}

} // namespace
} // namespace soma
