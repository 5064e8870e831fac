/*
 * Translates between the viewer's layers, the keys that name layers in a model key, and the
 * categories carried by the structures in the scene. Structures are sorted into layers by
 * LayersOf, on which the membership, presence and count queries rest. Model keys are taken apart
 * into a ModelKeySet that is matched against a layer's keys, while KeysForStates goes the other
 * way, from wanted layers to an ordered list of keys. Nothing changes between calls: the one
 * shared object is a constant table, indexed by the numeric value of ViewerLayer.
 */
#include "viewer/screen/viewer_presenter_layers.h"

#include "content/model/part_info.h"
#include "engine/text/text.h"
#include "services/vocabulary/content_keys.h"
#include "services/vocabulary/model_kinds.h"

#include <algorithm>
#include <bitset>

namespace soma {
namespace {

using enum LayerCode;

// The two lists serve different ends: keys are what a model is asked for and recognised by,
// members are the categories that put a structure in the layer. They can differ: Organ has one key
// but ten member categories.
struct LayerEntry {
    std::string_view name;
    std::vector<LayerCode> keys;
    std::vector<LayerCode> members;
};

// The order of the rows must match the values of ViewerLayer, because the value is used directly
// as an index here and as a bit number in LayersOf. Moving a row alone would give layers each
// other's name and structures.
const std::array<LayerEntry, kViewerLayerCount>& LayerTable() {
    static const std::array<LayerEntry, kViewerLayerCount> table{{
        {"Skin", {Skin}, {Skin}},
        {"Lymph", {Lymph}, {Lymph}},
        {"Nerve", {Nerve}, {Nerve}},
        {"Brain", {Brain}, {Brain}},
        {"Organ", {Organ}, {Digestive, Respiratory, Urinary, Genital, Endocrine, Immune, Organ, Eye, Ear, Oral}},
        {"Vein", {Vein}, {Vein}},
        {"Artery", {Artery}, {Artery, Heart}},
        {"Muscle",
         {DeepMuscle, MiddleMuscle, SuperficialMuscle},
         {DeepMuscle, MiddleMuscle, SuperficialMuscle, Muscle}},
        {"Fascia", {Fascia}, {Fascia}},
        {"Joint", {Joint}, {Joint}},
        {"Bone", {Bone, Cartilage}, {Bone, Cartilage}},
    }};
    return table;
}

// A value outside the table gives null, which LayerName turns into "None" and LayerKeysOf into an
// empty list.
const LayerEntry* EntryOf(ViewerLayer layer) {
    const auto index = static_cast<std::size_t>(layer);
    return index < LayerTable().size() ? &LayerTable()[index] : nullptr;
}

// Visits the live structures of the layer until visit returns false, which lets a caller stop as
// soon as it knows its answer.
template <class Visit>
void ForEachMember(std::span<SceneObject* const> parts, ViewerLayer layer, Visit visit) {
    for (SceneObject* part : parts)
        if (part && !part->IsDestroyed() && IsPartInLayer(part, layer))
            if (!visit(*part))
                return;
}

} // namespace

std::string_view LayerName(ViewerLayer layer) {
    const LayerEntry* entry = EntryOf(layer);
    return entry ? entry->name : "None";
}

std::vector<std::string> LayerKeysOf(ViewerLayer layer) {
    std::vector<std::string> keys;
    if (const LayerEntry* entry = EntryOf(layer))
        for (const LayerCode code : entry->keys)
            keys.emplace_back(LayerCodeText(code));
    return keys;
}

namespace {

// The layers of which the part is a member, by their place in the table.
std::bitset<kViewerLayerCount> LayersOf(const SceneObject& part) {
    std::bitset<kViewerLayerCount> layers;
    // A structure without part info, a record or categories belongs to no layer, so no layer
    // switch affects it.
    const PartInfo* info = part.GetComponent<PartInfo>();
    if (!info || !info->Record() || text::IsBlank(info->Categories()))
        return layers;
    // Categories are a comma-separated list, and pieces that don't parse are ignored. A structure
    // with the category Heart gets the bit of Artery; one with several categories can get several
    // bits.
    for (const std::string& piece : text::Split(info->Categories(), ','))
        if (const std::optional<LayerCode> code = TryParseLayerCode(piece))
            for (std::size_t index = 0; index < LayerTable().size(); ++index)
                if (std::ranges::find(LayerTable()[index].members, *code) != LayerTable()[index].members.end())
                    layers.set(index);
    return layers;
}

} // namespace

bool IsPartInLayer(const SceneObject* part, ViewerLayer layer) {
    const auto index = static_cast<std::size_t>(layer);
    // The range test has to come first, since bitset::test throws for an index beyond its size.
    return index < kViewerLayerCount && part && !part->IsDestroyed() && LayersOf(*part).test(index);
}

ModelKeySet ModelKeySetOf(std::string_view modelKey) {
    ModelKeySet keys;
    if (text::IsBlank(modelKey))
        return keys;
    for (const std::string& piece : text::Split(modelKey, kKeyJoin)) {
        const std::string_view token = WithoutSideSuffix(text::Trim(piece));
        if (text::IsBlank(token))
            continue;
        const std::vector<std::string> segments = text::Split(token, kKeySeparator);
        // A token needs a layer segment in front of its last one; a single segment names no layer
        // and adds nothing.
        if (segments.size() < 2)
            continue;
        // Every segment but the last is a layer key: a token with the segments a, b and c adds a
        // and b. The set merges repeats across tokens.
        for (std::size_t index = 0; index + 1 < segments.size(); ++index)
            keys.insert(TrimLower(segments[index]));
    }
    return keys;
}

bool IsLayerInKeySet(ViewerLayer layer, const ModelKeySet& keys) {
    return std::ranges::any_of(LayerKeysOf(layer), [&](const std::string& key) { return keys.contains(key); });
}

LayerPresence PresenceOf(std::span<SceneObject* const> parts, ViewerLayer layer) {
    LayerPresence presence;
    ForEachMember(parts, layer, [&](const SceneObject& part) {
        presence.present = true;
        // The visit goes on while the structures are inactive and ends at the first active one, so
        // the last value written tells whether any is visible.
        presence.visible = part.IsActiveSelf();
        return !presence.visible;
    });
    return presence;
}

// Answers for all layers in one pass, reading the categories of each structure once instead of
// once per layer. Layers without structures keep an entry with both flags false.
std::map<ViewerLayer, LayerPresence> PresenceOfEach(std::span<SceneObject* const> parts) {
    std::map<ViewerLayer, LayerPresence> presence;
    for (const ViewerLayer layer : kViewerLayerOrder)
        presence[layer] = {};
    for (const SceneObject* part : parts) {
        if (!part || part->IsDestroyed())
            continue;
        const std::bitset<kViewerLayerCount> layers = LayersOf(*part);
        for (auto& [layer, there] : presence)
            if (layers.test(static_cast<std::size_t>(layer))) {
                there.present = true;
                there.visible = there.visible || part->IsActiveSelf();
            }
    }
    return presence;
}

PartCounts CountsOf(std::span<SceneObject* const> parts, ViewerLayer layer) {
    PartCounts counts;
    ForEachMember(parts, layer, [&](const SceneObject& part) {
        ++counts.total;
        counts.active += part.IsActiveSelf() ? 1 : 0;
        return true;
    });
    return counts;
}

// Lists the keys of the layers that are on, without repeats: Bone alone gives the keys of Bone and
// Cartilage. A layer missing from the states counts as off, and with all off the list is empty,
// which SetLayerAsync takes as no model being needed.
std::vector<std::string> KeysForStates(const LayerStates& states) {
    std::vector<std::string> keys;
    for (const ViewerLayer layer : kViewerLayerOrder) {
        const auto state = states.find(layer);
        if (state == states.end() || !state->second)
            continue;
        for (std::string& key : LayerKeysOf(layer))
            if (!text::IsBlank(key) && std::ranges::none_of(keys, [&](const std::string& other) {
                    return text::EqualsIgnoreCase(other, key);
                }))
                keys.push_back(std::move(key));
    }
    const auto position = [](const std::string& key) {
        const std::optional<LayerCode> code = TryParseLayerCode(key);
        // Only a key spelled exactly as its code's own text gets that code's place; any other gets
        // 999. The stable sort keeps keys with equal places in the order they were added.
        return code && LayerCodeText(*code) == key ? LayerOrderIndex(*code) : 999;
    };
    std::ranges::stable_sort(keys, {}, position);
    return keys;
}

// Keeps what follows the last separator, the part that ModelKeySetOf leaves out; a key without a
// separator is used whole.
std::string ShortKeyOf(std::string_view key) {
    if (text::IsBlank(key))
        return {};
    const std::size_t separator = key.rfind(kKeySeparator);
    return NormalizeKindToken(separator == std::string_view::npos ? key : key.substr(separator + 1));
}

// Gives keys that list the same tokens in another order, or repeat one, a common form, so that
// they can be compared as text. The tokens b, a and B come out as a and b: repeats are dropped
// regardless of case, and the first spelling is kept.
std::string CanonicalLayerSetKey(std::string_view key) {
    if (text::IsBlank(key))
        return {};
    std::vector<std::string> tokens;
    for (const std::string& piece : text::Split(key, kKeyJoin)) {
        std::string token = ShortKeyOf(text::Trim(piece));
        if (!text::IsBlank(token) && std::ranges::none_of(tokens, [&](const std::string& other) {
                return text::EqualsIgnoreCase(other, token);
            }))
            tokens.push_back(std::move(token));
    }
    std::ranges::stable_sort(tokens, [](const std::string& left, const std::string& right) {
        return text::CompareIgnoreCase(left, right) < 0;
    });
    return text::Join(tokens, std::string(1, kKeyJoin));
}

} // namespace soma
