#include "model/pins/pin_tooltip.h"

#include "content/model/part_info.h"
#include "engine/render/render_world.h"
#include "engine/ui/button.h"
#include "engine/ui/document.h"
#include "engine/ui/ui_system.h"
#include "model/pins/pin_marker.h"

#include <fmt/format.h>

namespace soma {

namespace {

// Above the screens, below the interface's own tooltip.
constexpr int kTooltipOrder = std::numeric_limits<int>::max() - 1;
constexpr Seconds kRecheck = 250ms;

} // namespace

PinTooltip::~PinTooltip() {
    Hide();
}

bool PinTooltip::MayPick(Vec2 pointer) const {
    // A button let go of on this frame ended a tap or a drag, which is waited out as a held one is: the tap's frame
    // has a selection to show, and the rest on a pin counts from the next one.
    constexpr std::array kButtons{MouseButton::Left, MouseButton::Right, MouseButton::Middle};
    return camera && !input.IsOverUi(pointer) && std::ranges::none_of(kButtons, [&](MouseButton button) {
               return input.IsHeld(button) || input.WasReleased(button);
           });
}

PinTooltip::Sight PinTooltip::SightNow() const {
    const Vec2 pointer = input.MousePosition();
    return {pointer,
            MayPick(pointer),
            camera ? camera->ViewMatrix() : Mat4(1),
            camera ? camera->FieldOfView() : 0,
            ui.Window().PixelSize(),
            GetScene().Shared<RenderWorld>().revision};
}

SceneObject* PinTooltip::PinUnderPointer(const Sight& sight) const {
    if (!sight.picking)
        return nullptr;
    // The trigger sphere at a pin's head is what a tap reaches too.
    const std::optional<RayHit> hit = physics.Raycast(camera->ScreenPointToRay(sight.pointer));
    if (!hit)
        return nullptr;
    for (SceneObject* object = &hit->collider->Owner(); object; object = object->Parent())
        if (object->GetComponent<AnnotationPin>())
            return object;
    return nullptr;
}

void PinTooltip::OnUpdate() {
    // A ray meets every collider of the scene, which while the mouse rests would be once a frame for the same answer.
    const Sight sight = SightNow();
    const bool again = sight != lastSight || ui.Now() - lookedAt >= kRecheck;
    if (again) {
        lastSight = sight;
        lookedAt = ui.Now();
    }
    SceneObject* pin = again ? PinUnderPointer(sight) : resting.Get();
    if (pin != resting.Get()) {
        Hide();
        resting = pin;
        restingSince = ui.Now();
        return;
    }
    if (pin && !document && ui.Now() - restingSince >= ui::UiSystem::kTooltipDelay)
        Show(*pin);
}

void PinTooltip::Show(const SceneObject& pin) {
    // A pin without a record of its own that stands under its structure, as a hotspot does, is named by that
    // structure's record: its own name is only the structure's key.
    const PartInfo* info = pin.GetComponent<PartInfo>();
    if (!info && pin.Parent())
        info = pin.Parent()->GetComponent<PartInfo>();
    shown = info && info->Record() ? info->Record()->names.In(localization.CurrentLanguage()) : pin.Name();
    const std::vector<ui::Document*> documents = ui.Documents();
    const auto beneath = std::ranges::find_if(documents.rbegin(), documents.rend(), [](const ui::Document* each) {
        return each->IsVisible() && !each->StyleSheets().empty();
    });
    ui::Document& layer = ui.Create("pin-tooltip", kTooltipOrder);
    document = &layer;
    if (beneath != documents.rend()) {
        for (const auto& sheet : (*beneath)->StyleSheets())
            layer.AddStyleSheet(sheet);
        for (const std::string& name : (*beneath)->Root().Classes())
            layer.Root().AddClass(name);
    }
    layer.Root().SetPicking(ui::PickingMode::Ignore);
    ui::Tooltip& tip = layer.Root().Add<ui::Tooltip>();
    tip.SetText(shown);
    // Below the pointer, as the interface's own tooltips sit below their elements.
    const Vec2 pointer = input.MousePosition();
    const float top = static_cast<float>(ui.Window().PixelSize().y) - pointer.y;
    tip.SetInlineStyle("position", "absolute");
    tip.SetInlineStyle("left", fmt::format("{}px", pointer.x / ui.Scale()));
    tip.SetInlineStyle("top", fmt::format("{}px", top / ui.Scale() + 20));
    tip.SetInlineStyle("translate", "-50% 0");
}

void PinTooltip::Hide() {
    shown.clear();
    if (ui::Document* layer = std::exchange(document, nullptr))
        ui.Close(*layer);
}

} // namespace soma
