#include "tools/pictures/layer_groups.h"

#include <algorithm>

namespace soma::pictures {

namespace {

using enum LayerCode;

constexpr LayerCode kEverything[] = {
    Artery, Digestive,  Bone,         Cartilage,         Brain,  Heart, Respiratory, Urinary, Genital, Endocrine, Joint,
    Immune, DeepMuscle, MiddleMuscle, SuperficialMuscle, Muscle, Organ, Nerve,       Eye,     Ear,     Vein,      Oral,
    Other};
constexpr LayerCode kSkeleton[] = {Bone, Cartilage, Joint};
// A muscle whose depth is not known shows with the superficial ones.
constexpr LayerCode kSuperficial[] = {SuperficialMuscle, Muscle};
constexpr LayerCode kMiddle[] = {MiddleMuscle};
constexpr LayerCode kDeep[] = {DeepMuscle};
constexpr LayerCode kVessels[] = {Artery, Vein, Heart};
constexpr LayerCode kNervous[] = {Nerve, Brain};
// What the scan lacks and the shapes make, among the bones they run by.
constexpr LayerCode kOnTheSkeleton[] = {Bone, Cartilage, Joint, Nerve};
constexpr LayerCode kOrgans[] = {Organ, Digestive, Respiratory, Urinary, Genital, Endocrine, Immune, Eye, Ear, Oral};
// The pictures a teacher shows: each system where it lies, over the bones that place it.
constexpr LayerCode kMusclesOnBones[] = {Bone, Cartilage, Joint, DeepMuscle, MiddleMuscle, SuperficialMuscle, Muscle};
constexpr LayerCode kPathwaysOnBones[] = {Bone, Cartilage, Joint, Artery, Vein, Heart, Nerve, Brain};
constexpr LayerCode kOrgansInTrunk[] = {Bone,      Cartilage, Organ, Digestive, Respiratory, Urinary, Genital,
                                        Endocrine, Immune,    Heart, Eye,       Ear,         Oral};

constexpr LayerGroup kGroups[] = {
    {"body", "The whole body", kEverything},
    {"skeleton", "Bones, cartilage and joints", kSkeleton},
    {"muscle3", "Superficial muscles", kSuperficial},
    {"muscle2", "Middle muscles", kMiddle},
    {"muscle1", "Deep muscles", kDeep},
    {"vessels", "Arteries, veins and the heart", kVessels},
    {"nerves", "Nerves, the brain and the spinal cord", kNervous},
    {"organs", "Organs", kOrgans},
    {"framed", "Nerves and ligaments on the skeleton", kOnTheSkeleton},
    {"muscles", "Muscles over the skeleton", kMusclesOnBones},
    {"pathways", "Vessels and nerves over the skeleton", kPathwaysOnBones},
    {"viscera", "Organs and the heart within the skeleton", kOrgansInTrunk},
};

} // namespace

std::span<const LayerGroup> LayerGroups() {
    return kGroups;
}

bool InGroup(const LayerGroup& group, LayerCode layer) {
    return std::ranges::find(group.layers, layer) != group.layers.end();
}

} // namespace soma::pictures
