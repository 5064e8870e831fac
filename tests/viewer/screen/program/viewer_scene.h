// The viewer in the whole program worked at points of its window: taps where a point of the body shows or where
// nothing is, keys held down, and the pictures of each state under build/screens/scene/.
#pragma once

#include "engine/physics/colliders.h"
#include "tests/viewer/screen/program/viewer_program.h"
#include "viewer/camera/camera_controller.h"

namespace soma {

struct ViewerScene : ViewerProgram {
    using ViewerProgram::ViewerProgram;

    void HoldKey(Key key, Seconds duration) {
        GetEngine().input.Queue(KeyInput{.key = key, .down = true});
        Frames().RunFor(duration);
        GetEngine().input.Queue(KeyInput{.key = key, .down = false});
        Frames().RunFrames(2);
    }
    // A point of the window over neither a control nor any collider of the scene, searched on a coarse grid.
    std::optional<Vec2> EmptySpot() {
        const Vec2 size(GetEngine().window.PixelSize());
        for (float y = 0.3f; y < 0.8f; y += 0.05f)
            for (float x = 0.45f; x < 0.9f; x += 0.05f) {
                const Vec2 at = size * Vec2(x, y);
                const Ray ray = Get<Camera>().ScreenPointToRay({at.x, size.y - at.y});
                if (!GetEngine().ui.ElementAt(at) && !GetEngine().physics.Raycast(ray))
                    return at;
            }
        return std::nullopt;
    }
    void TapEmptySpace() {
        const std::optional<Vec2> spot = EmptySpot();
        ASSERT_TRUE(spot) << "some of the window shows neither the body nor a control";
        TapAt(*spot);
    }
    // Lets the camera's easing come to rest.
    void Settle() { Frames().RunFor(2s); }
    const Materials& MaterialsOf(std::string_view name) {
        static const Materials none;
        const SceneObject* part = Part(name);
        const MeshRenderer* renderer = part ? part->GetComponent<MeshRenderer>() : nullptr;
        return renderer ? renderer->GetMaterials() : none;
    }
    void Photograph(std::string_view name) { Ui().SaveScreenshot(fmt::format("scene/{}", name)); }

    ICameraController& CameraRig() { return Get<ICameraController>(); }
    float CameraDistance() { return glm::distance(CameraRig().CameraPosition(), CameraRig().Target()); }
    Vec3 CameraForward() { return CameraRig().CameraRotation() * kForward; }
};

} // namespace soma
