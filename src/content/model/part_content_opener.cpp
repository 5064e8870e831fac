/*
 * Decides which detail model, if any, a part of the body leads to, and opens it through the
 * navigation service. The constructor fills two tables, aliases and known keys, which the lookups
 * then only read. A part is resolved to its structure record, the record to a model key, and a key
 * equal to the current model's is dropped. HasContent and OpenContentAsync share that path, so
 * what is reported as available is what gets opened.
 */
#include "content/model/part_content_opener.h"

#include "content/catalogues/content_tables.h"
#include "content/model/part_info.h"
#include "services/vocabulary/content_keys.h"
#include "ui/content_loading_args.h"

namespace soma {

// The declaration is enough here, as the view is named only as a template argument.
class ContentLoadingView;

namespace {

// A model name with this text, in upper or lower case, counts as having no model.
constexpr std::string_view kNoModel = "none";

} // namespace

PartContentOpener::PartContentOpener(const IStructureCatalog& catalogue, INavigationService& navigation,
                                     ICurrentModelKey& currentKey, const Resources& resources)
    : catalogue(catalogue), navigation(navigation), currentKey(currentKey) {
    // Tables that cannot be read are empty ones: structures then open models only by their names.
    try {
        // Aliases and targets are stored trimmed, and TryAlias trims its key in the same way, so
        // spaces around a name do not prevent a match.
        if (const auto file = resources.LoadJson<AliasTableFile>(kAliasTablePath))
            for (const AliasEntry& entry : file->entries)
                if (!text::IsBlank(entry.target))
                    for (const std::string& alias : entry.aliases)
                        if (!text::IsBlank(alias))
                            aliases.TryAdd(std::string(text::Trim(alias)), std::string(text::Trim(entry.target)));
    } catch (const std::exception& error) {
        LogWarning("The table of model aliases is unreadable: {}", error.what());
    }
    // The second table has its own try block, so a failure in the first does not cost the known
    // keys.
    try {
        if (const auto file = resources.LoadJson<KnownKeysFile>(kKnownKeysPath))
            for (const KnownKeyEntry& entry : file->entries)
                if (!text::IsBlank(entry.key))
                    knownKeys.Add(std::string(text::Trim(entry.key)));
    } catch (const std::exception& error) {
        LogWarning("The table of detail models is unreadable: {}", error.what());
    }
}

// The record attached to the part goes before a catalogue lookup by the part's name. The result
// may be null, which ResolveModelKey accepts.
const StructureRecord* PartContentOpener::RecordOf(const SceneObject& part) const {
    const PartInfo* info = part.GetComponent<PartInfo>();
    return info && info->Record() ? info->Record() : catalogue.Find(part.Name());
}

std::optional<std::string> PartContentOpener::TryAlias(std::string_view key) const {
    if (text::IsBlank(key))
        return std::nullopt;
    const std::string* target = aliases.Find(std::string(text::Trim(key)));
    return target && !text::IsBlank(*target) ? std::optional(*target) : std::nullopt;
}

std::optional<std::string_view> PartContentOpener::CategoryKey(std::string_view categories) {
    // The order of the tokens decides, not that of the tests below: a vein code listed before an
    // artery code gives the vein key. Tokens that are no layer code, or another layer's, are
    // passed over.
    for (const std::string& token : text::Split(categories, ','))
        if (const std::optional<LayerCode> code = TryParseLayerCode(token)) {
            if (*code == LayerCode::Artery)
                return LayerCodeText(LayerCode::Artery);
            if (IsMuscleDepth(*code))
                return LayerCodeText(LayerCode::Muscle);
            if (*code == LayerCode::Vein)
                return LayerCodeText(LayerCode::Vein);
        }
    return std::nullopt;
}

std::string PartContentOpener::StripSideSuffix(std::string_view text) {
    std::string_view stripped = text::Trim(text);
    // One length serves both sides, so the two suffixes must be equally long. With "(r)" as the
    // suffix, "heart (r)" loses it and then the space before it, leaving "heart".
    if (HasSideSuffix(stripped))
        stripped = text::TrimEnd(stripped.substr(0, stripped.size() - SideSuffix(Side::Right).size()));
    return std::string(stripped);
}

std::optional<std::string> PartContentOpener::ResolveModelKey(const StructureRecord* record) const {
    if (!record)
        return std::nullopt;
    // An alias of the structure's own name wins over one of its category, so a single structure
    // can have its own model. Alias targets are returned without a look at the known keys.
    if (auto target = TryAlias(record->name))
        return target;
    if (const auto category = CategoryKey(record->categories))
        if (auto target = TryAlias(*category))
            return target;
    if (!record->modelName || text::IsBlank(*record->modelName) || text::EqualsIgnoreCase(*record->modelName, kNoModel))
        return std::nullopt;
    const std::string stem = StripSideSuffix(*record->modelName);
    if (stem.empty())
        return std::nullopt;
    // Only a key built from the model name has to be in the known keys, since a record may name a
    // model that has no detail version.
    std::string key = stem + std::string(kDetailSuffix);
    return knownKeys.Contains(key) ? std::optional(std::move(key)) : std::nullopt;
}

// The model one is in is not one to open: inside the heart's detail model, the heart has none further.
std::optional<std::string> PartContentOpener::OtherModelKey(const SceneObject& part) const {
    std::optional<std::string> key = ResolveModelKey(RecordOf(part));
    if (key && text::EqualsIgnoreCase(*key, currentKey.Key()))
        return std::nullopt;
    return key;
}

bool PartContentOpener::HasContent(const SceneObject& part) const {
    return OtherModelKey(part).has_value();
}

Task<> PartContentOpener::OpenContentAsync(Handle<SceneObject> part) {
    if (!part)
        co_return;
    const std::optional<std::string> key = OtherModelKey(*part);
    if (!key)
        co_return;
    // Loading a model overwrites the current key, so it is saved before the view is opened.
    returnKey = currentKey.Key();
    navigation.Open<ContentLoadingView>(
        ContentLoadingArgs{.key = *key, .returnAfterLoad = true, .resetViewAfterLoad = true});
}

} // namespace soma
