/*
 * Keeps camera poses in one root table and in named groups, each entry holding up to three
 * variants. The constructor fills both from the built-in resource; later merges and single sets
 * write into the same entries, so the latest value of a variant wins. Entry keys pass through
 * NormalizeCommaList both when stored and when looked up, and a new path that skipped it would
 * miss entries. Lookups answer with an entry's default pose when the wanted variant is absent.
 */
#include "content/catalogues/pose_table.h"

#include "services/vocabulary/content_keys.h"

namespace soma {

namespace {

using Entries = TermDictionary::Entries;

// By PoseVariant.
constexpr std::array kPoses{&PoseTableEntry::defaultPose, &PoseTableEntry::firstVariantPose,
                            &PoseTableEntry::secondVariantPose};

// A null table, which is what an unknown group leads to, gives no pose, just as an unknown key
// does.
std::optional<CameraPose> FindPose(const Entries* entries, std::string_view key, PoseVariant variant) {
    const PoseTableEntry* entry = entries ? entries->Find(NormalizeCommaList(key)) : nullptr;
    return entry ? entry->PoseFor(variant) : std::nullopt;
}

// An entry with neither the variant nor a default pose is left out, so the result can be smaller
// than the table.
PosesByKey CollectPoses(const Entries* entries, PoseVariant variant) {
    PosesByKey poses;
    if (entries)
        for (const auto& [key, entry] : *entries)
            if (const auto pose = entry.PoseFor(variant))
                poses[key] = *pose;
    return poses;
}

// Gives the number of entries that were usable.
int MergeEntries(Entries& entries, const std::vector<PoseTableEntry>& incoming) {
    int count = 0;
    for (const PoseTableEntry& entry : incoming) {
        if (text::IsBlank(entry.key) || !entry.HasAnyPose())
            continue;
        // The entry is created on first sight, and its own `key` field stays empty: only the map's
        // key identifies it.
        PoseTableEntry& merged = entries[NormalizeCommaList(entry.key)];
        for (const auto pose : kPoses)
            if (entry.*pose)
                merged.*pose = entry.*pose;
        // This counts entries, not poses: one that brings three variants adds 1, and two that
        // share a key add 2.
        ++count;
    }
    return count;
}

} // namespace

// The variant's number is the index into kPoses, so the enum and that array must keep the same
// order. A value outside the enum makes at() throw.
std::optional<CameraPose> PoseTableEntry::PoseFor(PoseVariant variant) const {
    const std::optional<CameraPose>& pose = this->*kPoses.at(static_cast<std::size_t>(variant));
    return pose ? pose : defaultPose;
}

void PoseTableEntry::SetPose(PoseVariant variant, const CameraPose& pose) {
    this->*kPoses.at(static_cast<std::size_t>(variant)) = pose;
}

TermDictionary::TermDictionary(ILogService& log, const IStructureCatalog* structures, const Resources& resources)
    : log(log), structures(structures) {
    // The file is parsed whole before any of it is merged, so a malformed one leaves the tables
    // empty and the program goes on.
    try {
        if (const auto file = resources.LoadJson<PoseTableFile>(kPoseTablePath))
            MergeFile(*file, kPoseTablePath);
    } catch (const JsonError& error) {
        log.Warning("The built-in camera poses are malformed: {}", error.what());
    }
}

std::optional<CameraPose> TermDictionary::Lookup(std::string_view key, PoseVariant variant) const {
    return FindPose(&root, key, variant);
}

std::optional<CameraPose> TermDictionary::LookupInGroup(const std::string& group, std::string_view key,
                                                        PoseVariant variant) const {
    return FindPose(groups.Find(group), key, variant);
}

std::optional<CameraPose> TermDictionary::LookupWithFallback(const std::string& group, std::string_view key,
                                                             std::span<const std::string> chain,
                                                             PoseVariant variant) const {
    auto link =
        std::ranges::find_if(chain, [&](const std::string& name) { return text::EqualsIgnoreCase(name, group); });
    if (text::IsBlank(group) || link == chain.end())
        return std::nullopt;
    // The step back comes before the lookup, so the group itself is not searched. With the chain
    // {"a", "b", "c"} and the group "c", "b" is tried and then "a"; with the group "a" the result
    // is empty.
    while (link != chain.begin())
        if (const auto pose = LookupInGroup(*--link, key, variant))
            return pose;
    return std::nullopt;
}

PosesByKey TermDictionary::GetAllPoses(PoseVariant variant) const {
    return CollectPoses(&root, variant);
}

PosesByKey TermDictionary::GetGroupPoses(const std::string& group, PoseVariant variant) const {
    return CollectPoses(groups.Find(group), variant);
}

std::optional<CameraPose> TermDictionary::GetStructurePose(std::string_view name) const {
    const StructureRecord* record = structures ? structures->Find(NormalizeCommaList(name)) : nullptr;
    // Half a pose is no use to a camera, so a record needs both its position and its rotation.
    if (!record || !record->cameraPosition || !record->cameraRotation)
        return std::nullopt;
    return CameraPose{*record->cameraPosition, *record->cameraRotation};
}

void TermDictionary::Set(std::string_view key, const CameraPose& pose, PoseVariant variant) {
    if (!text::IsBlank(key))
        root[NormalizeCommaList(key)].SetPose(variant, pose);
}

void TermDictionary::SetInGroup(const std::string& group, std::string_view key, const CameraPose& pose,
                                PoseVariant variant) {
    if (!text::IsBlank(group) && !text::IsBlank(key))
        groups[group][NormalizeCommaList(key)].SetPose(variant, pose);
}

void TermDictionary::MergeFile(const PoseTableFile& file, std::string_view source) {
    int count = MergeEntries(root, file.entries);
    // A named group is created even if none of its entries is usable; looking in it then finds
    // nothing, as for an unknown group.
    for (const PoseTableGroup& group : file.groups)
        if (!text::IsBlank(group.name))
            count += MergeEntries(groups[group.name], group.entries);
    if (count > 0)
        log.Info("Took {} camera poses from {}", count, source);
}

} // namespace soma
