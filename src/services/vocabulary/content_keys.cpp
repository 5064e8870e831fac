/*
 * Composes the text keys for models, packages, landmarks and audio from layer codes, kinds and
 * sides. The spelling must match what the content is filed under, so a change here changes what is
 * found.
 */
#include "services/vocabulary/content_keys.h"

#include "engine/text/text.h"

#include <fmt/format.h>

namespace soma {

// Bone and Cartilage with Arm and the right side give "bone_", "cartilage_", "arm" and "(r)" in
// turn.
std::string ModelKeyOf(std::span<const LayerCode> layers, ModelKind kind, std::optional<Side> side) {
    std::string key;
    for (const LayerCode layer : layers)
        key.append(LayerCodeText(layer)).push_back(kKeySeparator);
    return key.append(KindToken(kind)).append(side ? SideSuffix(*side) : "");
}

std::string PackageLabel(LayerCode layer, ModelKind kind, std::optional<Side> side) {
    // The side is left out here because labels spell it as a word: "bone_arm" becomes
    // "bone_arm_right".
    const std::string label = ModelKeyOf({&layer, 1}, kind);
    return side ? fmt::format("{}{}{}", label, kKeySeparator, SideName(*side)) : label;
}

std::string LandmarkRecordName(std::string_view host, std::string_view label) {
    return fmt::format("{}{}{}", host, kKeySeparator, label);
}

std::string_view TermListOf(LayerCode layer) {
    using enum LayerCode;
    if (IsMuscleLayer(layer))
        return LayerCodeText(Muscle);
    if (IsOrganLayer(layer))
        return LayerCodeText(Organ);
    switch (layer) {
    case Cartilage:
        return LayerCodeText(Bone);
    case Artery:
    case Vein:
        return "vessel";
    case Bone:
    case Joint:
    case Nerve:
    case Brain:
    case Heart:
    case Landmark:
        return LayerCodeText(layer);
    // Fascia, Lymph, Skin and Other end here.
    default:
        return {};
    }
}

std::string PartAudioKey(std::string_view recordName, PartAudioKinds kind, std::string_view language) {
    if (kind == PartAudioKinds::Primary)
        return fmt::format("{}_name_{}", recordName, language);
    // In a landmark's record the suffix stands in the middle, so it is replaced in place: "Humerus
    // (l)_Caput humeri" takes the key of "Humerus (r)_Caput humeri".
    const std::string stem = text::Replace(recordName, SideSuffix(Side::Left), SideSuffix(Side::Right));
    return fmt::format("{}_about_{}", stem, language);
}

std::string AudioPackKey(std::string_view termList, std::string_view language) {
    return fmt::format("audio_{}_{}", termList, language);
}

std::string NormalizeCommaList(std::string_view names) {
    if (text::IsBlank(names))
        return std::string(names);
    std::string joined(names);
    std::erase_if(joined, [](char c) { return c == '\r' || c == '\n'; });
    std::string normal;
    for (const auto& name : text::Split(joined, ','))
        normal.append(text::Trim(name)).push_back(',');
    // Removes the comma that the loop puts after the last name.
    normal.pop_back();
    return normal;
}

} // namespace soma
