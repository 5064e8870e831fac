// Paints the visible structures in distinct colours, so that neighbours can be told apart.
#pragma once

#include "engine/render/renderers.h"

#include <span>

namespace soma {

// Works on copies of the materials and puts each renderer's own back when switched off. Main thread only.
class IColourTool {
public:
    virtual ~IColourTool() = default;

    virtual bool IsActive() const = 0;
    virtual void Toggle() = 0;
    // Colours every shown part, or, with a selection, the shown parts of the first selected part's colour group.
    virtual void Enable() = 0;
    virtual void Disable() = 0;
    // Off when on; otherwise on for the colour group of the target.
    virtual void ToggleFor(SceneObject* target) = 0;
    // Switches off once an undo has gone back past the state recorded when the tool was switched on.
    virtual void Sync() = 0;

    // Raised when the tool is switched on or off, with the new state.
    Signal<bool> activeChanged;
};

} // namespace soma

namespace soma {

class IModelScene;
class IPartStateHistory;
class ISelectionSet;
class IStructureCatalog;
class MaterialLayers;
class Random;

// The colour groups of a part: its categories, or failing those what its name says ("Arteria ..." is an artery).
std::vector<std::string> ColourGroupsOf(const SceneObject& part, const IStructureCatalog& catalogue);
std::string NormalizeColourGroup(std::string_view text);
// The name less its side and the words that its group shares, so that both sides and all the muscles of one name
// get one colour.
std::string ColourKey(std::string_view name, std::string_view group);
// The colours that a group's parts take in turn, sRGB: reddish browns for the muscles, ivory to sand for the bones,
// reds, blues and yellows for the arteries, veins and nerves, and muted tones of the atlas for the rest, so that the
// tissues stay recognisable however the parts are told apart.
std::span<const std::uint32_t> SwatchesOf(std::string_view group);
// The swatch that a key takes when no neighbour has it already; the same in every run.
std::size_t FirstSwatch(std::string_view key, std::size_t count);
// The colour of a swatch of the group, its brightness scaled by `brightness` before clamping.
Color ColourOfSwatch(std::string_view group, std::size_t swatch, float brightness);

struct ColourTarget {
    std::string group;
    std::string key;
    Bounds bounds;
};

// The swatch of each part: one that no part of its group touching it has, where the group has enough, and the same for
// all the parts of one key. The same parts give the same swatches in every run.
std::vector<std::size_t> SwatchesFor(std::span<const ColourTarget> parts);

// Lays copies of each renderer's materials in the part's colour over it, through the colour layer: a swatch of its
// group that no part of the group touching it has, where the group has enough. Switching on is recorded in the
// part-state history, so that an undo back past that point switches it off again.
class ColourTool final : public IColourTool {
public:
    ColourTool(ISelectionSet& selection, const IStructureCatalog& catalogue, IModelScene& scene,
               IPartStateHistory& history, MaterialLayers& layers, Random& random);

    bool IsActive() const override { return active; }
    void Toggle() override;
    void Enable() override;
    void Disable() override;
    void ToggleFor(SceneObject* target) override;
    void Sync() override;

    // The half-width of the random change of brightness from part to part.
    static constexpr float kBrightnessVariation = 0.06f;

private:
    std::vector<SceneObject*> ShownObjects() const;
    void Colour(std::span<SceneObject* const> targets);
    void SetActive(bool value);

    ISelectionSet& selection;
    const IStructureCatalog& catalogue;
    IModelScene& scene;
    IPartStateHistory& history;
    MaterialLayers& layers;
    Random& random;
    std::optional<std::string> pendingGroup;
    std::vector<Handle<MeshRenderer>> coloured;
    bool active = false;
    std::optional<int> historyDepthAtEnable;
};

} // namespace soma
