/*
 * Loads prepared materials from a resource folder at construction and serves them from a map. The
 * constructor passes each JSON file's stem and its material to Register, which splits the name
 * into the structure, theme and flag that form the key. The two getters then look up the same kind
 * of key and differ only in the flag.
 */
#include "model/tools/material_registry.h"

#include "model/tools/tool_materials.h"
#include "services/vocabulary/layer_codes.h"

#include <filesystem>

namespace soma {
namespace {

// Kept in lower case because Register lowers the role before it searches for this text.
constexpr std::string_view kTintMarker = "tint";

std::optional<Theme> ParseTheme(std::string_view text) {
    const std::string lower = TrimLower(text);
    if (lower == "dark")
        return Theme::Dark;
    if (lower == "light")
        return Theme::Light;
    return std::nullopt;
}

} // namespace

MaterialRegistry::MaterialRegistry(ILogService& log, const Resources& resources) {
    for (const std::string& path : resources.List(kPartMaterialsFolder)) {
        const std::filesystem::path file(path);
        if (file.extension() != ".json")
            continue;
        // The try stands inside the loop, so a file that throws costs only its own material and
        // the rest still load.
        try {
            if (const auto record = resources.LoadJson<MaterialRecord>(path))
                Register(file.stem().string(), record->Make());
        } catch (const std::exception& error) {
            log.Warning("The material '{}' is left out: {}", path, error.what());
        }
    }
}

bool MaterialRegistry::Register(std::string_view name, std::shared_ptr<Material> material) {
    std::vector<std::string_view> parts;
    for (const auto part : std::views::split(name, '_'))
        parts.emplace_back(part.begin(), part.end());
    // "Hepar_dark_dim" gives three parts; a structure name with an underscore of its own gives
    // four and is refused.
    if (parts.size() != 3 || !material)
        return false;
    const std::optional<Theme> theme = ParseTheme(parts[1]);
    if (!theme)
        return false;
    const bool flagged = TrimLower(parts[2]).find(kTintMarker) != std::string::npos;
    return materials.try_emplace({std::string(parts[0]), *theme, flagged}, std::move(material)).second;
}

std::shared_ptr<Material> MaterialRegistry::GetMaterial(std::string_view key, Theme theme) const {
    // The key is matched exactly, case included, although theme and role were read in any case.
    const auto found = materials.find(std::tuple(std::string(key), theme, false));
    return found != materials.end() ? found->second : nullptr;
}

std::shared_ptr<Material> MaterialRegistry::GetFlaggedMaterial(std::string_view key, Theme theme) const {
    const auto found = materials.find(std::tuple(std::string(key), theme, true));
    return found != materials.end() ? found->second : nullptr;
}

} // namespace soma
