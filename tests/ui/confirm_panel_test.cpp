// The fader, the button binder and the yes-or-no panel built on them: fades on the frame clock, a click reported
// before its callback and unbound by its connection, and an answer for every question, also one that is replaced or
// whose panel goes.
#include "services/analytics/silent_event_reporter.h"
#include "services/log/log_service.h"
#include "tests/support/ui/ui_harness.h"
#include "ui/button_binder.h"
#include "ui/confirm_panel.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using namespace testing;

struct ClickReports final : SilentEventReporter {
    void ReportClick(std::string_view element) override { clicks.emplace_back(element); }
    std::vector<std::string> clicks;
};

struct Panels : Test, ui::UiHarness {
    Panels() {
        Write("ui/test/confirm.xml", R"(<Document>
    <Style src="ui/theme/tokens.css"/>
    <Style src="ui/theme/controls.css"/>
    <Container>
        <Button name="plain" text="Plain"/>
        <Container name="question" style="display: none">
            <Button name="yes" text="Yes"/>
            <Button name="no" text="No"/>
        </Container>
    </Container>
</Document>)");
        document = &ui.Open("ui/test/confirm.xml");
        Frame();
    }
    ui::Element& Find(std::string_view name) { return *document->Root().FindFirst({.name = name}); }
    float Opacity(std::string_view name) { return std::stof(Find(name).InlineStyle("opacity").value_or("1")); }

    ui::Document* document = nullptr;
    ConsoleLogger log;
    ClickReports reports;
};

TEST_F(Panels, AFaderFadesInFromNothingAndOutBeforeItHides) {
    ElementFader fader(&Find("question"), Seconds(0.1));
    // Hidden already: no fade, and it stays hidden.
    fader.Hide();
    EXPECT_FALSE(fader.IsFading());
    EXPECT_FALSE(Find("question").IsDisplayed());

    fader.Show();
    EXPECT_TRUE(fader.IsShown());
    RunFrames(3);
    EXPECT_GT(Opacity("question"), 0.2f);
    EXPECT_LT(Opacity("question"), 0.8f);
    RunFor(Seconds(0.1));
    EXPECT_EQ(Opacity("question"), 1);
    EXPECT_FALSE(fader.IsFading());

    fader.Hide();
    RunFrames(3);
    EXPECT_EQ(Find("question").InlineStyle("display"), "flex") << "shown while it fades out";
    EXPECT_FALSE(fader.IsShown());
    // Shown again halfway: the fade-out stops, and the fade-in starts from nothing.
    fader.Show();
    RunFrames(1);
    EXPECT_LT(Opacity("question"), 0.3f);
    RunFor(Seconds(0.2));
    EXPECT_EQ(Find("question").InlineStyle("display"), "flex");
    EXPECT_EQ(Opacity("question"), 1);

    fader.Hide();
    RunFor(Seconds(0.2));
    EXPECT_EQ(Find("question").InlineStyle("display"), "none");
}

TEST_F(Panels, ABoundClickIsReportedThenRunsAndItsConnectionUnbindsIt) {
    int clicks = 0;
    Connection bound = BindButtonClick(&Find("plain"), [&] { ++clicks; }, &reports, &log);
    ASSERT_TRUE(driver.Click("plain"));
    EXPECT_EQ(clicks, 1);
    EXPECT_THAT(reports.clicks, ElementsAre("plain"));
    bound.Disconnect();
    ASSERT_TRUE(driver.Click("plain"));
    EXPECT_EQ(clicks, 1);

    // No button: nothing bound. A button gone before its undo: the undo does nothing.
    EXPECT_FALSE(BindButtonClick(nullptr, [&] { ++clicks; }, &reports, &log));
    Connection orphan = BindButtonClick(&Find("yes"), [&] { ++clicks; }, nullptr, &log);
    Find("question").RemoveFromParent();
    Frame();
    orphan.Disconnect();
    EXPECT_EQ(clicks, 1);
}

TEST_F(Panels, TheQuestionIsAnsweredByItsButtonsAndFalseWhenReplacedOrItsPanelGoes) {
    auto panel = std::make_unique<ConfirmPanel>();
    panel->Bind(document->Root(), {.panelName = "question", .yesName = "yes", .noName = "no"}, &reports, &log);

    Task<bool> answer = panel->ShowAsync();
    RunFor(Seconds(0.2));
    EXPECT_TRUE(panel->IsOpen());
    ASSERT_TRUE(driver.Click("yes"));
    ASSERT_TRUE(answer.IsDone());
    EXPECT_TRUE(answer.Result());
    EXPECT_THAT(reports.clicks, ElementsAre("yes"));
    RunFor(Seconds(0.2));
    EXPECT_FALSE(Find("question").IsDisplayed());

    answer = panel->ShowAsync();
    RunFor(Seconds(0.2));
    ASSERT_TRUE(driver.Click("no"));
    EXPECT_FALSE(answer.Result());

    // A newer question answers the older one false; so does the panel's end, or its element's.
    const Task<bool> replaced = panel->ShowAsync();
    const Task<bool> newer = panel->ShowAsync();
    ASSERT_TRUE(replaced.IsDone());
    EXPECT_FALSE(replaced.Result());
    EXPECT_FALSE(newer.IsDone());
    panel.reset();
    ASSERT_TRUE(newer.IsDone());
    EXPECT_FALSE(newer.Result());

    ConfirmPanel again;
    again.Bind(document->Root(), {.panelName = "question", .yesName = "yes", .noName = "no"}, &reports, &log);
    const Task<bool> orphaned = again.ShowAsync();
    Find("question").RemoveFromParent();
    RunFrames(2);
    ASSERT_TRUE(orphaned.IsDone());
    EXPECT_FALSE(orphaned.Result());
}

} // namespace
} // namespace soma
