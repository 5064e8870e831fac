// Moving a panel out of the way of an on-screen keyboard, and leaving it alone where there is none.
#include "tests/support/ui/ui_harness.h"
#include "ui/keyboard_avoider.h"

#include <gtest/gtest.h>

namespace soma {
namespace {

using namespace testing;

struct FakeKeyboard final : IOnScreenKeyboard {
    bool IsSupported() const override { return supported; }
    bool IsVisible() const override { return visible; }
    float AreaHeight() const override { return area; }
    float ScreenHeight() const override { return screen; }

    // By default the keyboard is supported but hidden and has no height; each test sets only what
    // it needs before or after Make.
    bool supported = true;
    bool visible = false;
    float area = 0;
    float screen = 2000;
};

struct Avoiding : Test, ui::UiHarness {
    Avoiding() {
        Write("ui/test/form.xml", R"(<Document>
    <Container name="panel" style="position: absolute; left: 0; right: 0; bottom: 32px">
        <TextField name="email"/>
        <TextField name="password"/>
    </Container>
</Document>)");
        document = &ui.Open("ui/test/form.xml");
        Frame();
    }

    KeyboardAvoider& Make(KeyboardAvoider::Options options) {
        ui::Element& root = document->Root();
        avoider.emplace(root, *root.Find("panel"), std::vector{root.Find("email"), root.Find("password")}, options,
                        keyboard);
        // Connected before Enable, so that an announcement made while enabling would be recorded
        // too.
        connection = avoider->keyboardVisibilityChanged.Connect([this](bool shown) { announced.push_back(shown); });
        avoider->Enable();
        return *avoider;
    }
    std::string Bottom() { return document->Root().Find("panel")->InlineStyle("bottom").value_or("none"); }

    FakeKeyboard keyboard;
    ui::Document* document = nullptr;
    std::optional<KeyboardAvoider> avoider;
    std::vector<bool> announced;
    // Declared last and so destroyed first: the handler is gone before the avoider and the list it
    // writes to.
    Connection connection;
};

TEST(KeyboardOffsets, LiftByTheKeyboardOrJustEnoughToUncoverTheField) {
    // The keyboard covers 800 of 2000 screen pixels, which is 400 of the panel's 1000 units. With
    // the margin of 16 that makes 416.
    EXPECT_FLOAT_EQ(KeyboardAvoider::LiftOffset(2000, 1000, 800, 0, 16), 416);
    EXPECT_FLOAT_EQ(KeyboardAvoider::FieldOffset(2000, 1000, 800, 500, 0, 0, 16), 0);
    // The keyboard's top edge is at 1000 - 400 = 600. A field ending at 500 clears it even with
    // the margin of 16, while one ending at 700 needs 700 + 16 - 600 = 116.
    EXPECT_FLOAT_EQ(KeyboardAvoider::FieldOffset(2000, 1000, 800, 700, 0, 0, 16), 116);
    EXPECT_FLOAT_EQ(KeyboardAvoider::FieldOffset(2000, 1000, 800, 0, 0, 32, 16), 32) << "no field: the base";
}

TEST_F(Avoiding, NothingMovesWithoutAnOnScreenKeyboard) {
    // Support decides first: the keyboard claims to be visible and 800 high, and still nothing may
    // move.
    keyboard.supported = false;
    keyboard.visible = true;
    keyboard.area = 800;
    Make({.restingOffset = 32, .liftByKeyboardHeight = true});
    document->Root().Find("email")->Focus();
    RunFor(0.5s);
    EXPECT_EQ(Bottom(), "32px");
    EXPECT_THAT(announced, IsEmpty());
}

TEST_F(Avoiding, StaysLiftedWhileTheFocusMovesBetweenFieldsAndDropsWhenItLeaves) {
    keyboard.visible = true;
    keyboard.area = 800;
    Make({.restingOffset = 32, .liftByKeyboardHeight = true});
    const float lifted = KeyboardAvoider::LiftOffset(2000, 800, 800, 0, 0);
    document->Root().Find("email")->Focus();
    // Read without a frame in between, so the lift is applied while the focus event is handled.
    EXPECT_EQ(Bottom(), fmt::format("{}px", lifted));
    EXPECT_FLOAT_EQ(avoider->CurrentShift(), lifted - 32);

    // The first field loses the focus before the second has it. That gap must not drop the panel,
    // and the announcements at the end show no false in between.
    document->Root().Find("password")->Focus();
    RunFor(0.2s);
    EXPECT_EQ(Bottom(), fmt::format("{}px", lifted));
    document->Root().Find("password")->Blur();
    // The drop may come a little after the blur, so it is looked for only after some time.
    RunFor(0.2s);
    EXPECT_EQ(Bottom(), "32px");
    EXPECT_THAT(announced, ElementsAre(true, false));
}

TEST_F(Avoiding, DisablingWhileLiftedPutsThePanelBackOnce) {
    keyboard.visible = true;
    Make({.mode = KeyboardAvoider::MoveMode::Translate, .liftByKeyboardHeight = true});
    document->Root().Find("email")->Focus();
    EXPECT_GT(avoider->CurrentShift(), 0) << "a visible keyboard without a height counts as 42 % of the screen";
    avoider->Disable();
    // The second call finds nothing to undo and must not announce another false.
    avoider->Disable();
    EXPECT_EQ(avoider->CurrentShift(), 0);
    EXPECT_THAT(announced, ElementsAre(true, false));
}

} // namespace
} // namespace soma
