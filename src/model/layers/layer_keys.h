// The layer variants of each region: the layer sets that the model is stepped through, from one layer to the fullest.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace soma {

// Layer keys in the order in which a model key names them. Each variant holds the layers of the one before it.
using LayerVariant = std::vector<std::string>;
using LayerVariants = std::vector<LayerVariant>;

class ILayerKeys {
public:
    virtual ~ILayerKeys() = default;

    // Those of the region's table key; the table lives as long as the process.
    virtual const LayerVariants& GetVariants(std::string_view regionCode) const = 0;
};

class LayerKeys final : public ILayerKeys {
public:
    const LayerVariants& GetVariants(std::string_view regionCode) const override;

    // The region code without side suffix, case or blanks; a code that begins with a region's text maps to that
    // region ("armpit" to "arm"); anything else to the whole body.
    static std::string ToTableKey(std::string_view code);
};

} // namespace soma
