#pragma once

#include "content/catalogues/content_tables.h"

namespace soma {

// The constructors here take the texts of JSON documents. A blank one is an empty table; a malformed one throws
// JsonError.
class StructureCatalog final : public IStructureCatalog {
public:
    // Of several entries for one structure, the first gives its names and the last its details and pose.
    StructureCatalog(std::string_view names, std::string_view details, std::string_view poses);
    // From a file of whole records.
    explicit StructureCatalog(std::string_view structures);

    const StructureRecord* Find(std::string_view name) const override { return records.Find(std::string(name)); }
    std::vector<const StructureRecord*> FindMany(std::span<const std::string> names) const override;
    std::vector<const StructureRecord*> All() const override;

private:
    OrderedMap<std::string, StructureRecord> records;
};

// The relations between structures, in both directions and in the order of their rows.
class IRelationService {
public:
    virtual ~IRelationService() = default;

    virtual std::vector<std::string> FindTargets(const std::string& source, std::string_view kind) const = 0;
    virtual std::vector<std::string> FindSources(const std::string& target, std::string_view kind) const = 0;
};

class PartRelationTable final : public IRelationService {
public:
    explicit PartRelationTable(std::string_view relations);

    std::vector<std::string> FindTargets(const std::string& source, std::string_view kind) const override;
    std::vector<std::string> FindSources(const std::string& target, std::string_view kind) const override;

private:
    struct Link {
        std::string other;
        std::string kind;
    };
    using Links = std::unordered_map<std::string, std::vector<Link>>;

    static std::vector<std::string> Follow(const Links& links, const std::string& name, std::string_view kind);

    Links bySource;
    Links byTarget;
};

} // namespace soma
