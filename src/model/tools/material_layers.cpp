#include "model/tools/material_layers.h"

namespace soma {

void MaterialLayers::Set(MeshRenderer& renderer, MaterialLayer layer, MaterialEdit edit) {
    auto [found, added] = entries.try_emplace(Handle(renderer));
    Entry& entry = found->second;
    if (added) {
        entry.renderer = renderer;
        entry.own = renderer.GetMaterials();
    }
    entry.edits[layer] = std::move(edit);
    Show(entry);
}

void MaterialLayers::Remove(MeshRenderer& renderer, MaterialLayer layer) {
    const auto found = entries.find(Handle(renderer));
    if (found == entries.end() || !found->second.edits.erase(layer))
        return;
    if (found->second.edits.empty()) {
        renderer.SetMaterials(std::move(found->second.own));
        entries.erase(found);
        return;
    }
    Show(found->second);
}

bool MaterialLayers::Has(const MeshRenderer& renderer, MaterialLayer layer) const {
    const auto found = entries.find(Handle(const_cast<MeshRenderer&>(renderer)));
    return found != entries.end() && found->second.edits.contains(layer);
}

Materials MaterialLayers::Below(const MeshRenderer& renderer, MaterialLayer layer) const {
    const auto found = entries.find(Handle(const_cast<MeshRenderer&>(renderer)));
    if (found == entries.end())
        return renderer.GetMaterials();
    Materials materials = found->second.own;
    for (const auto& [each, edit] : found->second.edits)
        if (each < layer)
            materials = edit(materials);
    return materials;
}

std::vector<MeshRenderer*> MaterialLayers::RenderersOf(MaterialLayer layer) const {
    std::vector<MeshRenderer*> renderers;
    for (const auto& [handle, entry] : entries)
        if (MeshRenderer* renderer = handle.Get(); renderer && entry.edits.contains(layer))
            renderers.push_back(renderer);
    return renderers;
}

void MaterialLayers::Show(Entry& entry) {
    // Forgetting destroyed renderers here keeps the map from growing with models that come and go.
    std::erase_if(entries, [&](const auto& item) { return !item.first && &item.second != &entry; });
    Materials materials = entry.own;
    for (const auto& [layer, edit] : entry.edits)
        materials = edit(materials);
    entry.renderer->SetMaterials(std::move(materials));
}

std::shared_ptr<Material> CopyMaterial(const Material& material, std::optional<Color> color,
                                       std::optional<Blending> blending) {
    return std::make_shared<Material>(material.name, color.value_or(material.GetColor()),
                                      blending.value_or(material.blending), material.shading);
}

} // namespace soma
