/*
 * Checks the look of a pin's dot and the life of a pin in the scene. The look is tested as plain
 * functions that pick a step for an angle and draw an image. The rest makes pins through the
 * instantiator and runs engine time, because scale, turning and fading move on with the frames.
 */
#include "engine/physics/colliders.h"
#include "model/pins/pin_fader.h"
#include "model/pins/pin_manager.h"
#include "services/vocabulary/content_keys.h"
#include "tests/engine/engine_fixture.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using namespace testing;
using namespace pin_look;

// Steps lie 5 degrees apart and are held within 0 and 9. Halves go to the even step: 22.5 / 5 =
// 4.5 gives 4, 27.5 / 5 = 5.5 gives 6, and 2.5 / 5 = 0.5 gives 0.
TEST(PinLook, PicksTheNearestStepAndDrawsADiscWithAPlus) {
    const std::pair<float, int> steps[] = {{22.5f, 4}, {27.5f, 6}, {2.5f, 0}, {-10, 0}, {50, 9}, {45, 9}};
    for (const auto& [angle, step] : steps)
        EXPECT_EQ(StepForAngle(angle), step) << angle;

    const Image image = MakeDotImage(kNormalColour, 0);
    EXPECT_EQ(image.At(31, 31), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(image.At(31, 3), (Pixel{0, 107, 255, 255}));
    // Row 2 is the soft edge of the disc, between the full fill of row 3 and the empty row 1.
    EXPECT_EQ(image.At(31, 2).a, 126);
    EXPECT_EQ(image.At(31, 1).a, 0);
    EXPECT_EQ(image.At(0, 0).a, 0);
    // The fill has red 0, so red 255 with some alpha marks the plus. Its upright covers rows 20 to
    // 43 of the centre column.
    for (int y = 0; y < kDotPixels; ++y)
        EXPECT_EQ(image.At(31, y).r == 255 && image.At(31, y).a > 0, y >= 20 && y <= 43) << y;
    // At 45 degrees the plus is a cross: the centre column's glyph is only the crossing.
    const Image cross = MakeDotImage(kNormalColour, 45);
    EXPECT_EQ(cross.At(31, 31).r, 255);
    // Row 22 lay on the upright at 0 degrees; turned by 45 it is fill, and the arm passes through
    // the diagonal at (24, 24) instead.
    EXPECT_EQ(cross.At(31, 22).r, 0);
    EXPECT_EQ(cross.At(24, 24).r, 255);
    // A ring takes the outer band only: the fill and the plus stay.
    const Image ringed = MakeDotImage(kVisitedColour, 0, kGlyphColour);
    EXPECT_EQ(ringed.At(31, 3), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(ringed.At(31, 12), (Pixel{143, 143, 143, 255}));
    EXPECT_EQ(ringed.At(31, 31), (Pixel{255, 255, 255, 255}));
}

struct Pins : EngineFixture {
    // Members are made before this body runs, so the eye and the part exist here although they are
    // declared further down.
    Pins() {
        eye.AddComponent<Camera>();
        part.SetPosition({0, 1, 0});
    }

    SceneObject& MakePin(std::string name, int number = 0) {
        return instantiator.CreatePin({.label = std::move(name), .partName = "Humerus (r)", .number = number}, part);
    }

    SceneObject& eye = engine.scene.Create("Eye");
    SceneObject& part = engine.scene.Create("Humerus (r)");
    PinInstantiator instantiator{engine.scene};
};

TEST_F(Pins, ComeTaggedWithATriggerAtTheHeadAndKeepTheirSizeOnScreenWhenNear) {
    SceneObject& pin = MakePin("Caput humeri");
    EXPECT_EQ(pin.Tag(), kGroupTag);
    EXPECT_EQ(pin.Parent(), &part);
    EXPECT_TRUE(pin.GetComponent<SphereCollider>()->isTrigger);
    AnnotationPin& marker = *pin.GetComponent<AnnotationPin>();
    EXPECT_EQ(marker.pinName, "Caput humeri");
    ASSERT_TRUE(marker.dot);
    EXPECT_EQ(marker.dot->Owner().LocalPosition(), Vec3(0, 0, 1));

    // From 0.1 away the scale is 0.0035. From 2 away, growth in proportion to the distance would
    // give 0.07, but the scale stops at 0.01.
    eye.SetPosition({0, 1, -0.1f});
    RunFrames();
    EXPECT_NEAR(pin.LocalScale().x, 0.0035f, 1e-6);
    EXPECT_EQ(marker.dot->Owner().Rotation(), eye.Rotation());
    eye.SetPosition({0, 1, -2});
    RunFrames();
    EXPECT_NEAR(pin.LocalScale().x, 0.01f, 1e-6);
    // The parent's scale is divided out: 0.01 / 2 = 0.005, so the pin keeps its size in the world.
    part.SetLocalScale(Vec3(2));
    RunFrames();
    EXPECT_NEAR(pin.LocalScale().x, 0.005f, 1e-6);
}

TEST_F(Pins, ShowTheFirstStateAtOnceAndAnimateTheNext) {
    SceneObject& pin = MakePin("Caput humeri");
    const PinDotAnimator& animator = *pin.GetComponent<PinDotAnimator>();
    EXPECT_EQ(animator.Scale(), ScaleForState(PinState::Normal));
    SetPinState(pin, PinState::Active);
    // No frame runs between setting a state and reading the leader, here or for Visited below, so
    // its colour does not wait for the dot's animation.
    EXPECT_EQ(pin.GetComponent<AnnotationPin>()->leader->GetColor().r, kNormalColour.r);
    RunFor(0.09s);
    EXPECT_GT(animator.Angle(), 20);
    EXPECT_LT(animator.Angle(), 45);
    RunFor(0.12s);
    EXPECT_EQ(animator.State(), PinState::Active);
    EXPECT_EQ(animator.Angle(), 45);
    EXPECT_EQ(pin.GetComponent<AnnotationPin>()->dot->Owner().LocalScale(), Vec3(ScaleForState(PinState::Active)));
    SetPinState(pin, PinState::Visited);
    EXPECT_EQ(pin.GetComponent<AnnotationPin>()->leader->GetColor().g, kVisitedColour.g);
}

TEST_F(Pins, FadeInOneAfterTheOther) {
    PinAppearAnimator appear(engine.scene);
    std::vector<SceneObject*> pins;
    for (int i = 0; i < 5; ++i)
        pins.push_back(&MakePin(fmt::format("Pin {}", i)));
    const auto alpha = [&](int i) { return pins[i]->GetComponent<AnnotationPin>()->dot->GetColor().a; };
    // The stagger is spread over the whole batch, not added per pin: with five pins the starts lie
    // 0.1 / 4 = 0.025 s apart. After 0.05 s the first has alpha 0.05 / 0.2 = 0.25.
    appear.AnimateIn(pins, 0.1f, 0.2f);
    EXPECT_EQ(alpha(3), 0);
    EXPECT_FALSE(pins[3]->GetComponent<LineRenderer>()->IsEnabled());
    // The fourth starts at 0.075 s.
    RunFor(0.05s);
    EXPECT_FLOAT_EQ(alpha(0), 0.25f);
    EXPECT_EQ(alpha(3), 0);
    RunFor(0.1s);
    EXPECT_GT(alpha(3), 0);
    EXPECT_TRUE(pins[3]->GetComponent<LineRenderer>()->IsEnabled());
    EXPECT_LT(alpha(3), 1);
    // The last starts at 0.1 s and is whole at 0.3 s.
    RunFor(0.12s);
    EXPECT_LT(alpha(4), 1);
    RunFor(0.02s);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(alpha(i), 1) << i;

    // With its object inactive, the fader shows the pins at once.
    appear.Fader().Owner().SetActive(false);
    // A value between 0 and 1 shows that the inactive fader leaves alpha as it finds it.
    pins[0]->GetComponent<AnnotationPin>()->SetDotAlpha(0.4f);
    appear.AnimateIn(pins, 0.1f, 0.2f);
    EXPECT_FLOAT_EQ(alpha(0), 0.4f);
    EXPECT_EQ(alpha(1), 1);
}

} // namespace
} // namespace soma
