// The JSON tables that the content tool writes and the program reads, with their paths among the resources.
#pragma once

#include "services/vocabulary/structure_record.h"

#include <fmt/format.h>

namespace soma {

struct NamesEntry {
    std::string name;
    TextPair names;
    TextPair secondNames;

    SOMA_JSON(name, names, secondNames)
};

struct DetailsEntry {
    std::string name;
    std::string categories;
    std::string kinds;
    std::optional<std::string> modelName;

    SOMA_JSON(name, categories, kinds, modelName)
};

// Where the camera stands to show a structure.
struct PoseEntry {
    std::string name;
    std::optional<Float3> cameraPosition;
    std::optional<Float4> cameraRotation;

    SOMA_JSON(name, cameraPosition, cameraRotation)
};

// A landmark: a pin on the structure `partName`, in that structure's own coordinates.
struct LabelEntry {
    std::string label;
    std::string partName;
    Float3 position;
    Float3 secondPoint;
    int number = 0;

    SOMA_JSON(label, partName, position, secondPoint, number)
};

// Names of structures that lead to a detail model, whatever their own records say.
struct AliasEntry {
    std::string target;
    std::vector<std::string> aliases;

    SOMA_JSON(target, aliases)
};

// The key of a detail model that exists.
struct KnownKeyEntry {
    std::string key;

    SOMA_JSON(key)
};

// The key of a model, and the names of the structures in it.
struct CatalogueEntry {
    std::string key;
    std::vector<std::string> ids;

    SOMA_JSON(key, ids)
};

template <class Entry>
struct EntryFile {
    std::vector<Entry> entries;

    SOMA_JSON(entries)
};

using NamesFile = EntryFile<NamesEntry>;
using DetailsFile = EntryFile<DetailsEntry>;
using PosesFile = EntryFile<PoseEntry>;
using LabelsFile = EntryFile<LabelEntry>;
using AliasTableFile = EntryFile<AliasEntry>;
using KnownKeysFile = EntryFile<KnownKeyEntry>;
using ViewerCatalogue = EntryFile<CatalogueEntry>;

// Each row is source, target and kind.
struct RelationFile {
    std::vector<std::vector<std::string>> rows;

    SOMA_JSON(rows)
};

// The kinds, each read as "source <kind> target".
namespace relation {

inline constexpr std::string_view kBranchOf = "parent";
// From an artery, a vein or a nerve to a muscle.
inline constexpr std::string_view kSupplies = "supplies";
inline constexpr std::string_view kDrains = "drains";
inline constexpr std::string_view kInnervates = "innervates";
// From a muscle to a bone.
inline constexpr std::string_view kArisesFrom = "origin";
inline constexpr std::string_view kInsertsOn = "insertion";
// From a structure to the record of a landmark.
inline constexpr std::string_view kArisesAt = "originAt";
inline constexpr std::string_view kInsertsAt = "insertionAt";
inline constexpr std::string_view kAttachesAt = "attachesAt";
inline constexpr std::string_view kPassesBy = "passesBy";

} // namespace relation

// What the search finds: a name in the list's language, the structure's own name, and a sentence about it.
struct TermEntry {
    std::string name;
    std::string id;
    std::string description;

    SOMA_JSON(name, id, description)
};

struct TermListFile {
    std::vector<TermEntry> terms;

    SOMA_JSON(terms)
};

inline constexpr std::string_view kNamesTablePath = "tables/names.json";
inline constexpr std::string_view kDetailsTablePath = "tables/details.json";
inline constexpr std::string_view kPosesTablePath = "tables/poses.json";
inline constexpr std::string_view kRelationTablePath = "tables/relations.json";
inline constexpr std::string_view kLabelTablePath = "tables/labels.json";
inline constexpr std::string_view kAliasTablePath = "tables/detail_aliases.json";
inline constexpr std::string_view kKnownKeysPath = "tables/detail_models.json";
inline constexpr std::string_view kViewerCataloguePath = "tables/search_models.json";

// The list is one of kTermLists.
inline std::string TermListPath(std::string_view list, std::string_view language) {
    return fmt::format("terms/{}_{}.json", list, language);
}

} // namespace soma
