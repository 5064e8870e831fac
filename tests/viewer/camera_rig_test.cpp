#include "engine/render/render_world.h"
#include "tests/support/geometry_matchers.h"
#include "tests/viewer/viewer_fixture.h"

namespace soma {
namespace {

using namespace testing;

struct Rig : RigFixture {
    Rig() { RunFrames(); }

    void Wheel(float notches) {
        Move({200, 150});
        engine.input.Queue(WheelInput{.notches = {0, notches}});
        RunFrames();
    }

    CameraRig& rig = MakeRig();
};

TEST_F(Rig, TheCameraEasesTowardTheGoalAtTheSameRateWhateverTheFrames) {
    const Vec3 start = cameraObject.Position();
    EXPECT_THAT(rig.GoalPosition(), IsNear(start));
    Wheel(1);
    const Vec3 goal = rig.GoalPosition();
    ASSERT_GT(glm::distance(goal, start), 0.01f);
    // About 11 % of the way in a frame of a sixtieth of a second.
    EXPECT_NEAR(glm::distance(cameraObject.Position(), start) / glm::distance(goal, start), 1 - std::exp(-7.0f / 60),
                1e-3f);
    RunFor(3s);
    EXPECT_THAT(cameraObject.Position(), IsNear(goal, 1e-3f));
}

TEST_F(Rig, TheCameraComesToRestOnTheGoalAndThePictureWithIt) {
    Press({200, 150});
    RunFrames();
    for (int step = 1; step <= 10; ++step) {
        Move({200.0f + 7 * step, 150.0f + 3 * step});
        RunFrames();
    }
    engine.input.Queue(PointerInput{.kind = PointerInput::Kind::Up, .position = {270, 180}});
    Wheel(1);
    RunFor(3s);
    EXPECT_EQ(cameraObject.Position(), rig.GoalPosition());
    EXPECT_EQ(cameraObject.Rotation(), rig.GoalRotation());
    // Nothing moves any more, so the scene is not drawn again.
    const std::uint64_t revision = engine.scene.Shared<RenderWorld>().revision;
    RunFor(1s);
    EXPECT_EQ(engine.scene.Shared<RenderWorld>().revision, revision);
}

TEST_F(Rig, AZoomBeyondTheLimitsIsDroppedWhole) {
    tuning.maxZoomDistance = 3.3f;
    const Vec3 before = rig.GoalPosition();
    Wheel(-1); // Away from the target, beyond 3.3 m.
    EXPECT_THAT(rig.GoalPosition(), IsNear(before));
    Wheel(1);
    EXPECT_LT(glm::distance(rig.GoalPosition(), CameraRig::kDefaultTarget), 3.2f);
}

TEST_F(Rig, DraggingUpwardsStopsShortOfLookingStraightDownAndStillOrbitsSideways) {
    Press({200, 150});
    RunFrames();
    for (int step = 1; step <= 40; ++step) {
        Move({200.0f + step, 150.0f + 20.0f * step});
        RunFrames();
    }
    const Vec3 fromTarget = glm::normalize(rig.GoalPosition() - rig.Target());
    EXPECT_LE(std::abs(fromTarget.y), std::cos(glm::radians(5.0f)) + 1e-4f);
    EXPECT_GT(std::abs(fromTarget.y), 0.9f);
    // The horizontal part went on.
    EXPECT_GT(std::abs(fromTarget.x), 0.01f);
    // No roll: the goal's right vector stays level.
    EXPECT_NEAR((rig.GoalRotation() * kRight).y, 0, 1e-4f);
}

TEST_F(Rig, ASensitivityOfZeroMovesNothing) {
    settings.Set(&UserSettingsData::cameraSpeed, 0.0f);
    const Vec3 before = rig.GoalPosition();
    Wheel(1);
    Press({200, 150}, {}, MouseButton::Right);
    RunFrames();
    Move({260, 190});
    RunFrames();
    EXPECT_THAT(rig.GoalPosition(), IsNear(before));
}

TEST_F(Rig, ResetViewStopsAFlightAndSnapsBackToTheStartPose) {
    SceneObject& part = AddBall("Hepar", {0.3f, 1.2f, 0}, 0.1f);
    rig.FlyTo(&part, 1);
    RunFrames(20);
    ASSERT_THAT(rig.GoalPosition(), Not(IsNear(CameraRig::kStartPosition, 0.1f)));
    camera.SetFieldOfView(30);
    rig.ResetView();
    RunFrames(60);
    EXPECT_THAT(cameraObject.Position(), IsNear(CameraRig::kStartPosition));
    EXPECT_THAT(rig.GoalPosition(), IsNear(CameraRig::kStartPosition));
    EXPECT_EQ(rig.Target(), CameraRig::kDefaultTarget);
    EXPECT_EQ(camera.FieldOfView(), 60);
    EXPECT_EQ(pivots.GetPivot().Name(), PivotProvider::kFallbackName);
}

// The camera is said to be on its way from the frame that starts a move, though it has not stirred yet, until it rests
// on the goal: so the picture of what starts a move is drawn as the first of a moving series.
TEST_F(Rig, TheCameraIsOnItsWayFromTheStartOfAMoveUntilItRests) {
    RunFor(3s);
    ASSERT_FALSE(camera.InMotion());
    SceneObject& part = AddBall("Hepar", {0.3f, 1.2f, 0}, 0.1f);
    const auto flights = std::to_array<std::pair<const char*, std::function<void()>>>({
        {"fly-to", [&] { rig.FlyTo(&part, 0.5f); }},
        {"set view", [&] { rig.SetView({.position = {1, 1, -2}, .rotation = LookRotation({-1, -1, 2})}); }},
        {"focus", [&] { rig.FocusPoint({0, 1, 0}, false); }},
    });
    for (const auto& [name, start] : flights) {
        SCOPED_TRACE(name);
        start();
        const Vec3 before = cameraObject.Position();
        RunFrames();
        EXPECT_TRUE(camera.InMotion());
        RunFor(5s);
        EXPECT_NE(cameraObject.Position(), before);
        EXPECT_FALSE(camera.InMotion());
    }
    rig.FlyTo(&part, 1);
    RunFrames();
    ASSERT_TRUE(camera.InMotion());
    rig.SetEnabled(false);
    EXPECT_FALSE(camera.InMotion()) << "a rig that stops driving lets go of the camera";
}

TEST_F(Rig, AFlightEndsInFrontOfThePartAlongItsForwardAxisAndOrbitsAboutIt) {
    SceneObject& part = AddBall("Hepar", {0.3f, 1.2f, 0}, 0.1f);
    part.SetRotation(LookRotation({-1, 0, 0}));
    rig.FlyTo(&part, 0);
    EXPECT_THAT(rig.GoalPosition(), IsNear(part.Position() + Vec3(-0.16f, 0, 0)));
    EXPECT_EQ(&pivots.GetPivot(), &part);
    // Null and destroyed parts are ignored.
    rig.FlyTo(nullptr, 1);
    EXPECT_THAT(rig.GoalPosition(), IsNear(part.Position() + Vec3(-0.16f, 0, 0)));
}

TEST_F(Rig, FocusingStandsBackByTheBoxAndKeepsTheSide) {
    rig.FocusPoint({0, 1, 0}, true);
    EXPECT_NEAR(glm::distance(cameraObject.Position(), Vec3(0, 1, 0)), 1, 1e-4f);
    EXPECT_LT(cameraObject.Position().z, 0);

    rig.FocusBounds(Bounds::FromCenter({0, 1, 0}, Vec3(0)), true);
    EXPECT_NEAR(glm::distance(cameraObject.Position(), Vec3(0, 1, 0)), 0.5f, 1e-4f);
    rig.FocusBounds(Bounds::FromCenter({0, 1, 0}, {1, 2, 2}), true);
    EXPECT_NEAR(glm::distance(cameraObject.Position(), Vec3(0, 1, 0)), 3, 1e-4f);
    EXPECT_EQ(rig.Target(), Vec3(0, 1, 0));
}

// A focus flies to a structure and selects it, and the selection asks for the target anew: the next orbit turns about
// what lies in the middle of the view once the camera is there, not about what lay there before the flight.
TEST_F(Rig, TheTargetAskedForAsAFlightStartsIsWhatTheCameraSeesAfterIt) {
    SceneObject& before = AddBall("Sternum", CameraRig::kDefaultTarget, 0.1f);
    SceneObject& after = AddBall("Cor", {0.6f, 1.3f, 0.4f}, 0.1f);
    rig.RefreshPivot();
    EXPECT_NEAR(glm::distance(rig.Target(), before.Position()), 0.1f, 1e-3f);

    rig.FocusBounds(Bounds::FromCenter(after.Position(), Vec3(0.2f)), false);
    rig.RefreshPivot();
    RunFor(3s);
    EXPECT_NEAR(glm::distance(rig.Target(), after.Position()), 0.1f, 1e-3f);
    // Asked for and read with nothing moved in between, it is the same.
    const Vec3 read = rig.Target();
    rig.RefreshPivot();
    EXPECT_EQ(rig.Target(), read);
    // A move of its own sets it, whatever was asked for before.
    rig.RefreshPivot();
    rig.FocusPoint({0, 1, 0}, true);
    EXPECT_EQ(rig.Target(), Vec3(0, 1, 0));
}

TEST_F(Rig, ASetViewMoveEasesTheCameraItselfForAtLeastATenthOfASecond) {
    const Vec3 end{1, 1, -2};
    rig.SetView({.position = end, .rotation = LookRotation(-end), .durationFactor = 0});
    EXPECT_TRUE(rig.IsAnimating());
    RunFrames(3);
    EXPECT_TRUE(rig.IsAnimating());
    EXPECT_THAT(cameraObject.Position(), Not(IsNear(end, 0.01f)));
    RunFrames(4);
    EXPECT_FALSE(rig.IsAnimating());
    EXPECT_THAT(cameraObject.Position(), IsNear(end));

    // With a pivot it orbits about that afterwards, through the marker.
    rig.SetView({.position = end, .rotation = LookRotation(-end), .pivot = Vec3(0, 1, 0), .immediate = true});
    EXPECT_EQ(rig.Target(), Vec3(0, 1, 0));
    EXPECT_EQ(pivots.GetPivot().Name(), CameraRig::kPivotMarkerName);
}

TEST_F(Rig, InsetsPutTheTargetInTheMiddleOfTheUncoveredArea) {
    struct Case {
        float left;
        float bottom;
        Vec2 seenAt;
    };
    const Case cases[] = {
        {0, 0, {0.5f, 0.5f}},    {200, 0, {0.75f, 0.5f}}, // half of 400 pixels
        {800, 0, {1, 0.5f}},                              // twice the width: the right edge
        {0, 150, {0.5f, 0.75f}},                          // half of 300
        {-5, NAN, {0.5f, 0.5f}},                          // nonsense counts as none
    };
    for (const Case& c : cases) {
        rig.SetInsets(c.left, c.bottom);
        rig.FocusPoint({0, 1, 0}, true);
        const Vec3 seen = camera.WorldToViewportPoint({0, 1, 0});
        EXPECT_NEAR(seen.x, c.seenAt.x, 1e-3f) << c.left;
        // Removing the roll of a sideways look shifts it a little in height.
        EXPECT_NEAR(seen.y, c.seenAt.y, c.left > 0 ? 0.02f : 1e-3f) << c.bottom;
    }

    // A kept rotation slides the camera instead.
    rig.SetInsets(200, 0);
    const Quat rotation = LookRotation({0, 0, 1});
    rig.SetView({.position = {0, 1, -2},
                 .rotation = rotation,
                 .pivot = Vec3(0, 1, 0),
                 .immediate = true,
                 .keepRotation = true});
    EXPECT_EQ(cameraObject.Rotation(), rotation);
    EXPECT_NEAR(camera.WorldToViewportPoint({0, 1, 0}).x, 0.75f, 1e-3f);
}

TEST_F(Rig, AStoredViewTooCloseForTheFreeAreaBacksAwayUntilItsBoxLiesBetweenTheBars) {
    // Of 300 pixels, the top 60 and the bottom 150 are covered.
    rig.SetInsets(0, 150);
    rig.SetTopInset(60);
    const Bounds box = Bounds::FromCenter({0, 1, 0}, Vec3(0.1f));
    const ViewRequest stored{
        .position = {0, 1, -0.3f}, .rotation = LookRotation({0, 0, 1}), .pivot = box.Center(), .immediate = true};
    rig.SetView(stored);
    RunFrames();
    EXPECT_NEAR(glm::distance(cameraObject.Position(), box.Center()), 0.3f, 1e-3f) << "as stored, without a box";

    ViewRequest kept = stored;
    kept.keepClear = box;
    rig.SetView(kept);
    RunFrames();
    EXPECT_GT(glm::distance(cameraObject.Position(), box.Center()), 0.3f);
    for (const float x : {-0.05f, 0.05f})
        for (const float y : {-0.05f, 0.05f})
            for (const float z : {-0.05f, 0.05f}) {
                const Vec3 seen = camera.WorldToViewportPoint(box.Center() + Vec3(x, y, z));
                EXPECT_GE(seen.y, 0.5f) << "above the bottom panel";
                EXPECT_LE(seen.y, 0.8f) << "below the top bar";
                EXPECT_GE(seen.x, 0.0f);
                EXPECT_LE(seen.x, 1.0f);
            }

    // A stored view far enough already is kept as it is.
    kept.position = {0, 1, -3};
    rig.SetView(kept);
    RunFrames();
    EXPECT_NEAR(glm::distance(cameraObject.Position(), box.Center()), 3, 1e-3f);
}

TEST_F(Rig, ViewportInsetsLeaveTheCameraAtLeastAFiftiethOfTheScreen) {
    rig.SetViewportInsets(392, 0);
    EXPECT_EQ(camera.ViewportRect(), (Rect{0.95f, 0, 0.05f, 1}));
    rig.SetViewportInsets(100, 150);
    EXPECT_EQ(camera.ViewportRect(), (Rect{0.25f, 0.5f, 0.75f, 0.5f}));
}

TEST_F(Rig, ZoomingOntoEmptySpaceBesideTheModelFindsItByTheRings) {
    // A ball from 9 to 21 pixels beside the centre of the view, at the target's depth: the inner ring finds it.
    const float pixel = camera.PixelSizeAt(glm::distance(CameraRig::kStartPosition, CameraRig::kDefaultTarget));
    SceneObject& ball = AddBall("Patella (r)", CameraRig::kDefaultTarget + Vec3(-15 * pixel, 0, 0), 6 * pixel);
    Wheel(0.1f);
    EXPECT_NEAR(rig.Target().x, ball.Position().x, 7 * pixel);
    EXPECT_LT(rig.Target().z, 0); // On its surface, facing the camera.

    // Without rings the target stays.
    ball.SetPosition(CameraRig::kDefaultTarget + Vec3(0, 40 * pixel, 0));
    rig.pickRingRadius = 0;
    const Vec3 before = rig.Target();
    Wheel(0.1f);
    EXPECT_EQ(rig.Target(), before);
}

TEST_F(Rig, OrbitingAboutTheSelectionIgnoresWhatLiesInFront) {
    settings.Set(&UserSettingsData::orbitSelection, true);
    const Vec3 centre = CameraRig::kDefaultTarget;
    AddBall("Sternum", centre + Vec3(0, 0, -0.5f), 0.1f);
    SceneObject& behind = AddBall("Cor", centre, 0.1f);
    CameraRig& bare = rigObject.AddComponent<CameraRig>(
        CameraRigParts{viewerInput, tuning, settings, selection, engine.physics, nullptr, nullptr}, &camera);
    selection.Add(&behind);
    bare.RefreshPivot();
    EXPECT_THAT(bare.Target(), IsNear(centre + Vec3(0, 0, -0.1f), 1e-3f));

    // With a provider, its answer is used.
    rig.RefreshPivot();
    EXPECT_EQ(rig.Target(), Vec3(0));
}

TEST(RigMaths, FieldOfViewFitRatios) {
    EXPECT_NEAR(CameraRig::FitDistanceRatio(60, 40), 1.5863f, 1e-4f);
    EXPECT_EQ(CameraRig::FitDistanceRatio(179.5f, 40), CameraRig::FitDistanceRatio(179, 40));
    EXPECT_EQ(CameraRig::SanitizeInset(-1), 0);
    EXPECT_EQ(CameraRig::SanitizeInset(INFINITY), 0);
}

struct TouchRig : RigFixture {
    TouchProfile profile;
};

TEST_F(TouchRig, AWideFieldOfViewIsNarrowedOnceAndTheCameraStandsBack) {
    profile.fit = true;
    const float before = glm::distance(cameraObject.Position(), CameraRig::kDefaultTarget);
    CameraRig& rig = MakeRig(&profile);
    EXPECT_EQ(camera.FieldOfView(), 40);
    EXPECT_NEAR(glm::distance(cameraObject.Position(), CameraRig::kDefaultTarget), before * 1.5863f, 1e-3f);
    EXPECT_NEAR(rig.FitRatio(), 1.5863f, 1e-4f);
    rig.ResetView();
    EXPECT_EQ(camera.FieldOfView(), 40);
    EXPECT_NEAR(glm::distance(cameraObject.Position(), CameraRig::kDefaultTarget), before * 1.5863f, 1e-3f);
}

TEST_F(TouchRig, ANarrowFieldOfViewOrAProfileThatForbidsItIsNotFitted) {
    camera.SetFieldOfView(35);
    profile.fit = true;
    MakeRig(&profile);
    EXPECT_EQ(camera.FieldOfView(), 35);
}

} // namespace
} // namespace soma
