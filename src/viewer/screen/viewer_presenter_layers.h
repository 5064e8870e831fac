// The eleven layers of the viewer's layers panel and the rules that tie the model on screen to them: which structures
// belong to a layer, which layers the model key names, and the key lists from which a layer request is made. Each
// function reads what it is given afresh; nothing is cached.
#pragma once

#include "engine/scene/scene_object.h"
#include "services/vocabulary/layer_codes.h"

#include <array>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace soma {

// The layers the panel switches; the values index the presenter's table of layers.
enum class ViewerLayer { Skin = 0, Lymph, Nerve, Brain, Organ, Vein, Artery, Muscle, Fascia, Joint, Bone };

inline constexpr int kViewerLayerCount = 11;

// Every layer once, in the order in which the presenter walks them.
inline constexpr std::array<ViewerLayer, kViewerLayerCount> kViewerLayerOrder{
    ViewerLayer::Bone, ViewerLayer::Joint, ViewerLayer::Organ,  ViewerLayer::Artery,
    ViewerLayer::Vein, ViewerLayer::Brain, ViewerLayer::Nerve,  ViewerLayer::Muscle,
    ViewerLayer::Skin, ViewerLayer::Lymph, ViewerLayer::Fascia,
};

std::string_view LayerName(ViewerLayer layer);

// What a layer is switched to, by layer.
using LayerStates = std::map<ViewerLayer, bool>;
// Model tokens, lower case; compared ignoring case.
using ModelKeySet = std::set<std::string, std::less<>>;

// Present: some structure of the layer is in the scene; visible: one of those is active itself.
struct LayerPresence {
    bool present = false;
    bool visible = false;
};

struct PartCounts {
    int total = 0;
    int active = 0;
};

// The keys under which a layer is loaded, in their order: the muscles have three, bone and cartilage two.
std::vector<std::string> LayerKeysOf(ViewerLayer layer);
// Whether one of the structure's categories is a member of the layer, which the organs, arteries and muscles take
// wider than their keys. A part without a record, or with no category, belongs to no layer.
bool IsPartInLayer(const SceneObject* part, ViewerLayer layer);
// Every segment but the last of each '+'-separated token of the key, side suffixes cut: "a_b_c+d_e" gives a, b, d.
ModelKeySet ModelKeySetOf(std::string_view modelKey);
bool IsLayerInKeySet(ViewerLayer layer, const ModelKeySet& keys);
LayerPresence PresenceOf(std::span<SceneObject* const> parts, ViewerLayer layer);
// The presence of every layer of the order, from one reading of each part's categories.
std::map<ViewerLayer, LayerPresence> PresenceOfEach(std::span<SceneObject* const> parts);
PartCounts CountsOf(std::span<SceneObject* const> parts, ViewerLayer layer);
// The keys of the layers switched on, each once (ignoring case), in the order in which keys are written.
std::vector<std::string> KeysForStates(const LayerStates& states);
// The last '_' segment of the key, trimmed, in lower case and without its side suffix; empty for a blank key.
std::string ShortKeyOf(std::string_view key);
// The short keys of the key's tokens, each once, sorted ignoring case and joined by '+': the form under which the
// hidden structures of a model are kept. Empty for a blank key.
std::string CanonicalLayerSetKey(std::string_view key);

} // namespace soma
