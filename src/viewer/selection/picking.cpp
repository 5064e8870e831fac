/*
 * Carries a tap from the gesture stream to the first handler that accepts what the ray hit.
 * PartPicker casts the ray and reports a hit or a miss; PickDispatcher, as the receiver, drops the
 * report while picking is switched off, else walks its handlers or clears the selection. The
 * handlers then act on the selection, the pins or the tap-to-hide mode.
 */
#include "viewer/selection/picking.h"

#include "content/model/part_info.h"
#include "services/vocabulary/layer_codes.h"

namespace soma {

void PartPicker::OnEnable() {
    listening = input.gesture.Connect([this](const InputFrame& frame) {
        if (!frame.tapped || !camera)
            return;
        // Triggers count: a pin is reached only through the sphere at its head.
        if (const std::optional<RayHit> hit = physics.Raycast(camera->ScreenPointToRay(frame.tapPoint), Triggers::Hit))
            receiver.OnPicked(hit->collider->Owner());
        else
            receiver.OnPickedNothing();
    });
}

void PickDispatcher::OnPicked(SceneObject& part) {
    if (!picking.Enabled() || part.IsDestroyed())
        return;
    // Order decides: a landmark structure with a record satisfies both handlers here, so the
    // category one must come first or its group selection would not run.
    for (IPickHandler* handler : handlers) {
        if (handler->CanHandle(part)) {
            handler->Handle(part);
            return;
        }
    }
    log.Warning("{}{}", kUnhandledPrefix, part.Name());
}

void PickDispatcher::OnPickedNothing() {
    if (picking.Enabled())
        selection.ClearSelection();
}

bool CategoryPickHandler::CanHandle(const SceneObject& part) const {
    const PartInfo* info = part.GetComponent<PartInfo>();
    if (!info || !info->Record())
        return false;
    // The entries as they stand: no trimming, and case counts.
    const std::string_view group = LayerCodeText(LayerCode::Landmark);
    // With L as the code's text, "A,L" splits into "A" and "L" and matches, while "A, L" yields "
    // L" and does not.
    for (const auto entry : std::views::split(info->Categories(), ','))
        if (std::string_view(entry.begin(), entry.end()) == group)
            return true;
    return false;
}

void CategoryPickHandler::Handle(SceneObject& part) {
    selection.SelectPartInGroup(&part);
    labels.FocusPin(part.Name());
}

bool PartInfoPickHandler::CanHandle(const SceneObject& part) const {
    return part.GetComponent<PartInfo>() != nullptr;
}

void PartInfoPickHandler::Handle(SceneObject& part) {
    if (!tapToHide.TryHide(&part))
        selection.SelectPart(&part);
}

} // namespace soma
