// The layers of the body. The same codes are the categories of a structure.
#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace soma {

// clang-format off
enum class LayerCode {
    Artery = 1, Digestive, Bone, Cartilage, Brain, Heart, Respiratory, Urinary, Genital, Endocrine, Fascia, Joint,
    Immune, Lymph, DeepMuscle, MiddleMuscle, SuperficialMuscle, Muscle, Organ, Nerve, Landmark, Eye, Ear, Skin, Other,
    Vein, Oral,
};

// The order in which layers are shown and written in keys.
inline constexpr std::array kLayerOrder{
    LayerCode::Bone, LayerCode::Cartilage, LayerCode::Joint, LayerCode::Organ, LayerCode::Artery, LayerCode::Vein,
    LayerCode::Brain, LayerCode::Nerve, LayerCode::DeepMuscle, LayerCode::MiddleMuscle, LayerCode::SuperficialMuscle,
    LayerCode::Skin, LayerCode::Lymph, LayerCode::Fascia,
};

// The layers whose packages are fetched in the background after the launch.
inline constexpr std::array kPreloadLayerList{
    LayerCode::Bone, LayerCode::Cartilage, LayerCode::Joint, LayerCode::DeepMuscle, LayerCode::MiddleMuscle,
    LayerCode::SuperficialMuscle, LayerCode::Artery, LayerCode::Vein, LayerCode::Nerve,
};
// clang-format on

inline constexpr std::array<std::string_view, 4> kBaseLayerList{"bone", "cartilage", "joint", "ligament"};

std::string_view LayerCodeText(LayerCode code);

// Ignores case and surrounding blanks, and knows the second spellings.
std::optional<LayerCode> TryParseLayerCode(std::string_view text);

// These look at the first code of a comma-separated list.
std::string NormalizeLayerCode(std::string_view categories);
std::optional<LayerCode> PrimaryLayer(std::string_view categories);
bool IsLayer(std::string_view categories, LayerCode code);
bool IsAnyLayer(std::string_view categories, std::initializer_list<LayerCode> codes);

// One of the three depths of muscle.
bool IsMuscleDepth(LayerCode code);
// A depth, or muscle in general.
bool IsMuscleLayer(LayerCode code);
// Organs in general, or one of their systems.
bool IsOrganLayer(LayerCode code);

// The position in kLayerOrder; 999 for a layer that is not in it.
int LayerOrderIndex(LayerCode code);

std::string TrimLower(std::string_view text);

} // namespace soma
