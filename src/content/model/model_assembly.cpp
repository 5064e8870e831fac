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
// Holds the copies of a load until they join the model.
constexpr std::string_view kArrivingPartsName = "arriving parts";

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

ModelAssembler::ModelAssembler(const IStructureCatalog& catalogue, IModelScene& scene, Scene& world,
                               Compositor* compositor)
    : catalogue(catalogue), scene(scene), root(world.Create(std::string(kModelRootName))) {
    scene.SetRoot(root.Get());
    // Made as the program starts, before anything is on screen: the driver learns now what it would otherwise learn on
    // the first pictures of a model, drawn and stretched while the camera flies to it, and on the first with a pin.
    if (compositor)
        compositor->PrepareAtStart();
}

Task<std::vector<SceneObject*>> ModelAssembler::InstantiateAsync(std::vector<LoadedItem> items,
                                                                 CancellationToken token) {
    // The copies of another load join the model first, or go with it, so that this one sees the model as it is.
    const auto waiting = [this] {
        std::erase_if(arriving, [](const Handle<SceneObject>& holder) { return !holder; });
        return !arriving.empty();
    };
    while (waiting())
        co_await NextFrame(token);
    if (!root)
        throw OperationCancelled();
    SceneObject& model = *root;
    Scene& world = model.GetScene();
    std::map<std::string, Handle<SceneObject>, std::less<>> byName;
    for (SceneObject* child : model.Children())
        byName.insert_or_assign(child->Name(), Handle<SceneObject>(child));

    // New copies are made under a holder that is not active, where they do not wake, and join the model a frame later:
    // so the frame that copies a whole body is not also the one that draws its first picture. A load that is cancelled
    // meanwhile takes them away with the holder.
    struct Holder {
        Handle<SceneObject> object;
        ~Holder() {
            if (object)
                object->Destroy();
        }
    } holder;
    std::vector<Handle<SceneObject>> kept;
    for (const LoadedItem& item : items) {
        token.ThrowIfCancelled();
        if (item.kind == LoadedItem::Kind::InScene) {
            SceneObject* part = item.part.Get();
            if (!part)
                continue;
            if (!part->IsActiveSelf())
                part->SetActive(true);
            byName.insert_or_assign(part->Name(), Handle<SceneObject>(part));
            kept.emplace_back(*part);
            continue;
        }
        if (!item.prefab)
            continue;
        const std::string& name = item.prefab->Pattern().Name();
        if (const auto found = byName.find(name); found != byName.end() && found->second) {
            SceneObject& existing = *found->second;
            if (!existing.IsActiveSelf())
                existing.SetActive(true);
            kept.emplace_back(existing);
            continue;
        }
        if (!holder.object) {
            holder.object = world.Create(std::string(kArrivingPartsName));
            holder.object->SetActive(false);
            arriving.push_back(holder.object);
        }
        SceneObject& copy = world.Clone(item.prefab->Pattern(), holder.object.Get());
        copy.SetName(name);
        byName.insert_or_assign(name, Handle<SceneObject>(copy));
        kept.emplace_back(copy);
    }
    if (holder.object) {
        co_await NextFrame(token);
        if (!root)
            throw OperationCancelled();
        for (SceneObject* copy : holder.object->Children())
            copy->SetParent(&model, KeepPose::Local);
        std::erase(arriving, holder.object);
    }

    // Every part of the model is registered under its name, which is how the tools that look parts up by name (the
    // spoken names of the loaded layers among them) find what is loaded.
    std::vector<SceneObject*> parts;
    for (const Handle<SceneObject>& part : kept) {
        if (!part)
            continue;
        AttachPartInfo(*part);
        scene.Parts().Register(part->Name(), part.Get());
        parts.push_back(part.Get());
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
