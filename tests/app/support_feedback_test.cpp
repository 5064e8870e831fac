/*
 * Checks what a support report takes from the log file, which a test writes by hand, and how soon
 * another may follow. The backend fixture records what is sent in asked.
 */
#include "backend/support_feedback.h"
#include "services/log/file_logger.h"
#include "tests/app/backend_fixture.h"

namespace soma {
namespace {

using namespace testing;

struct Support : BackendClient {
    SupportFeedback& Feedback() { return Get<SupportFeedback>(); }
    void WriteLog(std::string_view text) { files::Replace(data.path / kLogFileName, text); }
};

TEST_F(Support, AReportCarriesTheErrorLinesAndWaitsAMinuteForTheNext) {
    // Both kinds of line end are read, and the last line, which has none, gets one.
    WriteLog("x [INFO] quiet\r\nx [ERROR] broken\nx [CRITICAL] last");
    EXPECT_TRUE(Feedback().SendReport());
    RunUntil([&] { return asked.size() == 1; });
    EXPECT_THAT(asked[0], StartsWith("POST /support/reports [] "));
    EXPECT_THAT(asked[0], HasSubstr("x [ERROR] broken\nx [CRITICAL] last\n"));
    EXPECT_THAT(asked[0], Not(HasSubstr("quiet")));

    RunFor(59s);
    // The refused attempt does not begin the wait anew: one more second is enough.
    EXPECT_FALSE(Feedback().SendReport());
    RunFor(1s);
    EXPECT_TRUE(Feedback().SendReport());
}

TEST_F(Support, TheExtractIsTheLogsEndAndSaysSo) {
    const std::string line = "[ERROR] e\n";
    std::string log;
    while (log.size() < SupportFeedback::kLogExtractBytes)
        log += line;
    // A log of exactly the limit is given whole, without the note; one more byte brings the note
    // and a cut at the start.
    log.resize(SupportFeedback::kLogExtractBytes);
    WriteLog(log);
    EXPECT_THAT(*Feedback().ReadLogExtract(), Not(HasSubstr("KiB")));
    WriteLog("x" + log);
    EXPECT_THAT(*Feedback().ReadLogExtract(), StartsWith("(the last 512 KiB of the log)\n[ERROR]"));
    WriteLog("[INFO] nothing wrong\n");
    EXPECT_EQ(Feedback().ReadLogExtract(), std::nullopt);
}

} // namespace
} // namespace soma
