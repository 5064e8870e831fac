// The name of the pin that the mouse rests on.
#pragma once

#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/render/camera.h"
#include "engine/scene/component.h"
#include "services/localization/localization_service.h"

namespace soma {

namespace ui {
class Document;
class UiSystem;
} // namespace ui

// Names a pin as the interface names its buttons: once the mouse has rested on it for the interface's delay, in a
// tooltip below the pointer with the look of the screen beneath. It goes when the pointer leaves the pin, a button is
// held, or the interface lies over the pointer.
class PinTooltip final : public Component {
public:
    PinTooltip(const Input& input, const Physics& physics, Camera& camera, ui::UiSystem& ui,
               const ILocalizationService& localization)
        : input(input), physics(physics), camera(&camera), ui(ui), localization(localization) {}
    ~PinTooltip() override;

    // What the tooltip says; empty while none shows.
    const std::string& Shown() const { return shown; }

private:
    void OnUpdate() override;
    void OnDisable() override { Hide(); }
    bool MayPick(Vec2 pointer) const;
    // What the pin under the pointer follows from: the pointer and whether it may pick, the camera's view of the
    // window, and what the scene draws where. While none of it changes the pin found stays, but for a look again every
    // kRecheck for what moves only a collider.
    struct Sight {
        Vec2 pointer;
        bool picking;
        Mat4 view;
        float fieldOfView;
        glm::ivec2 window;
        std::uint64_t revision;

        bool operator==(const Sight&) const = default;
    };
    Sight SightNow() const;
    SceneObject* PinUnderPointer(const Sight& sight) const;
    void Show(const SceneObject& pin);
    void Hide();

    const Input& input;
    const Physics& physics;
    Handle<Camera> camera;
    ui::UiSystem& ui;
    const ILocalizationService& localization;
    Handle<SceneObject> resting;
    Seconds restingSince{};
    std::optional<Sight> lastSight;
    Seconds lookedAt{};
    ui::Document* document = nullptr;
    std::string shown;
};

} // namespace soma
