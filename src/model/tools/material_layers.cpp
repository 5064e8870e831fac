#include "model/tools/material_layers.h"

namespace soma {

void MaterialLayers::Set(MeshRenderer& renderer, MaterialLayer layer, MaterialEdit edit) {
    auto [found, added] = entries.try_emplace(Handle(renderer));
    Entry& entry = found->second;
    if (added) {
        entry.renderer = renderer;
        entry.own = renderer.GetMaterials();
        // Forgetting destroyed renderers keeps the map from growing with models that come and go. Sweeping only once
        // it has doubled since the last sweep keeps a tool that changes every part of the model linear in their number.
        if (entries.size() >= 2 * sizeAfterSweep) {
            std::erase_if(entries, [&](const auto& item) { return !item.first && &item.second != &entry; });
            sizeAfterSweep = entries.size();
        }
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

void MaterialLayers::Show(Entry& entry) {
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
