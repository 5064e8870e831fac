/*
 * Finds the text tables below a folder and parses them line by line into blocks, fields and
 * points. Faults in the text are collected and reading goes on, so one run reports them all, while
 * a missing folder or unreadable file throws. One table of rules decides which keys exist, which
 * may repeat and which may carry a side's ending; the same rules later tell a field's common key
 * and side. Blocks and points of all files land in the same two lists, in the order of the files.
 */
#include "tools/content/table_reader.h"

#include "engine/io/files.h"
#include "engine/text/text.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace soma::content {

namespace {

// `key` is written without a side's ending; RuleOf strips the ending before it compares.
struct FieldRule {
    std::string_view key;
    bool repeats;
    // A paired block may give one side its own lines of it, "<key>.r" or "<key>.l".
    bool sided = false;
};

constexpr FieldRule kFields[] = {
    {"side", false},
    {"en", false},
    {"ru", false},
    {"about.en", false},
    {"about.ru", false},
    {"layers", false},
    {"kinds", false},
    {"parent", false, true},
    {"origin", true, true},
    {"insertion", true, true},
    {"artery", true, true},
    {"vein", true, true},
    {"nerve", true, true},
    {"originAt", true, true},
    {"insertionAt", true, true},
    {"attachesAt", true, true},
    {"passesBy", true, true},
    {"detail", false},
    {"meshes", true, true},
    {"shape", true, true},
    {"landmark", true},
    {"landmark.about.en", true},
    {"landmark.about.ru", true},
};

// Right stands first and left second: OwnSide and SidedKey both rely on these positions.
constexpr std::string_view kSideEndings[] = {".r", ".l"};

// Tries the key as written, then without its side's ending, which counts only for a sided field.
// "shape.l" finds the rule of "shape", while "side.l" finds none and is reported as unknown. The
// pointer leads into the constant table, so it stays valid.
const FieldRule* RuleOf(std::string_view key) {
    if (const auto found = std::ranges::find(kFields, key, &FieldRule::key); found != std::end(kFields))
        return found;
    for (const std::string_view ending : kSideEndings) {
        if (!key.ends_with(ending))
            continue;
        const auto found = std::ranges::find(kFields, key.substr(0, key.size() - ending.size()), &FieldRule::key);
        if (found != std::end(kFields) && found->sided)
            return found;
    }
    return nullptr;
}

// Cuts at the first '#' wherever it stands, so a value cannot contain one.
std::string_view WithoutComment(std::string_view line) {
    return line.substr(0, line.find('#'));
}

void ReadFile(const SourceFile& file, Tables& tables, Faults& faults) {
    // Starts empty for each file, so a field at the top of a file is a fault and does not join the
    // last block of the file before.
    TableBlock* block = nullptr;
    int number = 0;
    for (const std::string& raw : text::Split(file.bytes, '\n')) {
        // Counted before any line is skipped, so blank lines and comments keep the numbers true to
        // the file.
        ++number;
        const std::string_view line = text::Trim(WithoutComment(raw));
        const SourcePlace place{file.name, number};
        if (line.empty())
            continue;
        if (line.front() == '=') {
            // Adding a block may move the earlier ones in memory; the pointer is renewed at each
            // addition, so it is never left stale. A block without a name is kept too, so that its
            // fields do not each raise a fault of their own.
            block = &tables.blocks.emplace_back(std::string(text::Trim(line.substr(1))), place);
            if (block->latin.empty())
                faults.Add(place, "a structure needs a Latin name after '='");
            continue;
        }
        // Tested before the colon is looked for, so a place may contain one. A point does not end
        // the current block: fields after it still belong there.
        if (line.starts_with("point ") || line.starts_with("point\t")) {
            const std::size_t equals = line.find('=');
            // Both prefixes are six characters long and hold no '=', so `equals - 6` cannot go
            // below zero. In "point hip = 1 2 3" the '=' is at 10, and the four characters from 6
            // trim to "hip".
            const std::string name(text::Trim(line.substr(6, equals == line.npos ? line.npos : equals - 6)));
            if (equals == line.npos || name.empty() || text::IsBlank(line.substr(equals + 1)))
                faults.Add(place, "a point is written 'point <name> = <place>'");
            else
                tables.points.push_back({name, std::string(text::Trim(line.substr(equals + 1))), place});
            continue;
        }
        // Only the first colon separates, so the value may hold more of them.
        const std::size_t colon = line.find(':');
        if (colon == line.npos) {
            faults.Add(place, fmt::format("'{}' is neither a field, a point nor the start of a structure", line));
            continue;
        }
        const std::string key(text::Trim(line.substr(0, colon)));
        const std::string value(text::Trim(line.substr(colon + 1)));
        const FieldRule* rule = RuleOf(key);
        if (!rule) {
            faults.Add(place, fmt::format("unknown field '{}'", key));
        } else if (!block) {
            faults.Add(place, fmt::format("the field '{}' stands before any structure", key));
        } else if (value.empty()) {
            // Compares keys as written, so "parent" and "parent.l" may stand together, but a
            // second "parent.l" is a fault. The first value is the one kept.
            faults.Add(place, fmt::format("the field '{}' is empty", key));
        } else if (const TableField* earlier = block->Find(key); earlier && !rule->repeats) {
            faults.Add(place,
                       fmt::format("the field '{}' is given twice (first at line {})", key, earlier->place.line));
        } else {
            block->fields.push_back({key, value, place});
        }
    }
}

} // namespace

// Matches the key exactly, side's ending included, and gives the first such field or null. The
// pointer leads into `fields` and is lost when that vector grows.
const TableField* TableBlock::Find(std::string_view key) const {
    const auto found = std::ranges::find(fields, key, &TableField::key);
    return found != fields.end() ? &*found : nullptr;
}

std::vector<const TableField*> TableBlock::All(std::string_view key) const {
    std::vector<const TableField*> found;
    for (const TableField& field : fields)
        if (field.key == key)
            found.push_back(&field);
    return found;
}

// For a key without a rule this is a view of the field's own key, so it must not outlive the
// field.
std::string_view TableField::Common() const {
    const FieldRule* rule = RuleOf(key);
    return rule ? rule->key : std::string_view(key);
}

// A common key shorter than the written one means that an ending was stripped: 6 characters
// against 8 for "parent.l". What is left is then one of the two endings, so anything but ".r" is
// the left.
std::optional<PairSide> TableField::OwnSide() const {
    if (Common().size() == key.size())
        return std::nullopt;
    return key.ends_with(kSideEndings[0]) ? PairSide::Right : PairSide::Left;
}

std::string SidedKey(std::string_view key, PairSide side) {
    return fmt::format("{}{}", key, kSideEndings[side == PairSide::Right ? 0 : 1]);
}

// One line of a side's own hides all the shared ones. With two "shape" lines and one "shape.l",
// the left reads one line and the right two.
std::vector<const TableField*> TableBlock::AllOnSide(std::string_view key, PairSide side) const {
    std::vector<const TableField*> own = All(SidedKey(key, side));
    return own.empty() ? All(key) : own;
}

std::vector<SourceFile> ListTables(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    if (!fs::is_directory(folder))
        throw std::runtime_error(fmt::format("there is no folder {}", folder.string()));
    // A path given as "data/" has an empty last part once normalised. Stepping to its parent gives
    // "data", the name every file is reported under.
    fs::path base = folder.lexically_normal();
    if (base.filename().empty())
        base = base.parent_path();
    std::vector<fs::path> paths;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(base))
        if (entry.is_regular_file() && entry.path().extension() == ".txt")
            paths.push_back(entry.path().lexically_relative(base));
    // A directory is walked in no particular order, so the paths are sorted, with forward slashes,
    // to give the same order of blocks on every system.
    std::ranges::sort(paths,
                      [](const fs::path& a, const fs::path& b) { return a.generic_string() < b.generic_string(); });

    std::vector<SourceFile> files;
    for (const fs::path& path : paths) {
        std::optional<std::string> bytes = files::Read(base / path);
        if (!bytes)
            throw std::runtime_error(fmt::format("{} cannot be read", (base / path).string()));
        files.push_back({(base.filename() / path).generic_string(), std::move(*bytes)});
    }
    return files;
}

Tables ReadTables(const std::vector<SourceFile>& files, Faults& faults) {
    Tables tables;
    for (const SourceFile& file : files)
        ReadFile(file, tables, faults);
    return tables;
}

} // namespace soma::content
