// Turns the patterns of lesson texts (named groups, tag pairs, wildcards, names, exclusions) into structure names.
#pragma once

#include "content/catalogues/structure_catalog.h"
#include "content/library/lesson_markup.h"
#include "content/library/part_cue.h"
#include "engine/io/resources.h"
#include "engine/text/ordered_map.h"
#include "services/log/log_service.h"

#include <span>

namespace soma {

// Main thread only. The group file is read once, at the first call.
class IPartGroupResolver {
public:
    virtual ~IPartGroupResolver() = default;

    // The names the patterns stand for, in their order: each adds its names, or with the exclusion marker takes them
    // out again. A list ("A; B") is its members. A pattern that names nothing known stands for itself; blank ones are
    // skipped.
    virtual std::vector<std::string> ResolvePatterns(std::span<const std::string> patterns) = 0;
    // Both false for a name that is no group.
    virtual PartGroupFlags GetGroupFlags(std::string_view groupName) = 0;
};

class PartGroupResolver final : public IPartGroupResolver {
public:
    PartGroupResolver(const IStructureCatalog& catalog, const Resources& resources, ILogService& log);

    std::vector<std::string> ResolvePatterns(std::span<const std::string> patterns) override;
    PartGroupFlags GetGroupFlags(std::string_view groupName) override;

private:
    using NameSet = OrderedSet<std::string, IgnoreCase>;

    void EnsureGroupsLoaded();
    std::vector<std::string> ExpandPattern(const std::string& pattern, NameSet& expanding);
    std::vector<std::string> ExpandGroup(const std::string& name, NameSet& expanding);
    std::vector<std::string> MatchTagPair(std::string_view pattern) const;
    std::vector<std::string> MatchWildcard(std::string_view pattern) const;

    const IStructureCatalog& catalog;
    const Resources& resources;
    ILogService& log;
    std::optional<OrderedMap<std::string, markup::PartGroupEntry, IgnoreCase>> groups;
};

} // namespace soma
