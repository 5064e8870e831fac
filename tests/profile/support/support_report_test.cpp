// The problem report screen in the whole program: opened from the profile, it sends a report with the error lines of
// the log to the backend in this process, at most one a minute, and says when a send was refused or failed.
#include "engine/io/files.h"
#include "profile/main_menu/profile_menu_presenter.h"
#include "profile/support/support_report_presenter.h"
#include "services/log/file_logger.h"
#include "tests/profile/profile_program.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using namespace testing;
using Status = SupportReportView::Status;

// Drives the report screen by clicks in a running program and reads back the status it shows and
// what the backend printed. OpenReport goes through the profile tab and its menu, and must come
// first. Send then presses the button, waits until the presenter's sending task is done and
// returns the status. The waits between sends run on the program's frames, so each expected status
// depends on how much time the steps before it have let pass.
struct SupportReport : ProfileProgram {
    void OpenReport() {
        ASSERT_TRUE(Ui().Click("tab-profile"));
        Frames().RunUntil([&] { return TopName() == "ProfileMenuView"; });
        // The menu's minimum load and half a second more must pass before its report button is
        // clicked; being the top screen is not enough.
        Frames().RunFor(ProfileMenuPresenter::kMinimumLoad + 0.5s);
        ASSERT_TRUE(Ui().Click("profile-report"));
        Frames().RunUntil([&] { return TopName() == "SupportReportView"; });
        Frames().RunFor(0.5s);
    }
    // Returns None when the button could not be clicked, so a blocked click fails the caller's
    // comparison without waiting for a task.
    Status Send() {
        if (!Ui().Click(SupportReportView::kSendName))
            return Status::None;
        auto& navigation = Get<NavigationService>();
        // The cast to a reference throws if another screen is on top, so Send works only while the
        // report screen shows.
        auto& presenter = dynamic_cast<SupportReportPresenter&>(navigation.Top()->Presenter());
        Frames().RunUntil([&] { return presenter.Sending().IsDone(); });
        Frames().RunFrames(2);
        return TopView<SupportReportView>().CurrentStatus();
    }
};

TEST_F(SupportReport, SendsTheErrorLinesOfTheLogOnceAMinute) {
    Get<ILogService>().Error("The model could not be drawn");
    OpenReport();
    EXPECT_EQ(Text(SupportReportView::kDeviceName), GetEngine().device.Id());
    EXPECT_FALSE(Ui().Find(SupportReportView::kStatusName)->IsDisplayed());

    EXPECT_EQ(Send(), Status::Sent);
    EXPECT_EQ(Text(SupportReportView::kStatusName), "The report was sent. Thank you!");
    EXPECT_THAT(Printed(), HasSubstr("Support report 1 received"));
    EXPECT_THAT(Printed(), HasSubstr(GetEngine().device.Id()));
    Ui().SaveScreenshot("profile/support-sent-light-1280x800");

    // This send comes 30 s after the accepted one and is refused. The next comes 31 s later, 61 s
    // after the accepted one, and gets as far as the backend's fault. A refused try therefore does
    // not start the minute again, or that send would be TooSoon too.
    Frames().RunFor(30s);
    EXPECT_EQ(Send(), Status::TooSoon);
    EXPECT_THAT(Printed(), Not(HasSubstr("Support report 2")));

    // A backend that fails is said to have failed, not to have taken the report.
    Frames().RunFor(31s);
    Backend().SetFault(backend::BackendFault::Fail, "/support/reports");
    EXPECT_EQ(Send(), Status::Failed);
    EXPECT_EQ(Text(SupportReportView::kStatusName),
              "The report could not be sent. Check the connection and try again in a minute.");
    Ui().SaveScreenshot("profile/support-failed-light-1280x800");

    // More than a minute is counted from the failed try. The report that follows has number 2, so
    // the failed one used up no number.
    Frames().RunFor(61s);
    Backend().SetFault(backend::BackendFault::None);
    EXPECT_EQ(Send(), Status::Sent);
    EXPECT_THAT(Printed(), HasSubstr("Support report 2 received"));

    // Back leads to the profile.
    ASSERT_TRUE(Ui().Click(SupportReportView::kBackName));
    Frames().RunUntil([&] { return TopName() == "ProfileMenuView"; });
}

TEST_F(SupportReport, OffersTheSupportPageAndIsPhotographedInEveryLook) {
    OpenReport();
    // The last turn leaves the narrow window and the dark theme in place, which the Russian
    // picture after the loops relies on for its name.
    for (const glm::ivec2 size : {glm::ivec2(1280, 800), glm::ivec2(400, 800)})
        for (const Theme theme : {Theme::Light, Theme::Dark}) {
            GetEngine().window.Resize(size);
            Get<ThemeService>().SetTheme(theme);
            Frames().RunFor(1s);
            Ui().SaveScreenshot(
                fmt::format("profile/support-{}-{}x{}", theme == Theme::Dark ? "dark" : "light", size.x, size.y));
        }
    Get<ILocalizationService>().SetLanguage("ru");
    Frames().RunFor(1s);
    Ui().SaveScreenshot("profile/support-dark-ru-400x800");
    ASSERT_TRUE(Ui().Click(SupportReportView::kPageName));
    // ElementsAre wants exactly this one address, so a page opened twice would fail as well.
    EXPECT_THAT(RecordingUrlOpener::opened, ElementsAre(Backend().Url("/support")));
}

} // namespace
} // namespace soma
