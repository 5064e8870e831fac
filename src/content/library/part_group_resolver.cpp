/*
 * Expands written patterns into structure names by trying three readings in turn: a group from the
 * group file, a pair of category and kind, and a wildcard over the catalogue. The first reading
 * that yields names wins, and a pattern that none of them knows is kept as it is. Groups may hold
 * other groups, so expanding a group leads back into the choice of reading for its members. The
 * group map is shared state: both public methods fill it before they look into it, and the private
 * ones count on that.
 */
#include "content/library/part_group_resolver.h"

namespace soma {
namespace {

// Names of the right side end so and are catalogued; a stem of the left side is matched against them.
constexpr std::string_view kCataloguedSideEnd = "r)";
constexpr std::string_view kMirroredSideEnd = "l)";

// Compares whole items, so a list "arm, hand" holds "HAND" but not "han". The items are trimmed
// and the value is not.
bool ListContains(std::string_view list, std::string_view value) {
    if (list.empty())
        return false;
    for (std::string_view item : text::Split(list, markup::kCommaSeparator))
        if (text::EqualsIgnoreCase(text::Trim(item), value))
            return true;
    return false;
}

// Tokens after the second are dropped. With one token the second is empty, so it cannot end in a
// side and no mirrored stem is made from it.
std::pair<std::string, std::string> SplitFirstTwoTokens(std::string_view text) {
    const std::vector<std::string> pieces = text::Split(text, markup::kTokenSeparator);
    return {pieces[0], pieces.size() > 1 ? pieces[1] : std::string()};
}

// The pattern without its exclusion marker, and whether it had one.
std::pair<std::string, bool> ReadExclusion(std::string_view pattern) {
    // Trimmed before and after the marker, so blanks may stand between marker and name. A marker
    // alone gives an empty pattern that is still marked as excluded, which is why callers test for
    // an empty pattern after this call.
    std::string_view rest = text::Trim(pattern);
    const bool excluded = rest.starts_with(markup::kExclusionMarker);
    if (excluded)
        rest = text::Trim(rest.substr(markup::kExclusionMarker.size()));
    return {std::string(rest), excluded};
}

} // namespace

PartGroupResolver::PartGroupResolver(const IStructureCatalog& catalog, const Resources& resources, ILogService& log)
    : catalog(catalog), resources(resources), log(log) {}

void PartGroupResolver::EnsureGroupsLoaded() {
    if (groups)
        return;
    // Filled at once, so that the file is read once whatever comes of it.
    groups.emplace();
    try {
        const std::optional<std::string> text = resources.LoadText(markup::kPartGroupsPath);
        if (!text || text::IsBlank(*text))
            return;
        const std::optional<markup::PartGroupFile> file = ParseJson<markup::PartGroupFile>(*text);
        if (!file)
            return;
        // Names are trimmed here as they are in GetGroupFlags, or a lookup would miss them. If two
        // entries share a name, the later one replaces the earlier.
        for (const markup::PartGroupEntry& entry : file->groups)
            if (!text::IsBlank(entry.name))
                (*groups)[std::string(text::Trim(entry.name))] = entry;
    } catch (const std::exception& failure) {
        // The failure goes no further than the log. The map exists by now, so lookups find no
        // group and patterns go on to the other readings.
        log.Warning("The part groups could not be read: {}", failure.what());
    }
}

PartGroupFlags PartGroupResolver::GetGroupFlags(std::string_view groupName) {
    if (text::IsBlank(groupName))
        return {};
    EnsureGroupsLoaded();
    const markup::PartGroupEntry* entry = groups->Find(std::string(text::Trim(groupName)));
    return entry ? PartGroupFlags{.transient = entry->transient, .spotlight = entry->spotlight} : PartGroupFlags{};
}

// Order matters: an exclusion takes out only what earlier patterns have added. "A", "B", then A
// excluded gives B, whereas A excluded first and "A" added after it gives A.
std::vector<std::string> PartGroupResolver::ResolvePatterns(std::span<const std::string> lists) {
    EnsureGroupsLoaded();
    // "A; B" and "A, B" are two patterns, as the content tool reads them.
    const std::vector<std::string> patterns = markup::SplitMemberLists(lists);
    NameSet result;
    bool excludedAny = false;
    bool wildcardAny = false;
    bool expandedAny = false;
    for (const std::string& source : patterns) {
        if (text::IsBlank(source))
            continue;
        const auto [pattern, excluded] = ReadExclusion(source);
        excludedAny = excludedAny || excluded;
        if (pattern.empty())
            continue;
        // A fresh set for each pattern, since it guards against groups that hold themselves within
        // one expansion and must not block the next pattern.
        NameSet expanding;
        const std::vector<std::string> names = ExpandPattern(pattern, expanding);
        wildcardAny = wildcardAny || markup::EndsWithWildcard(pattern);
        for (const std::string& name : names)
            excluded ? void(result.Erase(name)) : void(result.Add(name));
        expandedAny = expandedAny || !names.empty();
    }
    if (!result.empty() || excludedAny || wildcardAny || expandedAny)
        return result.Items();
    std::vector<std::string> literal;
    for (const std::string& pattern : patterns)
        if (!text::IsBlank(pattern))
            literal.push_back(pattern);
    return literal;
}

// The order of the readings settles doubtful cases: a group whose name has two tokens is taken as
// a group, not as a tag pair. A group whose members cancel each other out yields nothing, so its
// name passes on to the later readings. The result is never empty.
std::vector<std::string> PartGroupResolver::ExpandPattern(const std::string& pattern, NameSet& expanding) {
    if (std::vector<std::string> names = ExpandGroup(pattern, expanding); !names.empty())
        return names;
    if (std::vector<std::string> names = MatchTagPair(pattern); !names.empty())
        return names;
    if (std::vector<std::string> names = MatchWildcard(pattern); !names.empty())
        return names;
    return {pattern};
}

// The set holds the groups now being expanded, from the outermost inwards. If group "a" lists "b"
// and "c", and "b" lists "a", the inner "a" is refused here and, unless another reading knows it,
// comes back as a literal: the result is "a", "c".
std::vector<std::string> PartGroupResolver::ExpandGroup(const std::string& name, NameSet& expanding) {
    const markup::PartGroupEntry* entry = groups->Find(name);
    if (!entry || entry->patterns.empty())
        return {};
    // A group that holds itself, however deep, is taken by that inner name as a literal.
    if (!expanding.Add(name))
        return {};
    NameSet members;
    for (const std::string& source : entry->patterns) {
        if (text::IsBlank(source))
            continue;
        const auto [pattern, excluded] = ReadExclusion(source);
        if (pattern.empty())
            continue;
        // An exclusion inside a group works on the members of this group only; names that the
        // caller has already gathered stay.
        for (const std::string& member : ExpandPattern(pattern, expanding))
            excluded ? void(members.Erase(member)) : void(members.Add(member));
    }
    // A sibling branch may expand the same group again.
    expanding.Erase(name);
    return members.Items();
}

// Takes exactly two tokens, the first sought among the categories of a record and the second among
// its kinds. Both must be there. Names come in catalogue order.
std::vector<std::string> PartGroupResolver::MatchTagPair(std::string_view pattern) const {
    const std::vector<std::string> pieces = text::Split(pattern, markup::kTokenSeparator);
    if (pieces.size() != 2)
        return {};
    std::vector<std::string> names;
    for (const StructureRecord* record : catalog.All())
        if (ListContains(record->categories, pieces[0]) && ListContains(record->kinds, pieces[1]))
            names.push_back(record->name);
    return names;
}

std::vector<std::string> PartGroupResolver::MatchWildcard(std::string_view pattern) const {
    const std::optional<std::string> stem = markup::PatternStem(pattern);
    if (!stem)
        return {};
    // Made only for a stem whose second token ends in the left side. The tokens "hand" and "(l)"
    // give "hand" and "(r)": two of the three characters are cut, "(" stays, and the catalogued
    // end is added.
    std::optional<std::string> mirroredStem;
    if (const auto [first, second] = SplitFirstTwoTokens(*stem); text::EndsWithIgnoreCase(second, kMirroredSideEnd))
        mirroredStem = first + markup::kTokenSeparator + second.substr(0, second.size() - kMirroredSideEnd.size()) +
                       std::string(kCataloguedSideEnd);
    std::vector<std::string> names;
    for (const StructureRecord* record : catalog.All()) {
        // The stem as written is tried first, so a record that fits both stems is added once,
        // under its own name.
        if (markup::StemMatches(*stem, record->name)) {
            names.push_back(record->name);
        } else if (mirroredStem && markup::StemMatches(*mirroredStem, record->name)) {
            // The caller asked for the left side, so a catalogued "hand (r)" is given back as
            // "hand (l)". The record itself is not changed, and a name without that end is passed
            // on as it is.
            std::string name = record->name;
            if (text::EndsWithIgnoreCase(name, kCataloguedSideEnd))
                name.replace(name.size() - kCataloguedSideEnd.size(), kCataloguedSideEnd.size(), kMirroredSideEnd);
            names.push_back(std::move(name));
        }
    }
    return names;
}

} // namespace soma
