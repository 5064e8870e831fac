/*
 * Keeps two sorted sets of what should be shown, dimmed and overlaid parts, beside two of what the
 * renderers were last given. The public calls edit only the first pair and then call Changed,
 * which leaves the work to the frame or, without a loop, does it at once. ApplyChanges compares
 * the pairs and has Show rebuild the highlight layer of the parts that differ. The sets must stay
 * sorted, since lookups, insertions and comparisons rely on it.
 */
#include "model/tools/material_highlighter.h"

#include "engine/core/main_loop.h"
#include "model/tools/part_set_tool.h"

#include <algorithm>

namespace soma {

namespace {

bool Contains(const std::vector<Handle<SceneObject>>& set, const Handle<SceneObject>& part) {
    return std::ranges::binary_search(set, part);
}

void Insert(std::vector<Handle<SceneObject>>& set, Handle<SceneObject> part) {
    if (const auto at = std::ranges::lower_bound(set, part); at == set.end() || *at != part)
        set.insert(at, std::move(part));
}

bool Erase(std::vector<Handle<SceneObject>>& set, const Handle<SceneObject>& part) {
    const auto at = std::ranges::lower_bound(set, part);
    if (at == set.end() || *at != part)
        return false;
    set.erase(at);
    return true;
}

// The parts in one of the two sets and not in the other, added in order to those already found.
void AddDifference(const std::vector<Handle<SceneObject>>& left, const std::vector<Handle<SceneObject>>& right,
                   std::vector<Handle<SceneObject>>& found) {
    // With left {1, 2, 3} and right {2, 3, 4} this finds {1, 4}. The union below keeps a part that
    // differs in both pairs from being listed twice.
    std::vector<Handle<SceneObject>> difference;
    std::ranges::set_symmetric_difference(left, right, std::back_inserter(difference));
    std::vector<Handle<SceneObject>> merged;
    merged.reserve(found.size() + difference.size());
    std::ranges::set_union(found, difference, std::back_inserter(merged));
    found = std::move(merged);
}

} // namespace

MaterialHighlighter::MaterialHighlighter(ISelectionSet& selection, IUserSettings& settings, IModelScene& scene,
                                         MaterialLayers& layers, const ToolMaterials& materials,
                                         const IMaterialRegistry* registry)
    : selection(selection), settings(settings), scene(scene), layers(layers), materials(materials), registry(registry) {
    // After the user interface's pass, whose clicks may select, and before the picture.
    if (MainLoop* loop = MainLoop::Find())
        frame = loop->On(FramePhase::Ui, [this] { ApplyChanges(); });
    // The sets stay the same when the theme changes, so a comparison alone would find nothing to
    // redo; restyle forces it.
    connections += settings.OnChanged(&UserSettingsData::theme, [this] {
        restyle = true;
        Changed();
    });
    connections += settings.OnChanged(&UserSettingsData::modelWideHighlight, [this] {
        std::vector<SceneObject*> parts;
        for (const Handle<SceneObject>& part : this->selection.Selected())
            if (part)
                parts.push_back(part.Get());
        HighlightAll(parts);
        restyle = true;
        Changed();
    });
}

// The layers hold functions that capture this object, so they have to come off before it dies.
// ClearHighlight may only mark the change for the frame, hence the direct ApplyChanges; the
// MaterialLayers must still be alive here.
MaterialHighlighter::~MaterialHighlighter() {
    ClearHighlight();
    ApplyChanges();
}

void MaterialHighlighter::Highlight(SceneObject* part) {
    if (!part)
        return;
    // The dim style replaces what was asked for before; the overlay style adds the part to it.
    if (DimStyle()) {
        SceneObject* const kept[] = {part};
        overlaid.clear();
        dimmed = AllBut(kept);
        Changed();
    } else {
        Overlay(*part);
    }
}

bool MaterialHighlighter::Unhighlight(SceneObject* part) {
    if (!part)
        return false;
    const Handle<SceneObject> handle(part);
    Erase(dimmed, handle);
    const bool wasOverlaid = Erase(overlaid, handle);
    Changed();
    return wasOverlaid;
}

bool MaterialHighlighter::IsHighlighted(const SceneObject* part) const {
    if (!part)
        return false;
    const Handle<SceneObject> handle(const_cast<SceneObject*>(part));
    // Reads the asked-for sets, so the answer holds before the renderers follow. Without the test
    // for empty, every part would count as highlighted when nothing is dimmed.
    return Contains(overlaid, handle) || (!dimmed.empty() && !Contains(dimmed, handle));
}

void MaterialHighlighter::HighlightAll(std::span<SceneObject* const> parts) {
    dimmed.clear();
    overlaid.clear();
    if (!parts.empty()) {
        if (DimStyle()) {
            dimmed = AllBut(parts);
        } else {
            for (SceneObject* part : parts)
                if (part)
                    Overlay(*part);
        }
    }
    Changed();
}

void MaterialHighlighter::ClearHighlight() {
    dimmed.clear();
    overlaid.clear();
    Changed();
}

void MaterialHighlighter::DimAllExcept(std::span<SceneObject* const> parts) {
    overlaid.clear();
    // An empty span dims nothing; AllBut without exceptions would return every eligible part.
    dimmed = parts.empty() ? PartSet() : AllBut(parts);
    Changed();
}

MaterialHighlighter::PartSet MaterialHighlighter::AllBut(std::span<SceneObject* const> parts) const {
    PartSet found;
    const std::vector<SceneObject*>& children = scene.ChildObjects();
    // Only an active part can be under x-ray here, so without any, no part's components are searched for the mark.
    const bool anyXRayed = !children.empty() && XRayTool::AnyXRayed(children.front()->GetScene());
    for (SceneObject* part : children)
        if (part->IsActiveInHierarchy() && std::ranges::find(parts, part) == parts.end() &&
            !(anyXRayed && XRayTool::IsXRayed(*part)) && part->GetComponent<MeshRenderer>())
            found.emplace_back(part);
    // The model's children stand in the order they were made, which is nearly always that of their handles.
    if (!std::ranges::is_sorted(found))
        std::ranges::sort(found);
    return found;
}

void MaterialHighlighter::Overlay(SceneObject& part) {
    if (part.GetComponent<MeshRenderer>()) {
        Insert(overlaid, Handle(part));
        Changed();
    }
}

void MaterialHighlighter::Changed() {
    pending = true;
    if (!frame)
        ApplyChanges();
}

void MaterialHighlighter::ApplyChanges() {
    if (!std::exchange(pending, false))
        return;
    PartSet changed;
    if (std::exchange(restyle, false)) {
        // Takes all four sets, because a part that stays dimmed has to be laid again and one that
        // just left a set has to lose its layer.
        for (const PartSet* set : {&dimmed, &overlaid, &shownDimmed, &shownOverlaid}) {
            PartSet merged;
            std::ranges::set_union(changed, *set, std::back_inserter(merged));
            changed = std::move(merged);
        }
    } else {
        // If B replaces an overlaid A within the frame, the difference is {A, B}; if A is cleared
        // and asked for again, it is empty and no renderer is touched.
        AddDifference(dimmed, shownDimmed, changed);
        AddDifference(overlaid, shownOverlaid, changed);
    }
    // Destroyed parts have taken their renderers with them.
    std::erase_if(dimmed, [](const Handle<SceneObject>& part) { return !part; });
    std::erase_if(overlaid, [](const Handle<SceneObject>& part) { return !part; });
    shownDimmed = dimmed;
    shownOverlaid = overlaid;
    for (const Handle<SceneObject>& part : changed)
        if (part)
            Show(*part);
}

void MaterialHighlighter::Show(SceneObject& part) {
    MeshRenderer* renderer = part.GetComponent<MeshRenderer>();
    if (!renderer)
        return;
    const Handle<SceneObject> handle(part);
    const bool isDimmed = Contains(dimmed, handle);
    const bool isOverlaid = Contains(overlaid, handle);
    if (!isDimmed && !isOverlaid) {
        layers.Remove(*renderer, MaterialLayer::Highlight);
        return;
    }
    // The function builds on the materials it is given from below. It holds copies of the name and
    // the flags, so its result does not depend on later edits to the sets.
    layers.Set(*renderer, MaterialLayer::Highlight,
               [this, name = part.Name(), isDimmed, isOverlaid, overlay = materials.overlay](const Materials& below) {
                   Materials result = isDimmed ? DimArray(name, below) : below;
                   // A part is in both sets when an overlay is asked for after DimAllExcept. The
                   // overlay then follows the dim, and is not added again if it is already there.
                   if (isOverlaid && std::ranges::find(result, overlay) == result.end())
                       result.push_back(overlay);
                   return result;
               });
}

Materials MaterialHighlighter::DimArray(const std::string& name, const Materials& below) const {
    const Theme theme = NormalizeModeSetting(settings.Values().theme);
    std::shared_ptr<Material> dim = registry ? registry->GetMaterial(name, theme) : nullptr;
    if (!dim)
        dim = materials.DimFor(theme);
    // Given [a, b], the result is [tinted copy of a, b, dim], with white when no tint is found. An
    // empty list or a null first entry skips the tint and still gets the dim.
    Materials result = below;
    if (!result.empty() && result.front()) {
        const std::shared_ptr<Material> tint = registry ? registry->GetFlaggedMaterial(name, theme) : nullptr;
        result.front() = CopyMaterial(*result.front(), tint ? tint->GetColor() : kWhite);
    }
    result.push_back(dim);
    return result;
}

} // namespace soma
