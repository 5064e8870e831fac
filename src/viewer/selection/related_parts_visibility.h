// Shows and hides again the structures related to a structure, loading them first where they are not in the model.
#pragma once

#include "content/model/model_loader.h"
#include "model/layers/layer_variants.h"
#include "model/selection_set.h"
#include "model/tools/related_structures.h"

namespace soma {

// Main thread only. Two reveals may interleave at their loads; an object revealed for several targets stays shown
// until the last of them is concealed.
class IRelatedPartsVisibility {
public:
    virtual ~IRelatedPartsVisibility() = default;

    // It has related structures, and not all of those revealed for it are still shown.
    virtual bool CanReveal(SceneObject* part) = 0;
    // Something revealed for the first selected part is shown.
    virtual bool IsRevealedForSelection() const = 0;
    // Fails when the load fails or the model has no root afterwards; then nothing is revealed.
    virtual Task<> RevealAsync(Handle<SceneObject> part, CancellationToken token) = 0;
    virtual Task<> ConcealForSelectionAsync(CancellationToken token) = 0;
    virtual Task<> ConcealAsync(Handle<SceneObject> part, CancellationToken token) = 0;
};

class RelatedPartsVisibility final : public Object, public IRelatedPartsVisibility {
public:
    // Side-specific structures carry these in their names.
    static constexpr std::string_view kLeftMarker = "(l)";
    static constexpr std::string_view kRightMarker = "(r)";

    // Forgets what it revealed whenever the layer variant changes, since those objects belong to the variant before.
    RelatedPartsVisibility(ISelectionSet& selection, IRelatedStructureRuleSelector& rules, IModelLoader& loader,
                           IModelScene& scene, ILayerVariantService* variants);

    bool CanReveal(SceneObject* part) override;
    bool IsRevealedForSelection() const override;
    Task<> RevealAsync(Handle<SceneObject> part, CancellationToken token) override;
    Task<> ConcealForSelectionAsync(CancellationToken token) override;
    Task<> ConcealAsync(Handle<SceneObject> part, CancellationToken token) override;

    // The rule's names, without those of the other side when the part's own record names a side.
    std::vector<std::string> RelatedNames(const SceneObject& part);

private:
    void Conceal(SceneObject* part);
    void Forget();
    SceneObject* FirstSelected() const;

    ISelectionSet& selection;
    IRelatedStructureRuleSelector& rules;
    IModelLoader& loader;
    IModelScene& scene;
    std::map<Handle<SceneObject>, std::set<Handle<SceneObject>>> revealed;
    std::map<Handle<SceneObject>, std::set<Handle<SceneObject>>> holders;
    Connection variantChanges;
};

} // namespace soma
