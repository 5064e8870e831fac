#include "content/model/model_assembly.h"

#include "content/model/part_info.h"
#include "content/model/part_state_history.h"
#include "services/vocabulary/content_keys.h"

namespace soma {
namespace {

// A specification with a blank, such as the name of a structure, is one key.
constexpr std::string_view kSingleKeyMarker = " ";
// "skull_detail" stays one token.
constexpr std::string_view kJoinToken = "detail";
constexpr std::string_view kMirrorFromSuffix = "l)";
constexpr std::string_view kMirrorToSuffix = "r)";

std::string SideSpec(std::string_view key, std::string_view side) {
    return fmt::format("{}{}{}", key, kSideSeparator, side);
}

// Both sides of a sided kind, or the one asked for.
void AddKeys(std::vector<std::string>& keys, const std::string& key, ModelKind kind,
             std::optional<std::string_view> side) {
    if (side)
        keys.push_back(SideSpec(key, *side));
    else if (IsSidedKind(kind))
        for (const Side each : kSides)
            keys.push_back(SideSpec(key, SideName(each)));
    else
        keys.push_back(key);
}

} // namespace

std::optional<std::string_view> ModelKeyExpander::SideOf(std::string_view specification) {
    for (const Side side : kSides)
        if (specification.ends_with(SideSuffix(side)))
            return SideName(side);
    return std::nullopt;
}

std::vector<std::string> ModelKeyExpander::ExpandSpec(std::string_view specification) const {
    if (specification.find(kKeyJoin) != std::string_view::npos) {
        std::vector<std::string> keys;
        for (const std::string& piece : text::Split(specification, kKeyJoin))
            for (std::string& key : ExpandSpec(text::Trim(piece)))
                if (std::ranges::find(keys, key) == keys.end())
                    keys.push_back(std::move(key));
        return keys;
    }
    std::string_view spec = text::Trim(specification);
    const std::optional<std::string_view> side = SideOf(spec);
    if (side)
        spec.remove_suffix(SideSuffix(Side::Right).size());

    std::vector<std::string> tokens;
    if (spec.find(kSingleKeyMarker) == std::string_view::npos)
        for (std::string& token : text::Split(spec, kKeySeparator)) {
            if (token == kJoinToken && !tokens.empty())
                tokens.back() += fmt::format("{}{}", kKeySeparator, kJoinToken);
            else
                tokens.push_back(std::move(token));
        }
    if (tokens.size() <= 1) {
        const std::string key(spec);
        return {side ? SideSpec(key, *side) : key};
    }

    const std::string& last = tokens.back();
    std::vector<std::string> keys;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (text::EqualsIgnoreCase(last, KindToken(ModelKind::Body))) {
            for (const ModelKind kind : kFullKindList)
                AddKeys(keys, fmt::format("{}{}{}", tokens[i], kKeySeparator, KindToken(kind)), kind, side);
        } else {
            const std::string key = fmt::format("{}{}{}", tokens[i], kKeySeparator, last);
            AddKeys(keys, key, TryParseKind(last).value_or(ModelKind::Body), side);
        }
    }
    return keys;
}

ModelAssembler::ModelAssembler(const IStructureCatalog& catalogue, IModelScene& scene, Scene& world)
    : catalogue(catalogue), scene(scene), root(world.Create(std::string(kModelRootName))) {
    scene.SetRoot(root.Get());
}

Task<std::vector<SceneObject*>> ModelAssembler::InstantiateAsync(std::vector<LoadedItem> items,
                                                                 CancellationToken token) {
    std::vector<SceneObject*> parts;
    SceneObject& model = *root;
    std::map<std::string, Handle<SceneObject>, std::less<>> byName;
    for (SceneObject* child : model.Children())
        byName.insert_or_assign(child->Name(), Handle<SceneObject>(child));

    // Every part of the model is registered under its name, which is how the tools that look parts up by name (the
    // spoken names of the loaded layers among them) find what is loaded.
    const auto keep = [&](SceneObject& part) {
        AttachPartInfo(part);
        scene.Parts().Register(part.Name(), &part);
        parts.push_back(&part);
    };
    for (const LoadedItem& item : items) {
        token.ThrowIfCancelled();
        if (item.kind == LoadedItem::Kind::InScene) {
            SceneObject* part = item.part.Get();
            if (!part)
                continue;
            if (!part->IsActiveSelf())
                part->SetActive(true);
            byName.insert_or_assign(part->Name(), Handle<SceneObject>(part));
            keep(*part);
            continue;
        }
        if (!item.prefab)
            continue;
        const std::string& name = item.prefab->Pattern().Name();
        if (const auto found = byName.find(name); found != byName.end() && found->second) {
            SceneObject& existing = *found->second;
            if (!existing.IsActiveSelf())
                existing.SetActive(true);
            keep(existing);
            continue;
        }
        SceneObject& copy = model.GetScene().Clone(item.prefab->Pattern(), &model);
        copy.SetName(name);
        byName.insert_or_assign(name, Handle<SceneObject>(copy));
        keep(copy);
    }
    co_return parts;
}

void ModelAssembler::AttachPartInfo(SceneObject& part) const {
    if (part.GetComponent<PartInfo>())
        return;
    const StructureRecord* record = catalogue.Find(part.Name());
    if (!record && part.Name().ends_with(kMirrorFromSuffix)) {
        const std::string& name = part.Name();
        record = catalogue.Find(name.substr(0, name.size() - kMirrorFromSuffix.size()) + std::string(kMirrorToSuffix));
    }
    if (record)
        part.AddComponent<PartInfo>(record);
}

void ModelKeySetter::SetModelKey(std::string key) {
    const std::vector<std::string> tokens = text::Split(key, kKeySeparator);
    currentKey.SetShortKey(key.empty() ? std::string() : text::ToLower(tokens.back()));
    currentKey.SetKey(std::move(key));
}

void ModelPruner::Prune(std::span<SceneObject* const> kept) {
    SceneObject* model = scene.Root();
    if (!model)
        return;
    OrderedSet<std::string, IgnoreCase> keptNames;
    for (SceneObject* part : kept)
        if (part)
            keptNames.Add(part->Name());
    OrderedSet<std::string, IgnoreCase> selectedNames;
    if (selection)
        for (SceneObject* part : selection->Selected())
            if (part)
                selectedNames.Add(part->Name());

    for (SceneObject* child : model->Children())
        if (!keptNames.Contains(child->Name()))
            child->Destroy();
    if (selectedNames.empty())
        return;
    selection->ClearSelection();
    std::vector<SceneObject*> reselected;
    for (SceneObject* part : kept)
        if (part && selectedNames.Contains(part->Name()))
            reselected.push_back(part);
    if (!reselected.empty())
        selection->SelectAll(reselected);
}

} // namespace soma
