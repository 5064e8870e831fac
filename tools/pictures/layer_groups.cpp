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
// The pictures a teacher shows: the bones alone, without the capsules and ligaments that would cuff every joint, and
// each system where it lies, over the bones that place it.
constexpr LayerCode kBones[] = {Bone, Cartilage};
constexpr LayerCode kMusclesOnBones[] = {Bone, Cartilage, DeepMuscle, MiddleMuscle, SuperficialMuscle, Muscle};
constexpr LayerCode kPathwaysOnBones[] = {Bone, Cartilage, Artery, Vein, Heart, Nerve, Brain};
// The serous sacs and the mesentery wrap the organs whole in the built-in body and would hide them; without the
// femora, the labra of the hips would hang in the air; the lymph nodes would speckle everything.
constexpr std::string_view kWrappings[] = {"Peritoneum",  "Omentum", "Mesenterium",    "Pleura",
                                           "Pericardium", "Labrum",  "Nodi lymphoidei"};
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
    {"bones", "Bones and cartilage", kBones},
    {"muscles", "Muscles over the skeleton", kMusclesOnBones},
    {"pathways", "Vessels and nerves over the skeleton", kPathwaysOnBones},
    {"viscera", "Organs and the heart within the skeleton", kOrgansInTrunk, kWrappings},
};

} // namespace

std::span<const LayerGroup> LayerGroups() {
    return kGroups;
}

bool InGroup(const LayerGroup& group, const BodyPart& part) {
    return std::ranges::find(group.layers, part.layer) != group.layers.end() &&
           std::ranges::none_of(group.without, [&](std::string_view start) { return part.name.starts_with(start); });
}

} // namespace soma::pictures
