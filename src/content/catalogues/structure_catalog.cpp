/*
 * Joins three JSON tables into one record for each structure, and indexes the rows of relations
 * from both ends. The joining depends on the order of the loops: names come first, details may add
 * records of their own, and poses only complete records that exist by then. Both tables are filled
 * in their constructors, and the queries only read them.
 */
#include "content/catalogues/structure_catalog.h"

namespace soma {

namespace {

// A blank document yields an empty list, while a malformed one throws out of the constructor that
// called this. Entries without a name go, since the name is the key of the record.
template <class Entry>
std::vector<Entry> NamedEntries(std::string_view document) {
    std::vector<Entry> entries = ParseJson<EntryFile<Entry>>(document).value_or(EntryFile<Entry>()).entries;
    std::erase_if(entries, [](const Entry& entry) { return entry.name.empty(); });
    return entries;
}

} // namespace

StructureCatalog::StructureCatalog(std::string_view names, std::string_view details, std::string_view poses) {
    for (const NamesEntry& entry : NamedEntries<NamesEntry>(names))
        records.TryAdd(entry.name, {.name = entry.name, .names = entry.names, .secondNames = entry.secondNames});

    for (const DetailsEntry& entry : NamedEntries<DetailsEntry>(details)) {
        // A structure that the names table lacks gets its record here, with its names left empty.
        StructureRecord& record = records[entry.name];
        record.name = entry.name;
        record.categories = entry.categories;
        record.kinds = entry.kinds;
        record.modelName = entry.modelName;
    }

    for (const PoseEntry& entry : NamedEntries<PoseEntry>(poses)) {
        // A pose for an unknown structure is dropped. Both fields are assigned even when empty, so
        // a later entry without a rotation clears that of an earlier one.
        if (StructureRecord* record = records.Find(entry.name)) {
            record->cameraPosition = entry.cameraPosition;
            record->cameraRotation = entry.cameraRotation;
        }
    }
}

StructureCatalog::StructureCatalog(std::string_view structures) {
    for (const StructureRecord& record : NamedEntries<StructureRecord>(structures))
        records.TryAdd(record.name, record);
}

// Unknown names are skipped, so the result may be shorter than the request and must not be matched
// to it by index.
std::vector<const StructureRecord*> StructureCatalog::FindMany(std::span<const std::string> names) const {
    std::vector<const StructureRecord*> found;
    for (const std::string& name : names)
        if (const StructureRecord* record = records.Find(name))
            found.push_back(record);
    return found;
}

// The pointers lead into this catalogue's own records and must not outlive it.
std::vector<const StructureRecord*> StructureCatalog::All() const {
    std::vector<const StructureRecord*> all;
    for (const auto& entry : records)
        all.push_back(&entry.second);
    return all;
}

PartRelationTable::PartRelationTable(std::string_view relations) {
    for (const std::vector<std::string>& row : ParseJson<RelationFile>(relations).value_or(RelationFile()).rows) {
        if (row.size() < 3 || row[0].empty() || row[1].empty() || row[2].empty())
            continue;
        // The row {"a", "b", "supplies"} lets FindTargets("a", "supplies") give "b", and
        // FindSources("b", "supplies") give "a".
        bySource[row[0]].push_back({row[1], row[2]});
        byTarget[row[1]].push_back({row[0], row[2]});
    }
}

std::vector<std::string> PartRelationTable::FindTargets(const std::string& source, std::string_view kind) const {
    return Follow(bySource, source, kind);
}

std::vector<std::string> PartRelationTable::FindSources(const std::string& target, std::string_view kind) const {
    return Follow(byTarget, target, kind);
}

// A row that occurs twice gives its name twice.
std::vector<std::string> PartRelationTable::Follow(const Links& links, const std::string& name, std::string_view kind) {
    std::vector<std::string> others;
    if (const auto found = links.find(name); found != links.end())
        for (const Link& link : found->second)
            if (link.kind == kind)
                others.push_back(link.other);
    return others;
}

} // namespace soma
