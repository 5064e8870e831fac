/*
 * Answers questions about the scene's parts by reading it afresh on each call, with nothing
 * cached.
 */
#include "study/quiz/part_info_provider.h"

namespace soma {

const StructureRecord* ScenePartInfo::GetInfo(const SceneObject* part) const {
    const PartInfo* info = part ? part->GetComponent<PartInfo>() : nullptr;
    // Null stands alike for no part and for a part without the component.
    return info ? info->Record() : nullptr;
}

std::vector<SceneObject*> ScenePartInfo::AllParts() const {
    std::vector<SceneObject*> parts;
    for (const PartInfo* info : scene.FindComponents<PartInfo>())
        if (info->IsEnabled())
            parts.push_back(&info->Owner());
    return parts;
}

std::vector<SceneObject*> ScenePartInfo::SceneObjects() const {
    std::vector<SceneObject*> objects;
    for (SceneObject* root : scene.Roots())
        for (SceneObject* object : root->Subtree())
            objects.push_back(object);
    return objects;
}

} // namespace soma
