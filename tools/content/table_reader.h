// The text tables of data/: their blocks, fields and points as written, before sides are expanded.
#pragma once

#include "tools/content/faults.h"

#include <filesystem>
#include <optional>

namespace soma::content {

// The two sides of a paired block.
enum class PairSide { Right, Left };

struct TableField {
    // As written: "parent", or "parent.l" for a line of one side's own.
    std::string key;
    std::string value;
    SourcePlace place;

    // The key without its side: "parent" for "parent.l".
    std::string_view Common() const;
    // The side whose own line this is; none for a line both sides share.
    std::optional<PairSide> OwnSide() const;
};

// "parent.l"
std::string SidedKey(std::string_view key, PairSide side);

// A block that begins with "= <Latin name>".
struct TableBlock {
    std::string latin;
    SourcePlace place;
    std::vector<TableField> fields;

    // The value of a field that may be given once.
    const TableField* Find(std::string_view key) const;
    std::vector<const TableField*> All(std::string_view key) const;
    // The lines of a field that one side of a paired block reads: its own ("shape.l") where it has any, which replace
    // the shared ones ("shape") for that side, else the shared ones.
    std::vector<const TableField*> AllOnSide(std::string_view key, PairSide side) const;
};

// "point <name> = <place>"
struct TablePoint {
    std::string name;
    std::string place;
    SourcePlace where;
};

struct Tables {
    std::vector<TableBlock> blocks;
    std::vector<TablePoint> points;
};

// The input of a build: each file's path as faults name it, and its bytes.
struct SourceFile {
    std::string name;
    std::string bytes;
};

// The *.txt files below the folder, in the order of their paths; named from the folder's own name ("data/bones.txt").
// Throws std::runtime_error when the folder cannot be read.
std::vector<SourceFile> ListTables(const std::filesystem::path& folder);

// Adds a fault for every line that breaks the format: a field outside a block, an unknown field, a field given twice
// where it may be given once, a line that is neither field nor point.
Tables ReadTables(const std::vector<SourceFile>& files, Faults& faults);

} // namespace soma::content
