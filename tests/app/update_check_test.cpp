/*
 * Checks which update cards are shown and when usage is reported, against scripted server answers.
 * A check stores the number of a dismissible card in the settings, and that number decides what
 * the next check shows.
 */
#include "backend/update_check.h"
#include "tests/app/backend_fixture.h"

namespace soma {
namespace {

using namespace testing;

struct Updates : BackendClient {
    std::optional<AnnouncementRecord> Check(std::string answer) {
        answers = {{200, std::move(answer)}};
        return Await(Get<IAppUpdateCheck>().CheckAsync(Get<ISessionState>()));
    }
    int Known() { return Get<IUserSettings>().Values().knownUpdateVersion; }
};

TEST_F(Updates, ADismissibleCardIsShownOnceAndTheFirstOneNever) {
    // With no number stored yet, the card is only noted: 0 becomes 7 and nothing is shown. Later 7
    // is not new, and 8 is.
    EXPECT_FALSE(Check(R"({"id": "7", "dismissible": true})"));
    EXPECT_EQ(Known(), 7);
    EXPECT_THAT(asked.back(), HasSubstr(R"("platform":"linux","clientCode":"","clientFlag":false)"));
    EXPECT_FALSE(Check(R"({"id": "7", "dismissible": true})"));
    EXPECT_EQ(Check(R"({"id": " 8 ", "dismissible": true, "title": "New"})")->title, "New");
    EXPECT_EQ(Known(), 8);
    Restart();
    Await(Get<IUserSettings>().LoadAsync());
    // The test saves nothing itself, so the check must have stored 8.
    EXPECT_FALSE(Check(R"({"id": "8", "dismissible": true})"));
}

TEST_F(Updates, ACardThatCannotBeDismissedIsShownAlwaysAndNonsenseNever) {
    // Such a card is not noted, so it comes back at each check.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(Check(R"({"id": "3", "dismissible": false})"));
    EXPECT_EQ(Known(), 0);
    for (const char* answer : {R"({"id": " "})", R"({"id": "nine"})", "null", "[1]"})
        EXPECT_FALSE(Check(answer)) << answer;
    EXPECT_EQ(Known(), 0);
}

TEST_F(Updates, UsageIsReportedOnlyWithASession) {
    Await(Get<IUsageReport>().ReportAsync(4, "shown"));
    EXPECT_THAT(asked, IsEmpty());
    // Tokens are what makes a session here.
    Tokens().SetTokens({TokenExpiringIn(1h), "refresh"});
    answers = {{200, "{}"}};
    Await(Get<IUsageReport>().ReportAsync(4, "shown"));
    EXPECT_THAT(asked, ElementsAre(AllOf(StartsWith("POST /usage/reports [Bearer h."),
                                         EndsWith(R"({"id":4,"eventName":"shown","platform":"linux"})"))));
}

} // namespace
} // namespace soma
