/*
 * Keeps a two-way record of which objects were shown for which structure, so that hiding one
 * structure's relatives leaves alone what another still needs. A reveal asks the rules for names,
 * has the loader add them, then searches the model's tree for objects to activate and enters each
 * pair in both maps. Concealing reads the same maps and deactivates what no other structure holds.
 * The two maps must change together.
 */
#include "viewer/selection/related_parts_visibility.h"

#include "content/model/part_info.h"
#include "engine/text/text.h"

namespace soma {

RelatedPartsVisibility::RelatedPartsVisibility(ISelectionSet& selection, IRelatedStructureRuleSelector& rules,
                                               IModelLoader& loader, IModelScene& scene, ILayerVariantService* variants)
    : selection(selection), rules(rules), loader(loader), scene(scene) {
    if (variants)
        variantChanges = variants->availabilityChanged.Connect([this](bool, bool) { Forget(); });
}

// For a part recorded as "Rib (l)", "Lung (r)" is dropped while "Lung (l)" and the unmarked
// "Sternum" stay. The marker search is case-sensitive, and a part without a record keeps the whole
// list.
std::vector<std::string> RelatedPartsVisibility::RelatedNames(const SceneObject& part) {
    std::vector<std::string> names = rules.Select(part).GetRelated(part);
    const PartInfo* info = part.GetComponent<PartInfo>();
    if (!info || !info->Record())
        return names;
    const std::string& own = info->Record()->name;
    const auto dropping = [&](std::string_view marker) {
        std::erase_if(names, [&](const std::string& name) { return name.find(marker) != std::string::npos; });
    };
    if (own.find(kLeftMarker) != std::string::npos)
        dropping(kRightMarker);
    else if (own.find(kRightMarker) != std::string::npos)
        dropping(kLeftMarker);
    return names;
}

bool RelatedPartsVisibility::CanReveal(SceneObject* part) {
    if (!part || part->IsDestroyed() || RelatedNames(*part).empty())
        return false;
    const auto found = revealed.find(part);
    if (found == revealed.end())
        return true;
    // One revealed object that is gone or hidden, be it through an inactive ancestor, is enough to
    // allow another reveal.
    return std::ranges::any_of(
        found->second, [](const Handle<SceneObject>& object) { return !object || !object->IsActiveInHierarchy(); });
}

SceneObject* RelatedPartsVisibility::FirstSelected() const {
    const auto& selected = selection.Selected();
    return selected.empty() ? nullptr : selected.front().Get();
}

bool RelatedPartsVisibility::IsRevealedForSelection() const {
    const auto found = revealed.find(FirstSelected());
    if (!FirstSelected() || found == revealed.end())
        return false;
    return std::ranges::any_of(
        found->second, [](const Handle<SceneObject>& object) { return object && object->IsActiveInHierarchy(); });
}

Task<> RelatedPartsVisibility::RevealAsync(Handle<SceneObject> part, CancellationToken token) {
    if (!CanReveal(part.Get()))
        co_return;
    const std::vector<std::string> names = RelatedNames(*part);
    co_await loader.AddKeysAsync(names, nullptr, token);
    token.ThrowIfCancelled();
    SceneObject* root = scene.Root();
    if (!root || root->IsDestroyed())
        throw std::runtime_error("The model has no root to reveal related structures in");
    // The part may have been destroyed during the load, which is why it is held as a handle and
    // tested again before it becomes a map key.
    if (!part)
        co_return;
    // Inactive objects must be included, since those are the ones to switch on. A related name
    // matches anywhere in the object's name, ignoring case.
    for (SceneObject* candidate : root->Subtree(Inactive::Include)) {
        const bool related = std::ranges::any_of(
            names, [&](const std::string& name) { return text::ContainsIgnoreCase(candidate->Name(), name); });
        if (!related)
            continue;
        if (!candidate->IsActiveSelf())
            candidate->SetActive(true);
        revealed[part].insert(candidate);
        holders[candidate].insert(part);
    }
}

Task<> RelatedPartsVisibility::ConcealForSelectionAsync(CancellationToken) {
    Conceal(FirstSelected());
    return CompletedTask();
}

Task<> RelatedPartsVisibility::ConcealAsync(Handle<SceneObject> part, CancellationToken) {
    Conceal(part.Get());
    return CompletedTask();
}

void RelatedPartsVisibility::Conceal(SceneObject* part) {
    const auto found = part ? revealed.find(part) : revealed.end();
    if (found == revealed.end())
        return;
    for (const Handle<SceneObject>& object : found->second) {
        const auto held = holders.find(object);
        if (held != holders.end()) {
            // If A and B both revealed X, concealing A leaves B as holder and X stays shown;
            // concealing B then empties the set and X is hidden.
            held->second.erase(part);
            if (!held->second.empty())
                continue;
            holders.erase(held);
        }
        if (object && object->IsActiveSelf())
            object->SetActive(false);
    }
    revealed.erase(found);
}

// Drops the bookkeeping only; no object is shown or hidden.
void RelatedPartsVisibility::Forget() {
    revealed.clear();
    holders.clear();
}

} // namespace soma
