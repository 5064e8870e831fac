/*
 * Lays tinted copies of the materials over the shown meshes and takes them off again. A part's
 * categories, or failing those its name, give a group, which picks the palette; the name less its
 * shared words gives a key, whose hash picks where in the palette the search for a free swatch
 * begins. Enable gathers the targets, narrows them to one group if a target or a selection calls
 * for it, and passes them to Colour, which needs all the boxes before it can settle the swatches.
 * Colour notes the renderers in `coloured`, from which Disable takes the layers off.
 */
#include "model/tools/colour_tool.h"

#include "content/model/model_scene.h"
#include "content/model/part_info.h"
#include "content/model/part_state_history.h"
#include "engine/core/random.h"
#include "model/selection_set.h"
#include "model/tools/material_layers.h"
#include "services/vocabulary/layer_codes.h"

#include <numeric>

namespace soma {
namespace {

constexpr std::string_view kRedWord = "artery";
constexpr std::string_view kBlueWord = "vein";
constexpr std::string_view kYellowWord = "nerve";
constexpr std::string_view kMuscleWord = "muscle";
constexpr std::string_view kBoneWord = "bone";

// Compared with names already in lower case, so entries must be lower case too. The closing space
// holds a prefix to a whole word.
constexpr std::string_view kRedPrefixes[] = {"arteria ", "a. "};
constexpr std::string_view kRedInfix = "arteri";
constexpr std::string_view kBluePrefixes[] = {"vena ", "v. "};
constexpr std::string_view kBlueInfix = "vein";
constexpr std::string_view kBlueFragments[] = {"vein", "vena", "venous"};
constexpr std::string_view kYellowPrefix = "nervus ";
constexpr std::string_view kYellowInfix = "nerv";
constexpr std::string_view kRedFragment = "arter";
// The heart loads with the arteries.
constexpr std::string_view kRedAlias = "heart";
constexpr std::string_view kYellowAlias = "nervous";

// Removed from the names of a group before they are hashed; case matters.
constexpr std::string_view kRedWords[] = {"Arteria ", "A. ", "arteria "};
constexpr std::string_view kMuscleWords[] = {"Musculus ", "M. ", "musculus "};
constexpr std::string_view kBoneWords[] = {"Os ", "os "};
constexpr std::string_view kSideEndings[] = {"(r)", "(l)"};

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The first test that fits wins, so "nerve beside vein" is a vein. No test looks for muscles or
// bones; a name that fits nothing gives an empty string.
std::string ClassifyByName(std::string_view name) {
    const std::string lower = TrimLower(name);
    const auto startsWithAny = [&](std::span<const std::string_view> prefixes) {
        return std::ranges::any_of(prefixes, [&](std::string_view prefix) { return lower.starts_with(prefix); });
    };
    if (startsWithAny(kRedPrefixes) || Contains(lower, kRedInfix))
        return std::string(kRedWord);
    if (startsWithAny(kBluePrefixes) || Contains(lower, kBlueInfix))
        return std::string(kBlueWord);
    if (lower.starts_with(kYellowPrefix) || Contains(lower, kYellowInfix))
        return std::string(kYellowWord);
    return "";
}

// `part` must not be empty: an empty one would be found again at the same place without end.
void RemoveAll(std::string& text, std::string_view part) {
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
}

// FNV-1a.
std::uint32_t Hash(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    // The cast keeps bytes above 127 from being sign-extended where char is signed, which would
    // make the hash differ between platforms.
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

// Neighbours in each list differ in lightness as well as hue, so that they part even where the light is dim.
constexpr std::uint32_t kMuscleSwatches[] = {0xB24A3A, 0x8A3328, 0xCC6F55, 0x9E4F2F, 0xB8595F,
                                             0x74302A, 0xD4876A, 0xA63B46, 0xC25F34, 0x8E4A3C};
constexpr std::uint32_t kBoneSwatches[] = {0xF1E7CE, 0xDCC79D, 0xE9D6B0, 0xCDB88E, 0xF5EEDC, 0xD6C2A4, 0xE4CC98};
constexpr std::uint32_t kArterySwatches[] = {0xC62A2F, 0xE25A4A, 0x9E1F2B, 0xD8434F, 0xB33A28};
constexpr std::uint32_t kVeinSwatches[] = {0x2E5DAE, 0x5A8CD8, 0x22447F, 0x4270C2, 0x7A9FD6};
constexpr std::uint32_t kNerveSwatches[] = {0xE9C443, 0xF4DE7E, 0xCFA22C, 0xE7B55A, 0xF0D25A};
// Organs, cartilage, ligaments and the rest: the muted tones of an atlas's plates.
constexpr std::uint32_t kOtherSwatches[] = {0xC98A66, 0xE2A2A4, 0xA65B48, 0xBFD8D2, 0xC9A86A,
                                            0xD6797C, 0x9B7EA8, 0xD9B48C, 0x8FA8B8, 0xB8A07A};

struct GroupSwatches {
    std::string_view group;
    std::span<const std::uint32_t> swatches;
};

// The words must be the ones NormalizeColourGroup returns, as SwatchesOf compares them whole.
constexpr GroupSwatches kGroupSwatches[] = {
    {kMuscleWord, kMuscleSwatches}, {kBoneWord, kBoneSwatches},    {kRedWord, kArterySwatches},
    {kBlueWord, kVeinSwatches},     {kYellowWord, kNerveSwatches},
};

// Parts whose boxes come this near, in metres, count as neighbours.
constexpr float kNeighbourReach = 0.004f;

} // namespace

// Brings spellings down to the one word that the palettes and the group filter compare: "Muscles
// of the arm" becomes "muscle", "venous" becomes "vein". Artery is tested before vein, so
// "arteriovenous" is an artery. Text that fits no test stays a group of its own.
std::string NormalizeColourGroup(std::string_view text) {
    const std::string group = TrimLower(text);
    if (group.empty() || group.starts_with(kMuscleWord))
        return group.empty() ? group : std::string(kMuscleWord);
    if (Contains(group, kRedFragment) || group == kRedAlias)
        return std::string(kRedWord);
    if (std::ranges::any_of(kBlueFragments, [&](std::string_view fragment) { return Contains(group, fragment); }))
        return std::string(kBlueWord);
    if (Contains(group, kYellowInfix) || group == kYellowAlias)
        return std::string(kYellowWord);
    return group;
}

// The part's own record goes before the catalogue's, and the name counts only when there is no
// record or its categories are blank. The order of the categories is kept, and it matters: Colour
// and the group filter's callers take the first as the part's group.
std::vector<std::string> ColourGroupsOf(const SceneObject& part, const IStructureCatalog& catalogue) {
    const PartInfo* info = part.GetComponent<PartInfo>();
    const StructureRecord* record = info && info->Record() ? info->Record() : catalogue.Find(part.Name());
    std::vector<std::string> groups;
    if (record && !text::IsBlank(record->categories)) {
        for (const auto piece : std::views::split(std::string_view(record->categories), ','))
            if (std::string group = NormalizeColourGroup(std::string_view(piece.begin(), piece.end())); !group.empty())
                groups.push_back(std::move(group));
        return groups;
    }
    if (std::string group = NormalizeColourGroup(ClassifyByName(part.Name())); !group.empty())
        groups.push_back(std::move(group));
    return groups;
}

// Each occurrence goes, wherever it stands. "Musculus biceps (r)" in the muscle group loses
// "Musculus " and then "(r)", leaving "biceps " with its space, just as the left one does.
std::string ColourKey(std::string_view name, std::string_view group) {
    std::string key(name);
    std::span<const std::string_view> words;
    if (group == kRedWord || group == kRedAlias)
        words = kRedWords;
    else if (group == kMuscleWord)
        words = kMuscleWords;
    else if (group == kBoneWord)
        words = kBoneWords;
    for (const std::string_view word : words)
        RemoveAll(key, word);
    for (const std::string_view ending : kSideEndings)
        RemoveAll(key, ending);
    return key;
}

// The result is never empty, which the remainders taken by its size rely on; a new palette needs
// at least one entry.
std::span<const std::uint32_t> SwatchesOf(std::string_view group) {
    const auto row = std::ranges::find(kGroupSwatches, group, &GroupSwatches::group);
    return row != std::end(kGroupSwatches) ? row->swatches : std::span<const std::uint32_t>(kOtherSwatches);
}

std::size_t FirstSwatch(std::string_view key, std::size_t count) {
    return Hash(key) % count;
}

// A swatch number past the end wraps round: 12 in a palette of 5 is swatch 2.
Color ColourOfSwatch(std::string_view group, std::size_t swatch, float brightness) {
    const std::span<const std::uint32_t> swatches = SwatchesOf(group);
    const Color colour = Color::FromHex(swatches[swatch % swatches.size()]);
    const auto channel = [&](float value) { return std::clamp(value * brightness, 0.0f, 1.0f); };
    return {channel(colour.r), channel(colour.g), channel(colour.b), 1};
}

std::vector<std::size_t> SwatchesFor(std::span<const ColourTarget> parts) {
    // In the order of the keys, each takes its first swatch that no neighbour of its group took before it, so the same
    // parts shown get the same colours, and all the parts of a key (both sides) one colour.
    std::vector<std::size_t> order(parts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorting indices lets the results go back in the caller's order. Equal keys come to lie side
    // by side: keys b, a, b give the order 1, 0, 2 and so the runs {1} and {0, 2}.
    std::ranges::stable_sort(order, {}, [&](std::size_t index) -> const std::string& { return parts[index].key; });
    // Only one box is grown, so the reach is the whole gap between the two: 3 mm apart on an axis
    // still touches, 5 mm does not.
    const auto touch = [&](const ColourTarget& a, const ColourTarget& b) {
        return a.group == b.group &&
               Bounds{a.bounds.min - kNeighbourReach, a.bounds.max + kNeighbourReach}.Intersects(b.bounds);
    };
    std::vector<std::size_t> swatches(parts.size());
    for (std::size_t first = 0; first < order.size();) {
        const ColourTarget& part = parts[order[first]];
        std::size_t end = first;
        while (end < order.size() && parts[order[end]].key == part.key)
            ++end;
        const std::size_t count = SwatchesOf(part.group).size();
        std::vector<bool> taken(count);
        // Only earlier runs have swatches yet. A neighbour of any part in the run blocks its
        // swatch for the whole run. The remainder matches the wrap in ColourOfSwatch, since a run
        // led by a part of another group may hold a number past this palette: 9 shows as 4 where
        // there are 5.
        for (std::size_t before = 0; before < first; ++before)
            for (std::size_t same = first; same < end; ++same)
                if (touch(parts[order[before]], parts[order[same]]))
                    taken[swatches[order[before]] % count] = true;
        const std::size_t start = FirstSwatch(part.key, count);
        std::size_t offset = 0;
        // With 5 swatches, start 3, and 3 and 4 taken, this tries 3, 4 and 0 and stops at offset
        // 2. If all are taken, offset reaches count and the key falls back to its start, sharing a
        // neighbour's colour.
        while (offset < count && taken[(start + offset) % count])
            ++offset;
        for (std::size_t same = first; same < end; ++same)
            swatches[order[same]] = (start + (offset < count ? offset : 0)) % count;
        first = end;
    }
    return swatches;
}

ColourTool::ColourTool(ISelectionSet& selection, const IStructureCatalog& catalogue, IModelScene& scene,
                       IPartStateHistory& history, MaterialLayers& layers, Random& random)
    : selection(selection), catalogue(catalogue), scene(scene), history(history), layers(layers), random(random) {}

void ColourTool::Toggle() {
    active ? Disable() : Enable();
}

void ColourTool::ToggleFor(SceneObject* target) {
    if (active) {
        Disable();
    } else if (target) {
        const std::vector<std::string> groups = ColourGroupsOf(*target, catalogue);
        // An empty string differs from no value: it tells Enable that the target has no group, so
        // nothing is coloured, while no value leaves the choice to the selection.
        pendingGroup = groups.empty() ? std::string() : groups.front();
        Enable();
    }
}

void ColourTool::Enable() {
    // Every way in asks first, so a second Enable cannot lay a second set of copies.
    if (active)
        return;
    // Taken and cleared in one step, so that this group does not narrow a later plain Enable.
    const std::optional<std::string> group = std::exchange(pendingGroup, std::nullopt);
    // Read before the capture, so that it is the depth to which an undo of the switch-on returns.
    // If the capture takes the count from 3 to 4, Sync switches off once it is 3 again.
    historyDepthAtEnable = history.SnapshotCount();
    history.CaptureCurrent();
    SetActive(true);

    std::optional<std::string> wanted = group;
    if (!wanted) {
        const auto& selected = selection.Selected();
        // Entries of destroyed parts are passed over. If no live one is left, `wanted` stays unset
        // and every shown part is coloured.
        const auto first = std::ranges::find_if(selected, [](const auto& part) { return part != nullptr; });
        if (first != selected.end()) {
            const std::vector<std::string> groups = ColourGroupsOf(**first, catalogue);
            wanted = groups.empty() ? std::string() : groups.front();
        }
    }
    std::vector<SceneObject*> targets = ShownObjects();
    if (wanted)
        std::erase_if(targets, [&](const SceneObject* part) {
            // Any of a part's groups may match here, while Colour paints by the first.
            const std::vector<std::string> groups = ColourGroupsOf(*part, catalogue);
            return wanted->empty() || std::ranges::find(groups, *wanted) == groups.end();
        });
    Colour(targets);
}

void ColourTool::Disable() {
    historyDepthAtEnable.reset();
    // The list is emptied as it is taken, so a second Disable finds nothing to remove. A renderer
    // may have been destroyed since it was coloured, hence the test of each handle.
    for (const Handle<MeshRenderer>& renderer : std::exchange(coloured, {}))
        if (renderer)
            layers.Remove(*renderer, MaterialLayer::Colour);
    SetActive(false);
}

void ColourTool::Sync() {
    if (active && historyDepthAtEnable && *historyDepthAtEnable >= history.SnapshotCount())
        Disable();
}

std::vector<SceneObject*> ColourTool::ShownObjects() const {
    std::vector<SceneObject*> shown;
    SceneObject* root = scene.Root();
    if (!root)
        return shown;
    for (MeshRenderer* renderer : root->GetComponentsInChildren<MeshRenderer>(Inactive::Include))
        if (renderer->IsEnabled() && renderer->Owner().IsActiveInHierarchy())
            shown.push_back(&renderer->Owner());
    return shown;
}

void ColourTool::Colour(std::span<SceneObject* const> targets) {
    std::vector<MeshRenderer*> renderers;
    std::vector<ColourTarget> parts;
    for (SceneObject* target : targets) {
        if (MeshRenderer* renderer = target->GetComponent<MeshRenderer>()) {
            const std::vector<std::string> groups = ColourGroupsOf(*target, catalogue);
            std::string group = groups.empty() ? "" : groups.front();
            // The key is made before the group is moved into `parts`. `renderers` and `parts` grow
            // together, so one index serves both.
            std::string key = ColourKey(target->Name(), group);
            renderers.push_back(renderer);
            parts.push_back({std::move(group), std::move(key), renderer->WorldBounds()});
        }
    }
    const std::vector<std::size_t> swatches = SwatchesFor(parts);
    for (std::size_t index = 0; index < parts.size(); ++index) {
        MeshRenderer* renderer = renderers[index];
        // For a random value from 0 to 1 this gives 0.94 to 1.06. It is drawn for each part, so
        // the two sides of a key share a swatch but may differ slightly in brightness.
        const float brightness = 1 + (random.Value() * 2 - 1) * kBrightnessVariation;
        const Color colour = ColourOfSwatch(parts[index].group, swatches[index], brightness);
        // An empty material slot stays empty, so the copies keep the positions of the materials
        // below.
        layers.Set(*renderer, MaterialLayer::Colour, [colour](const Materials& below) {
            Materials copies;
            for (const auto& material : below)
                copies.push_back(material ? CopyMaterial(*material, colour) : nullptr);
            return copies;
        });
        coloured.emplace_back(renderer);
    }
}

// Listeners are called only on a real change, and IsActive already gives the new state by then.
// Enable calls this before colouring, Disable after the layers are gone.
void ColourTool::SetActive(bool value) {
    if (std::exchange(active, value) != value)
        activeChanged.Raise(value);
}

} // namespace soma
