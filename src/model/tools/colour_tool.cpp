#include "model/tools/colour_tool.h"

#include "content/model/model_scene.h"
#include "content/model/part_info.h"
#include "content/model/part_state_history.h"
#include "engine/core/random.h"
#include "model/selection_set.h"
#include "model/tools/material_layers.h"
#include "services/vocabulary/layer_codes.h"

namespace soma {
namespace {

constexpr std::string_view kRedWord = "artery";
constexpr std::string_view kBlueWord = "vein";
constexpr std::string_view kYellowWord = "nerve";
constexpr std::string_view kMuscleWord = "muscle";
constexpr std::string_view kBoneWord = "bone";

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

void RemoveAll(std::string& text, std::string_view part) {
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
}

// FNV-1a.
std::uint32_t Hash(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

} // namespace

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

Color ColourForKey(std::string_view key, float brightness) {
    const std::uint32_t hash = Hash(key);
    const auto channel = [&](int shift) { return std::clamp((hash >> shift & 255) / 255.0f * brightness, 0.0f, 1.0f); };
    return {channel(16), channel(8), channel(0), 1};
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
        pendingGroup = groups.empty() ? std::string() : groups.front();
        Enable();
    }
}

void ColourTool::Enable() {
    // Every way in asks first, so a second Enable cannot lay a second set of copies.
    if (active)
        return;
    const std::optional<std::string> group = std::exchange(pendingGroup, std::nullopt);
    historyDepthAtEnable = history.SnapshotCount();
    history.CaptureCurrent();
    SetActive(true);

    std::optional<std::string> wanted = group;
    if (!wanted) {
        const auto& selected = selection.Selected();
        const auto first = std::ranges::find_if(selected, [](const auto& part) { return part != nullptr; });
        if (first != selected.end()) {
            const std::vector<std::string> groups = ColourGroupsOf(**first, catalogue);
            wanted = groups.empty() ? std::string() : groups.front();
        }
    }
    std::vector<SceneObject*> targets = ShownObjects();
    if (wanted)
        std::erase_if(targets, [&](const SceneObject* part) {
            const std::vector<std::string> groups = ColourGroupsOf(*part, catalogue);
            return wanted->empty() || std::ranges::find(groups, *wanted) == groups.end();
        });
    Colour(targets);
}

void ColourTool::Disable() {
    historyDepthAtEnable.reset();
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
    for (SceneObject* target : targets) {
        MeshRenderer* renderer = target->GetComponent<MeshRenderer>();
        if (!renderer)
            continue;
        const std::vector<std::string> groups = ColourGroupsOf(*target, catalogue);
        const float brightness = 1 + (random.Value() * 2 - 1) * kBrightnessVariation;
        const Color colour = ColourForKey(ColourKey(target->Name(), groups.empty() ? "" : groups.front()), brightness);
        layers.Set(*renderer, MaterialLayer::Colour, [colour](const Materials& below) {
            Materials copies;
            for (const auto& material : below)
                copies.push_back(material ? CopyMaterial(*material, colour) : nullptr);
            return copies;
        });
        coloured.emplace_back(renderer);
    }
}

void ColourTool::SetActive(bool value) {
    if (std::exchange(active, value) != value)
        activeChanged.Raise(value);
}

} // namespace soma
