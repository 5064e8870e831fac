#include "engine/io/resources.h"

#include "engine/io/files.h"

#include <set>

namespace soma {

std::optional<std::filesystem::path> Resources::Locate(std::string_view path) const {
    std::error_code missing;
    for (const std::filesystem::path& folder : folders)
        if (const auto file = files::Inside(folder, path); file && std::filesystem::is_regular_file(*file, missing))
            return file;
    return std::nullopt;
}

std::vector<std::string> Resources::List(std::string_view folder) const {
    std::set<std::string> paths;
    std::error_code missing;
    for (const std::filesystem::path& root : folders)
        for (const auto& entry : std::filesystem::directory_iterator(files::Inside(root, folder).value_or(""), missing))
            if (entry.is_regular_file(missing))
                paths.insert(folder / entry.path().filename());
    return {paths.begin(), paths.end()};
}

std::optional<std::string> Resources::LoadText(std::string_view path) const {
    const auto file = Locate(path);
    return file ? files::Read(*file) : std::nullopt;
}

std::optional<Image> Resources::LoadImage(std::string_view path) const {
    const auto bytes = LoadText(path);
    return bytes ? std::optional(DecodeImage(*bytes)) : std::nullopt;
}

DataFolder DataFolder::OfUser() {
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome == '/')
        return {std::filesystem::path(dataHome) / "soma"};
    if (const char* home = std::getenv("HOME"); home && *home)
        return {std::filesystem::path(home) / ".local/share/soma"};
    throw std::runtime_error("Neither XDG_DATA_HOME nor HOME says where to keep your data");
}

} // namespace soma
