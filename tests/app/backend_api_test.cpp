/*
 * Runs the backend facade against the fixture's loopback server. Each test queues status and body
 * pairs in answers, calls the facade and then reads asked and warnings to see how many requests
 * went out and how failures were handled. The fixture starts signed in, and the guest test clears
 * the tokens first. Cached state such as the profile and the registration shows up as a request
 * that is not made.
 */
#include "backend/backend_api.h"
#include "services/analytics/silent_event_reporter.h"
#include "tests/app/backend_fixture.h"

namespace soma {
namespace {

using namespace testing;

struct Api : BackendClient {
    // An hour is well beyond the two minutes at which a token is renewed, so no renewal request
    // takes an answer from a test's queue.
    Api() { Tokens().SetTokens({TokenExpiringIn(1h), "refresh"}); }
    IBackendApi& Backend() { return Get<IBackendApi>(); }

    static constexpr std::string_view kProfile = R"({"id": "7", "name": "Ann", "region": ""})";
};

TEST_F(Api, TheProfileIsKeptUntilAReloadFails) {
    answers = {{200, std::string(kProfile)}};
    EXPECT_EQ(Await(Backend().GetProfileAsync())->name, "Ann");
    EXPECT_EQ(Await(Backend().GetProfileAsync())->name, "Ann");
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_THAT(warnings, Contains(HasSubstr("kept profile")));

    // A reload goes to the server although a profile is cached. The 404 is not repeated, so the
    // count rises from 1 to 2, and the cached copy is dropped with the failure.
    answers = {{404, ""}};
    EXPECT_EQ(Await(Backend().ReloadProfileAsync()), std::nullopt);
    EXPECT_EQ(Backend().CachedProfile(), std::nullopt);
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(Api, SigningOutForgetsTheSessionOnlyWhenTheBackendAgrees) {
    // Taken in order: the profile, two refused sign-outs, then the accepted one. A sign-out that
    // met the 503 and was sent again would use up the 400, and the second call would then succeed
    // on the 204.
    answers = {{200, std::string(kProfile)}, {503, ""}, {400, R"({"message": "No"})"}, {204, ""}};
    Await(Backend().GetProfileAsync());
    EXPECT_FALSE(Await(Backend().SignOutAsync()));
    EXPECT_FALSE(Await(Backend().SignOutAsync()));
    EXPECT_TRUE(Tokens().HasTokens());
    EXPECT_TRUE(Backend().CachedProfile());
    EXPECT_TRUE(Await(Backend().SignOutAsync()));
    EXPECT_FALSE(Tokens().HasTokens());
    EXPECT_FALSE(Backend().CachedProfile());
    // Without tokens a sign-out throws, whereas a refusal by the backend returns false.
    EXPECT_THROW(Await(Backend().SignOutAsync()), AuthError);
}

TEST_F(Api, AGuestsVersionAndDeviceAreNotReportedAndNothingIsThrown) {
    Tokens().Clear();
    EXPECT_FALSE(Await(Backend().ReportAppVersionAsync(1.0)));
    EXPECT_FALSE(Await(Backend().SendDeviceIdAsync()));
    EXPECT_THAT(asked, IsEmpty());
}

TEST_F(Api, ARegisteredDeviceIsNotRegisteredAgain) {
    answers = {{200, R"({"registrationId": "r1"})"}};
    EXPECT_EQ(Await(Backend().RegisterDeviceAsync(std::nullopt))->registrationId, "r1");
    // The other record is ignored and r1 comes back. A second request would have found the queue
    // empty and got a 500.
    EXPECT_EQ(Await(Backend().RegisterDeviceAsync(DeviceRecord{.deviceId = "other"}))->registrationId, "r1");
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(Api, TheAnalyticsIdentifierIsSentOnlyWhenTheAnalyticsNamesOne) {
    struct NamingReporter final : SilentEventReporter {
        Task<std::string> GetDeviceIdAsync(std::chrono::milliseconds timeout) override {
            timeouts.push_back(timeout);
            return CompletedTask(id);
        }
        std::string id;
        std::vector<std::chrono::milliseconds> timeouts;
    } reporter;
    container->BindInstance<IEventReporter>(reporter);
    auto& backend = Get<BackendApi>();

    // A blank identifier counts as none, so nothing is sent.
    reporter.id = " ";
    Await(backend.RegisterAnalyticsIdAsync());
    EXPECT_THAT(asked, IsEmpty());

    reporter.id = "metric-7";
    answers = {{204, ""}, {500, ""}};
    Await(backend.RegisterAnalyticsIdAsync());
    ASSERT_THAT(asked,
                ElementsAre(AllOf(StartsWith("POST "), HasSubstr("/me/analytics-id [Bearer "), HasSubstr("metric-7"))));
    // The earlier 204 does not stop this call, which meets the 500 and must end in a warning, not
    // an exception.
    Await(backend.RegisterAnalyticsIdAsync());
    EXPECT_THAT(warnings, Contains(HasSubstr("analytics identifier was not sent")));
    EXPECT_THAT(reporter.timeouts, Each(BackendApi::kAnalyticsIdTimeout));
}

TEST_F(Api, OnlyUnexpectedFailuresAreErrors) {
    struct Case {
        ApiErrorKind kind;
        int status;
        bool clientErrorsExpected;
        bool severe;
    };
    // A 404 is severe only where client errors are not expected, a 503 even where they are. A lost
    // network and a 302 are not severe.
    for (const Case& c :
         {Case{ApiErrorKind::Network, 0, false, false}, Case{ApiErrorKind::HttpStatus, 404, true, false},
          Case{ApiErrorKind::HttpStatus, 404, false, true}, Case{ApiErrorKind::HttpStatus, 503, true, true},
          Case{ApiErrorKind::InvalidResponse, 200, true, true}, Case{ApiErrorKind::HttpStatus, 302, false, false}})
        EXPECT_EQ(BackendApi::IsSevereFailure({"", c.status, c.kind}, c.clientErrorsExpected), c.severe) << c.status;
}

} // namespace
} // namespace soma
