// Steps the model through the layer variants of its region: one layer set up or down, or a set the caller chooses.
#pragma once

#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "model/layers/layer_keys.h"

#include <set>
#include <span>

namespace soma {

// Main thread only. While a load it started runs, further calls return at once without effect.
class ILayerVariantService {
public:
    virtual ~ILayerVariantService() = default;

    // The variant of the loaded model, as last computed.
    virtual int VariantIndex() const = 0;
    virtual bool CanStepUp() const = 0;
    virtual bool CanStepDown() const = 0;

    virtual Task<> StepUpAsync(CancellationToken token) = 0;
    virtual Task<> StepDownAsync(CancellationToken token) = 0;
    // Recomputes the variant and raises `availabilityChanged`.
    virtual void Refresh() = 0;
    // Whether any variant of the region holds one of these layer keys.
    virtual bool ContainsAnyLayer(std::span<const std::string> keys) const = 0;
    // Loads exactly these layers, in this order, unless they are what is shown.
    virtual Task<bool> ApplyLayerSetAsync(std::vector<std::string> keys, CancellationToken token) = 0;
    // Steps up to the first variant that holds all these layers, unless the shown one does; never steps down.
    virtual Task<> EnsureLayersAsync(std::vector<std::string> keys, CancellationToken token) = 0;

    // Can step down, can step up.
    Signal<bool, bool> availabilityChanged;
    Signal<bool> busyChanged;
    // Progress in 0..1, and the loader's status text.
    Signal<float, const std::string&> progressChanged;
};

} // namespace soma

namespace soma {

class ICurrentModelKey;
class IModelLoader;
class IModelKeyExpander;
class ILabelledAssetLoader;
class ILayerKeys;

// Works out which variant of its region the loaded model key is, and loads the key of another. Keys are parts joined
// by '+', each of layer keys and a region code joined by '_', with a side suffix: "bone_cartilage_arm(r)+bone_arm(l)".
class VariantMatcher final : public Object, public ILayerVariantService {
public:
    VariantMatcher(const ILayerKeys& layerKeys, const ICurrentModelKey& modelKey, IModelLoader& loader,
                   const IModelKeyExpander& expander, ILabelledAssetLoader& content)
        : layerKeys(layerKeys), modelKey(modelKey), loader(loader), expander(expander), content(content) {}

    int VariantIndex() const override { return variantIndex; }
    bool CanStepUp() const override;
    bool CanStepDown() const override { return variantIndex > 0; }

    Task<> StepUpAsync(CancellationToken token) override;
    Task<> StepDownAsync(CancellationToken token) override;
    void Refresh() override;
    bool ContainsAnyLayer(std::span<const std::string> keys) const override;
    Task<bool> ApplyLayerSetAsync(std::vector<std::string> keys, CancellationToken token) override;
    Task<> EnsureLayersAsync(std::vector<std::string> keys, CancellationToken token) override;

    // From this model stepping up goes nowhere.
    static constexpr std::string_view kStepLockedKey = "skin_body";
    // From a model whose key holds this, stepping up goes back to the model before it.
    static constexpr std::string_view kReturnMarker = "_detail";

    // The region code and side of each part, without repeats: "arm(r)".
    static std::vector<std::string> RegionCodesOf(std::string_view key);
    // The layer keys that the key names, in lower case.
    static std::set<std::string, std::less<>> RequestedLayers(std::string_view key);
    // The key of these layers for the regions and sides of the loaded model.
    std::string BuildVariantKey(std::span<const std::string> layers) const;
    int UpdateVariantIndex();

private:
    const LayerVariants& Variants() const;
    std::string CurrentRegion() const;
    void RaiseAvailability() { availabilityChanged.Raise(variantIndex > 0, CanStepUp()); }
    Task<bool> CheckContentAsync(std::string key);
    Task<> LoadKeyAsync(std::string key, bool frameModel, bool resetHistory, CancellationToken token);

    const ILayerKeys& layerKeys;
    const ICurrentModelKey& modelKey;
    IModelLoader& loader;
    const IModelKeyExpander& expander;
    ILabelledAssetLoader& content;
    int variantIndex = 0;
    bool busy = false;
};

} // namespace soma
