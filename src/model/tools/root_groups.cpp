/*
 * Finds the model root by its name on each call and works on its direct children: one class picks
 * the bones among them, the other switches them on and off. Without a root they change nothing and
 * return nothing. The part_info functions start from the PartInfo component instead, and the bone
 * lookup reads a child's categories through RecordOf.
 */
#include "model/tools/root_groups.h"

#include "content/model/part_info.h"
#include "content/model/part_state_history.h"
#include "model/tools/part_highlighter.h"
#include "services/vocabulary/layer_codes.h"

#include <set>

namespace soma {

std::vector<SceneObject*> NamedRootLookup::GetParts() const {
    std::vector<SceneObject*> parts;
    if (const SceneObject* root = scene.Find(kModelRootName))
        for (SceneObject* child : root->Children())
            if (const StructureRecord* record = part_info::RecordOf(child);
                record && IsLayer(record->categories, LayerCode::Bone))
                parts.push_back(child);
    return parts;
}

void RootGroupToggles::ShowOnly(std::span<SceneObject* const> parts) {
    const SceneObject* root = scene.Find(kModelRootName);
    if (!root)
        return;
    // A set of addresses makes the test of each child one lookup. A part given twice, or one that
    // is no child of the root, has no effect, and an empty span hides every child.
    const std::set<const SceneObject*> shown(parts.begin(), parts.end());
    for (SceneObject* child : root->Children())
        child->SetActive(shown.contains(child));
    highlighter.ClearHighlight();
}

void RootGroupToggles::ShowAll() {
    if (const SceneObject* root = scene.Find(kModelRootName))
        for (SceneObject* child : root->Children())
            child->SetActive(true);
}

namespace part_info {

std::vector<SceneObject*> AllActiveParts(const Scene& scene) {
    std::vector<SceneObject*> parts;
    for (PartInfo* info : scene.FindComponents<PartInfo>())
        parts.push_back(&info->Owner());
    return parts;
}

// The check for a destroyed object goes before GetComponent, so neither a null nor a destroyed
// object is asked for its component.
const StructureRecord* RecordOf(const SceneObject* object) {
    const PartInfo* info = object && !object->IsDestroyed() ? object->GetComponent<PartInfo>() : nullptr;
    return info ? info->Record() : nullptr;
}

} // namespace part_info

} // namespace soma
