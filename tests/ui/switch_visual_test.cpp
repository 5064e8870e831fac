// The switch's look: the first state sets it silently, later changes are reported and fade the colour, a change during
// a fade fades on from where it had got, and the on and off elements follow at once.
#include "tests/support/services/recording_services.h"
#include "tests/support/ui/ui_harness.h"
#include "ui/switch_visual.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using namespace testing;

struct Switches : Test, ui::UiHarness {
    Switches() {
        Write("ui/test/switch.xml", R"(<Document>
    <Container>
        <Container name="track" style="width: 40px; height: 20px"/>
        <Label name="on" text="On"/>
        <Label name="off" text="Off"/>
    </Container>
</Document>)");
        document = &ui.Open("ui/test/switch.xml");
        Frame();
        visual.onColour = Color{0, 0, 1, 1};
        visual.offColour = Color{1, 1, 1, 1};
        visual.Attach(&Find("track"), &Find("on"), &Find("off"));
    }
    ui::Element& Find(std::string_view name) { return *document->Root().FindFirst({.name = name}); }
    float Red() { return visual.Shown().value_or(Color{}).r; }

    ui::Document* document = nullptr;
    ToggleReports reports;
    SwitchVisual visual{&reports, "switch:test"};
};

TEST_F(Switches, TheFirstStateIsSilentAndLaterOnesAreReportedAndFade) {
    visual.SetState(true);
    EXPECT_THAT(reports.toggles, IsEmpty());
    EXPECT_EQ(visual.Shown(), visual.onColour) << "at once the first time";
    EXPECT_EQ(Find("track").InlineStyle("background-color"), "#0000ffff");
    EXPECT_EQ(Find("on").InlineStyle("display"), "flex");
    EXPECT_EQ(Find("off").InlineStyle("display"), "none");
    visual.SetState(true);
    EXPECT_THAT(reports.toggles, IsEmpty()) << "no change, no report";

    visual.SetState(false);
    EXPECT_THAT(reports.toggles, ElementsAre(Pair("switch:test", false)));
    EXPECT_EQ(Find("off").InlineStyle("display"), "flex");
    RunFor(Seconds(0.25));
    EXPECT_NEAR(Red(), 0.5f, 0.06f);

    // Back on halfway: from where it had got, over a whole fade.
    visual.SetState(true);
    RunFor(Seconds(0.25));
    EXPECT_NEAR(Red(), 0.25f, 0.06f);
    RunFor(Seconds(0.3));
    EXPECT_EQ(visual.Shown(), visual.onColour);
    EXPECT_FALSE(visual.IsFading());

    visual.fadeDuration = Seconds(0);
    visual.SetState(false);
    EXPECT_EQ(visual.Shown(), visual.offColour);
    EXPECT_THAT(reports.toggles,
                ElementsAre(Pair("switch:test", false), Pair("switch:test", true), Pair("switch:test", false)));
}

} // namespace
} // namespace soma
