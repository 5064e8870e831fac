// The one place where the tools change the materials of a part, so that each can undo its own change in any order.
#pragma once

#include "engine/render/renderers.h"

#include <functional>

namespace soma {

// The tools' changes, in the order in which they are laid over a part's own materials: the colours of the colour
// tool, then the highlight, then x-ray.
enum class MaterialLayer { Colour, Highlight, XRay };

// Turns the materials below a layer into those the layer shows. It may be called again whenever a layer below it
// changes, so it must give the same answer for the same materials.
using MaterialEdit = std::function<Materials(const Materials&)>;

// Keeps, for every renderer that some tool changed, the materials it had before any tool did, and shows them with
// every layer that is on laid over them. When the last layer goes, the renderer gets exactly its own array back.
// Main thread only.
class MaterialLayers {
public:
    // Replaces the layer's edit of this renderer.
    void Set(MeshRenderer& renderer, MaterialLayer layer, MaterialEdit edit);
    void Remove(MeshRenderer& renderer, MaterialLayer layer);
    // The renderers whose own materials it keeps: those that a layer changes, and destroyed ones until a sweep.
    std::size_t KeptCount() const { return entries.size(); }

private:
    struct Entry {
        Handle<MeshRenderer> renderer;
        Materials own;
        std::map<MaterialLayer, MaterialEdit> edits;
    };

    void Show(Entry& entry);

    std::map<Handle<MeshRenderer>, Entry> entries;
    std::size_t sizeAfterSweep = 0;
};

// A copy that the copying tool may recolour.
std::shared_ptr<Material> CopyMaterial(const Material& material, std::optional<Color> color = {},
                                       std::optional<Blending> blending = {});

} // namespace soma
