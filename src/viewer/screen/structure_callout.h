// The callout: a small card of three lines beside the selected structure, shown in full-view mode in place of the
// information sheet. It follows the structure and the camera every frame, sits to the right of the structure or to
// its left when the structure lies in the right part of the view, and keeps about the same size on the screen at any
// zoom. The card is an element of the viewer's document; its place is worked out in the world and then projected.
// Main thread only.
#pragma once

#include "engine/core/color.h"
#include "engine/core/geometry.h"
#include "engine/scene/scene_object.h"

#include <optional>
#include <string>

namespace soma {

class Camera;

namespace ui {
class Element;
class Label;
} // namespace ui

// Where the callout goes, in the world, for a camera and the bounds of the structure it follows.
struct CalloutPlacement {
    Vec3 anchor{};
    // +1 to the right of the anchor, -1 to the left.
    int side = 1;
    // World units per unit of the card.
    float scale = 0;
};

class StructureCallout {
public:
    static constexpr float kLandscapeWidth = 259;
    static constexpr float kPortraitWidth = 194.25f;
    static constexpr float kHeight = 220;
    static constexpr float kSideThreshold = 0.58f;
    static constexpr float kScalePerDistance = 0.00055f;
    static constexpr float kMinimumScale = 0.001f;
    static constexpr float kMaximumScale = 0.007f;
    static constexpr float kExtentFloor = 0.02f;
    static constexpr float kFallbackSize = 0.08f;
    static constexpr std::string_view kElementName = "structure-callout";

    // The part of an identifier after its first '_', trimmed; the whole identifier when there is none.
    static std::string ShortStructureName(std::string_view identifier);
    // Line breaks become spaces and runs of spaces one space, trimmed.
    static std::string FlattenText(std::string_view text);
    // The box of the target's active renderers, or a small box at its position.
    static std::optional<Bounds> TryGetStructureBounds(const SceneObject* target);
    static CalloutPlacement Place(const Camera& camera, const Bounds& bounds);
    static float WidthFor(bool landscapeOrSquare) { return landscapeOrSquare ? kLandscapeWidth : kPortraitWidth; }

    // Finds or makes the card under the host; nothing until then.
    void Attach(ui::Element& host);
    void SetContent(std::string title, std::string subtitle, std::string body, Handle<SceneObject> target);
    void ClearTarget() { target = {}; }
    const Handle<SceneObject>& Target() const { return target; }
    void SetActive(bool active);
    bool IsActive() const { return active; }
    void SetWidth(float width);
    // Moves the card to the target; hides it when there is no camera, no target or nothing to place it by, or when
    // the target is behind the camera. The window's size is in physical pixels.
    void PlaceOnScreen(const Camera* camera, Vec2 windowPixels, float scale);

    const std::string& Title() const { return title; }
    const std::string& Body() const { return body; }
    ui::Element* Card() const;

private:
    void Write();

    Handle<ui::Element> card;
    Handle<ui::Label> titleLabel;
    Handle<ui::Label> subtitleLabel;
    Handle<ui::Label> bodyLabel;
    Handle<SceneObject> target;
    std::string title;
    std::string subtitle;
    std::string body;
    float width = kLandscapeWidth;
    bool active = false;
    std::optional<CalloutPlacement> placement;
};

} // namespace soma
