#pragma once

#include "engine/core/color.h"
#include "engine/scene/scene.h"

namespace soma {

// A perspective camera that looks along its object's +Z. The oldest enabled one is drawn. Screen points are pixels from
// the bottom left of the window, viewport points shares of the camera's rectangle; the z of either is the depth.
class Camera final : public Component {
public:
    static constexpr float kNearestDepth = 0.005f;

    // Vertical, in degrees.
    float FieldOfView() const { return fieldOfView; }
    void SetFieldOfView(float degrees);
    Color ClearColor() const { return clearColor; }
    void SetClearColor(Color color);
    // In shares of the window.
    Rect ViewportRect() const { return viewport; }
    void SetViewportRect(Rect rect);

    Rect PixelRect() const;
    float Aspect() const;

    Vec3 WorldToViewportPoint(Vec3 point) const;
    Vec3 ViewportToWorldPoint(Vec3 point) const;
    Vec3 WorldToScreenPoint(Vec3 point) const;
    Vec3 ScreenToWorldPoint(Vec3 point) const;
    Ray ScreenPointToRay(Vec2 point) const;

    // What the camera sees from where it stands, worked out once to be asked of many boxes, on any thread.
    struct Sight {
        Vec3 position, forward;
        // Of the four sides of the view, the normals that point inwards.
        std::array<Vec3, 4> inwards;
        // Of one pixel at a depth of 1.
        float pixelSize;

        bool IsInFrustum(const Bounds& bounds) const;
        Vec2 DepthRange(const Bounds& bounds) const;
        float PixelSizeAt(float depth) const { return pixelSize * depth; }
    };
    Sight Seen() const;

    // False only for a box that lies wholly outside what the camera sees.
    bool IsInFrustum(const Bounds& bounds) const { return Seen().IsInFrustum(bounds); }
    // The least and the greatest depth of the box.
    Vec2 DepthRange(const Bounds& bounds) const { return Seen().DepthRange(bounds); }
    // How much of the world one pixel covers at this depth.
    float PixelSizeAt(float depth) const { return Seen().PixelSizeAt(depth); }

    Mat4 ViewMatrix() const;

    // Whether what drives the camera has it on its way: it moves in the frames to come even where it stands in this
    // one, as at the start of a flight, so that the picture of a change may be drawn as a moving one at once.
    bool InMotion() const { return inMotion; }
    void SetInMotion(bool value) { inMotion = value; }

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnMoved() override;

    // Half the width and height of the view at a depth of 1.
    Vec2 Spread() const;

    float fieldOfView = 60;
    Color clearColor = kBlack;
    Rect viewport{0, 0, 1, 1};
    bool inMotion = false;
};

} // namespace soma
