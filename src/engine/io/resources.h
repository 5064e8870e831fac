#pragma once

#include "engine/io/image.h"
#include "engine/io/json.h"

#include <filesystem>
#include <vector>

namespace soma {

// The files that ship with the program, by relative path with its extension. A path that is absolute or has a ".." step
// names nothing. For any thread.
class Resources {
public:
    // Of several folders that hold a path, the first answers.
    explicit Resources(std::vector<std::filesystem::path> folders) : folders(std::move(folders)) {}

    std::optional<std::filesystem::path> Locate(std::string_view path) const;

    // The paths of the files directly in a folder, sorted.
    std::vector<std::string> List(std::string_view folder) const;

    // Each gives nothing when there is no such resource, and throws when it cannot be read or understood.
    std::optional<std::string> LoadText(std::string_view path) const;
    std::optional<Image> LoadImage(std::string_view path) const;
    template <class Record>
    std::optional<Record> LoadJson(std::string_view path) const {
        return ParseJson<Record>(LoadText(path).value_or(""));
    }

private:
    std::vector<std::filesystem::path> folders;
};

// The folder for what the program keeps about its user.
struct DataFolder {
    std::filesystem::path path;

    // $XDG_DATA_HOME/soma
    static DataFolder OfUser();
};

} // namespace soma
