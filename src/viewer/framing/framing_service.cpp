/*
 * Tries a structure's stored camera pose first and falls back to framing its renderer bounds or
 * flying to it. Focus and FocusGroupObject share TryStoredView, which moves the camera and then
 * brings the selection in line; Frame and FrameAll move the camera alone. The insets are kept here
 * as well as passed on, because FocusPointOf reads them to decide whether a stored pose goes out
 * with a pivot.
 */
#include "viewer/framing/framing_service.h"

#include "content/model/part_info.h"
#include "engine/render/renderers.h"
#include "services/vocabulary/layer_codes.h"
#include "viewer/camera/camera_rig.h"
#include "viewer/selection/selection_set.h"

namespace soma {

// Empty, rather than a box of zero size, when no renderer counts; FrameStep and FrameAll depend on
// telling the two apart.
std::optional<Bounds> FramingService::RendererBounds(SceneObject& part) {
    std::optional<Bounds> total;
    for (const Renderer* renderer : part.GetComponentsInChildren<Renderer>(Inactive::Include)) {
        const SceneObject& owner = renderer->Owner();
        if (renderer->IsEnabled() && owner.IsActiveInHierarchy() && !IsUnderGroupTag(owner))
            Encapsulate(total, renderer->WorldBounds());
    }
    return total;
}

bool FramingService::ListsGroupCategory(std::string_view categories) {
    const std::string_view group = LayerCodeText(LayerCode::Landmark);
    // Whole entries are compared, so a category that merely contains the group text does not
    // match.
    for (const auto entry : std::views::split(categories, ','))
        if (text::Trim(std::string_view(entry.begin(), entry.end())) == group)
            return true;
    return false;
}

void FramingService::FocusSelection() {
    if (SceneObject* group = set.GroupObject())
        Focus(group);
    else if (set.Selected().empty())
        FrameAll();
    else
        Focus(set.Selected().back().Get());
}

void FramingService::FocusGroupObject(SceneObject* part) {
    if (!part || part->IsDestroyed())
        return;
    if (!TryStoredView(*part, GroupHandling::Group))
        camera.FlyTo(part, kGroupFlightDuration);
}

void FramingService::Focus(SceneObject* part) {
    if (!part || part->IsDestroyed())
        return;
    // TryStoredView has already dealt with the selection when it succeeds, so nothing is left to
    // do.
    if (TryStoredView(*part, GroupHandling::Plain))
        return;
    SceneObject* const single[] = {part};
    FrameStep(single);
    // FocusSelection passes the group object or the last selected part, which are current by
    // definition, so focusing them never selects them again.
    if (!IsCurrent(part))
        SelectForFocus(*part, nullptr);
}

void FramingService::Frame(std::span<SceneObject* const> parts) {
    if (!parts.empty())
        FrameStep(parts);
}

void FramingService::FrameAll() {
    SceneObject* root = scene.Root();
    if (!root || root->IsDestroyed())
        return;
    if (const std::optional<Bounds> bounds = RendererBounds(*root))
        camera.FocusBounds(*bounds, false);
}

void FramingService::FrameStep(std::span<SceneObject* const> parts) {
    std::optional<Bounds> total;
    std::vector<SceneObject*> existing;
    for (SceneObject* part : parts) {
        if (!part || part->IsDestroyed())
            continue;
        existing.push_back(part);
        if (const std::optional<Bounds> bounds = RendererBounds(*part))
            Encapsulate(total, *bounds);
    }
    // Reached only when no part has bounds: in a mixed set the parts without renderers do not
    // widen the view.
    if (!total) {
        // Structures without geometry still have a place.
        for (const SceneObject* part : existing)
            Encapsulate(total, Bounds::FromCenter(part->Position(), Vec3(kBareSize)));
    }
    if (total)
        camera.FocusBounds(*total, false);
}

void FramingService::SetBottomInset(float bottom) {
    // Mirrors the 0 sent to the camera, so FocusPointOf decides by the same insets.
    leftInset = 0;
    bottomInset = CameraRig::SanitizeInset(bottom);
    camera.SetInsets(0, bottomInset);
}

void FramingService::SetInsets(float left, float bottom) {
    leftInset = CameraRig::SanitizeInset(left);
    bottomInset = CameraRig::SanitizeInset(bottom);
    camera.SetInsets(leftInset, bottomInset);
}

void FramingService::SetViewportInsets(float left, float bottom) {
    camera.SetViewportInsets(CameraRig::SanitizeInset(left), CameraRig::SanitizeInset(bottom));
}

// The record attached to the part wins over a catalogue lookup by object name; the result may be
// null.
const StructureRecord* FramingService::RecordOf(const SceneObject& part) const {
    if (const PartInfo* info = part.GetComponent<PartInfo>(); info && info->Record())
        return info->Record();
    return catalogue.Find(part.Name());
}

bool FramingService::IsCurrent(const SceneObject* part) const {
    if (set.GroupObject() == part)
        return true;
    const auto& selected = set.Selected();
    // Only the last selected part counts: with A and then B selected, focusing A selects it again.
    return !selected.empty() && selected.back().Get() == part;
}

// Returns false before touching the camera or the selection unless the record has both a position
// and a rotation, so callers can still run their fallback.
bool FramingService::TryStoredView(SceneObject& part, GroupHandling handling) {
    const StructureRecord* record = RecordOf(part);
    if (!record || !record->cameraPosition || !record->cameraRotation)
        return false;
    camera.SetView({.position = record->cameraPosition->ToVector(),
                    .rotation = record->cameraRotation->ToQuaternion(),
                    .pivot = FocusPointOf(part),
                    .immediate = false,
                    .durationFactor = kStoredViewDurationFactor,
                    .keepClear = RendererBounds(part)});
    // A group request compares with the group object alone; a plain one also accepts the last
    // selected part as current.
    if (handling == GroupHandling::Group) {
        if (set.GroupObject() != &part)
            selection.SelectPartInGroup(&part);
    } else if (!IsCurrent(&part)) {
        SelectForFocus(part, record);
    }
    return true;
}

std::optional<Vec3> FramingService::FocusPointOf(SceneObject& part) const {
    if (leftInset <= 0 && bottomInset <= 0)
        return std::nullopt;
    // A group object's renderers are left out of RendererBounds, so its position serves as the
    // point, as it does for a part without bounds.
    if (!IsGroupObject(part))
        if (const std::optional<Bounds> bounds = RendererBounds(part))
            return bounds->Center();
    return part.Position();
}

void FramingService::SelectForFocus(SceneObject& part, const StructureRecord* record) {
    if (IsGroupObject(part) || (record && ListsGroupCategory(record->categories)))
        selection.SelectPartInGroup(&part);
    else
        selection.SelectPart(&part);
}

} // namespace soma
