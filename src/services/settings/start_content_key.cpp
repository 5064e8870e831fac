/*
 * Builds the key of the first model from two comma-separated preference lists. Interests become
 * layers, regions become pairs of kind and side, and each pair gives one model key; the keys are
 * then joined. A stored key wins over the composed one. The composed key is not written back, so
 * later choices on the home screen still count until a key is set.
 */
#include "services/settings/start_content_key.h"

#include "engine/io/preferences.h"
#include "engine/text/ordered_map.h"

namespace soma {

namespace {

constexpr std::string_view kStartKeyPreference = "home.startKey";

std::vector<LayerCode> LayersOf(std::string_view interestList) {
    OrderedSet<LayerCode> chosen;
    for (const std::string& key : text::Split(interestList, ','))
        if (const auto interest = std::ranges::find(Interests(), key, &Interest::key); interest != Interests().end())
            chosen.AddAll(interest->layers);
    std::vector<LayerCode> layers = chosen.Items();
    // Sorting makes the key independent of the order of choice: "arteries,bones" gives bone,
    // cartilage, artery.
    std::ranges::stable_sort(layers, {}, LayerOrderIndex);
    return layers;
}

// Each chosen region once. Both of its sides together are the region without a side.
OrderedMap<ModelKind, std::optional<Side>> RegionsOf(std::string_view selectionList) {
    OrderedMap<ModelKind, std::optional<Side>> regions;
    for (const std::string& key : text::SplitTrimmed(selectionList, ',')) {
        // A key that is not in the table counts as the whole body, so "trunk,xyz" gives the trunk
        // and the body.
        const auto known = std::ranges::find(RegionSelections(), key, &RegionSelection::key);
        const RegionSelection selection =
            known != RegionSelections().end() ? *known : RegionSelection{key, ModelKind::Body};
        // For "leftArm,rightArm" the first pass stores the left side; the second finds the arm
        // present with another side and clears it.
        if (!regions.TryAdd(selection.kind, selection.side) && regions[selection.kind] != selection.side)
            regions[selection.kind] = std::nullopt;
    }
    if (regions.empty())
        regions.TryAdd(ModelKind::Body, std::nullopt);
    return regions;
}

} // namespace

std::span<const Interest> Interests() {
    using enum LayerCode;
    static const Interest kInterests[] = {
        {"bones", {Bone, Cartilage}},
        {"muscles", {DeepMuscle, MiddleMuscle, SuperficialMuscle}},
        {"arteries", {Artery}},
        {"veins", {Vein}},
        {"nerves", {Nerve}},
        {"brain", {Brain}},
        {"organs", {Organ}},
        {"joints", {Joint}},
        {"skin", {Skin}},
        {"lymph", {Lymph}},
        {"fascia", {Fascia}},
    };
    return kInterests;
}

std::span<const RegionSelection> RegionSelections() {
    static constexpr RegionSelection kSelections[] = {
        {"head", ModelKind::Head},   {"leftArm", ModelKind::Arm, Side::Left}, {"rightArm", ModelKind::Arm, Side::Right},
        {"trunk", ModelKind::Trunk}, {"leftLeg", ModelKind::Leg, Side::Left}, {"rightLeg", ModelKind::Leg, Side::Right},
    };
    return kSelections;
}

std::string StartContentKeyStore::GetStartContentKey() const {
    const std::string stored = preferences.GetString(kStartKeyPreference);
    return !stored.empty() ? stored : ComposeStartContentKey().value_or(std::string(kDefaultStartKey));
}

void StartContentKeyStore::SetStartContentKey(std::string_view key) {
    if (key.empty())
        return;
    preferences.SetString(kStartKeyPreference, key);
    preferences.Save();
}

std::optional<std::string> StartContentKeyStore::ComposeStartContentKey() const {
    const std::vector<LayerCode> layers = LayersOf(preferences.GetString(kInterestListPreference));
    // Without layers a key would be a bare region, so nothing is returned and GetStartContentKey
    // falls back to the default.
    if (layers.empty())
        return std::nullopt;
    std::vector<std::string> keys;
    for (const auto& [kind, side] : RegionsOf(preferences.GetString(kSelectionListPreference)))
        keys.push_back(ModelKeyOf(layers, kind, side));
    // The separator is a single char with no terminator, hence the explicit length of 1.
    return text::Join(keys, {&kKeyJoin, 1});
}

} // namespace soma
