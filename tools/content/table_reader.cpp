#include "tools/content/table_reader.h"

#include "engine/io/files.h"
#include "engine/text/text.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace soma::content {

namespace {

struct FieldRule {
    std::string_view key;
    bool repeats;
};

constexpr FieldRule kFields[] = {
    {"side", false},
    {"en", false},
    {"ru", false},
    {"about.en", false},
    {"about.ru", false},
    {"layers", false},
    {"kinds", false},
    {"parent", false},
    {"origin", true},
    {"insertion", true},
    {"artery", true},
    {"vein", true},
    {"nerve", true},
    {"originAt", true},
    {"insertionAt", true},
    {"attachesAt", true},
    {"passesBy", true},
    {"detail", false},
    {"meshes", true},
    {"shape", true},
    {"landmark", true},
    {"landmark.about.en", true},
    {"landmark.about.ru", true},
};

const FieldRule* RuleOf(std::string_view key) {
    const auto found = std::ranges::find(kFields, key, &FieldRule::key);
    return found != std::end(kFields) ? found : nullptr;
}

std::string_view WithoutComment(std::string_view line) {
    return line.substr(0, line.find('#'));
}

void ReadFile(const SourceFile& file, Tables& tables, Faults& faults) {
    TableBlock* block = nullptr;
    int number = 0;
    for (const std::string& raw : text::Split(file.bytes, '\n')) {
        ++number;
        const std::string_view line = text::Trim(WithoutComment(raw));
        const SourcePlace place{file.name, number};
        if (line.empty())
            continue;
        if (line.front() == '=') {
            block = &tables.blocks.emplace_back(std::string(text::Trim(line.substr(1))), place);
            if (block->latin.empty())
                faults.Add(place, "a structure needs a Latin name after '='");
            continue;
        }
        if (line.starts_with("point ") || line.starts_with("point\t")) {
            const std::size_t equals = line.find('=');
            const std::string name(text::Trim(line.substr(6, equals == line.npos ? line.npos : equals - 6)));
            if (equals == line.npos || name.empty() || text::IsBlank(line.substr(equals + 1)))
                faults.Add(place, "a point is written 'point <name> = <place>'");
            else
                tables.points.push_back({name, std::string(text::Trim(line.substr(equals + 1))), place});
            continue;
        }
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

std::vector<SourceFile> ListTables(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    if (!fs::is_directory(folder))
        throw std::runtime_error(fmt::format("there is no folder {}", folder.string()));
    fs::path base = folder.lexically_normal();
    if (base.filename().empty())
        base = base.parent_path();
    std::vector<fs::path> paths;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(base))
        if (entry.is_regular_file() && entry.path().extension() == ".txt")
            paths.push_back(entry.path().lexically_relative(base));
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
