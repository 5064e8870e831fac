// A viewer in an off-screen engine: a camera at the start pose, the input, the rig, and a selection.
#pragma once

#include "engine/physics/colliders.h"
#include "engine/render/renderers.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/ball.h"
#include "tests/support/services/memory_settings.h"
#include "viewer/camera/camera_rig.h"

namespace soma {

// Asks for the touch tuning; the field-of-view fit stays off unless a test sets the flag.
struct TouchProfile final : IPlatformProfile {
    bool UseTouchTuning() const override { return true; }
    bool AllowFieldOfViewFit() const override { return fit; }
    bool fit = false;
};

struct ViewerFixture : EngineFixture {
    using Kind = PointerInput::Kind;

    // Window positions, from the top left.
    void Press(Vec2 at, Seconds time = {}, MouseButton button = MouseButton::Left) {
        // Queuing has no effect until a frame runs. The length of a press is measured from these
        // stamps, so a test about taps has to pass times for both press and release.
        engine.input.Queue(PointerInput{.kind = Kind::Down, .position = at, .button = button, .time = time});
    }
    void Move(Vec2 to) { engine.input.Queue(PointerInput{.kind = Kind::Move, .position = to}); }
    void Release(Vec2 at, Seconds time = {}, MouseButton button = MouseButton::Left) {
        engine.input.Queue(PointerInput{.kind = Kind::Up, .position = at, .button = button, .time = time});
    }
    // The id tells fingers apart, so one finger keeps its id from Down through Move to Up.
    void Finger(Kind kind, int id, Vec2 at, Seconds time = {}) {
        engine.input.Queue(PointerInput{.kind = kind, .pointerId = id, .position = at, .time = time});
    }
    // The parameter's type is qualified because this function hides the type's name inside the
    // class. Writing Key::W in a test still works, since lookup before :: skips functions.
    void Key(soma::Key key, bool down) { engine.input.Queue(KeyInput{.key = key, .down = down}); }

    // A ball with a collider, as the model's parts have.
    SceneObject& AddBall(std::string name, Vec3 centre, float radius, SceneObject* parent = nullptr) {
        SceneObject& ball = engine.scene.Create(std::move(name), parent);
        ball.SetPosition(centre);
        // Mesh and collider are both centred on the object's own origin with the same radius, so a
        // ray hits the ball where it is drawn and both follow its position.
        ball.AddComponent<MeshRenderer>(Ball({}, radius, 8), Materials{std::make_shared<Material>("ivory", kWhite)});
        ball.AddComponent<SphereCollider>(Vec3(0), radius);
        return ball;
    }

    // Collects the gestures that the input raises.
    void Listen() {
        // There is one connection member, so a derived fixture that assigns another input's signal
        // to it collects from that input instead.
        listening = viewerInput.gesture.Connect([this](const InputFrame& frame) { gestures.push_back(frame); });
    }

    CameraTuningSettings tuning;
    MemorySettings settings;
    SelectionSet selection;
    PivotProvider pivots{engine.scene, {}};
    // Runs while the members are being initialised, so it may use only what exists by then, such
    // as the engine in the base. The members below depend on this order too.
    SceneObject& cameraObject = [this]() -> SceneObject& {
        SceneObject& made = engine.scene.Create("Viewer camera");
        made.SetPose(CameraRig::kStartPosition, LookRotation(CameraRig::kDefaultTarget - CameraRig::kStartPosition));
        made.AddComponent<Camera>();
        return made;
    }();
    Camera& camera = *cameraObject.GetComponent<Camera>();
    SceneObject& rigObject = engine.scene.Create("Viewer");
    // Gets the address of the fixture's tuning, so tests can work out expected amounts from the
    // same values.
    ViewerInput& viewerInput = rigObject.AddComponent<ViewerInput>(engine.input, &tuning);
    std::vector<InputFrame> gestures;
    Connection listening;
};

// The same with the rig on it.
struct RigFixture : ViewerFixture {
    CameraRig& MakeRig(const IPlatformProfile* profile = nullptr) {
        // Kept out of the constructor so that a fixture picks the profile and the moment.
        // Selecting calls it while its own members are initialised, when this base is already
        // complete.
        return rigObject.AddComponent<CameraRig>(
            CameraRigParts{viewerInput, tuning, settings, selection, engine.physics, &pivots, profile}, &camera);
    }
};

} // namespace soma
