/*
 * Builds one table of layer variants by region and answers lookups by region code from it. A code
 * is first reduced to a key of the table, and the caller then gets a reference into the table
 * instead of a copy. The table is made at first use and not changed afterwards, so those
 * references stay valid.
 */
#include "model/layers/layer_keys.h"

#include "services/vocabulary/layer_codes.h"
#include "services/vocabulary/model_kinds.h"

#include <map>

namespace soma {
namespace {

using enum LayerCode;

// Each variant adds the next step's layers to the one before.
LayerVariants Cumulative(std::initializer_list<std::initializer_list<LayerCode>> steps) {
    LayerVariants variants;
    LayerVariant layers;
    for (const auto& step : steps) {
        for (const LayerCode code : step)
            layers.emplace_back(LayerCodeText(code));
        // The set grows from step to step and is copied here, so the steps {Bone}, {Cartilage},
        // {Joint} give three variants of one, two and three layers.
        variants.push_back(layers);
    }
    return variants;
}

// Limbs and the head: the three depths of muscle come before the vessels, and there are no organs.
LayerVariants LimbVariants() {
    // Nine steps give nine variants; the last step adds two layers at once, so the fullest variant
    // holds ten.
    return Cumulative({{Bone},
                       {Cartilage},
                       {Joint},
                       {DeepMuscle},
                       {MiddleMuscle},
                       {SuperficialMuscle},
                       {Artery},
                       {Vein},
                       {Brain, Nerve}});
}

// The order of the steps is also the order of the layers within a variant. With std::less<>, a
// string view can be looked up without making a string of it.
const std::map<std::string, LayerVariants, std::less<>>& Table() {
    static const std::map<std::string, LayerVariants, std::less<>> table{
        {std::string(KindToken(ModelKind::Trunk)), Cumulative({{Bone},
                                                               {Cartilage},
                                                               {Joint},
                                                               {Organ},
                                                               {Artery},
                                                               {Vein},
                                                               {Brain, Nerve},
                                                               {DeepMuscle},
                                                               {MiddleMuscle},
                                                               {SuperficialMuscle}})},
        {std::string(KindToken(ModelKind::Arm)), LimbVariants()},
        {std::string(KindToken(ModelKind::Head)), LimbVariants()},
        {std::string(KindToken(ModelKind::Leg)), LimbVariants()},
        {std::string(KindToken(ModelKind::Body)), Cumulative({{Bone},
                                                              {Cartilage},
                                                              {Joint},
                                                              {DeepMuscle},
                                                              {MiddleMuscle},
                                                              {SuperficialMuscle},
                                                              {Artery},
                                                              {Vein},
                                                              {Organ},
                                                              {Brain, Nerve}})},
    };
    return table;
}

} // namespace

std::string LayerKeys::ToTableKey(std::string_view code) {
    const std::string body(KindToken(ModelKind::Body));
    const std::string normalized = NormalizeKindToken(code);
    if (normalized.empty())
        return body;
    if (Table().contains(normalized))
        return normalized;
    // Only a code that is no table key itself gets here; the first kind whose text begins the code
    // wins.
    for (const ModelKind kind : {ModelKind::Arm, ModelKind::Leg, ModelKind::Head, ModelKind::Trunk})
        if (normalized.starts_with(KindToken(kind)))
            return std::string(KindToken(kind));
    return body;
}

const LayerVariants& LayerKeys::GetVariants(std::string_view regionCode) const {
    // ToTableKey yields only keys that the table holds. A kind added to its prefix list needs a
    // row in the table too, or its codes get the body's variants.
    const auto found = Table().find(ToTableKey(regionCode));
    return found != Table().end() ? found->second : Table().find(KindToken(ModelKind::Body))->second;
}

} // namespace soma
