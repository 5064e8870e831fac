// Steps the model through the layer variants of its region: one layer set up or down, or a set the caller chooses.
#pragma once

#include "engine/core/task.h"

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
