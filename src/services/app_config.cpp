/*
 * Loads the shipped configuration, which must exist, and reads the user's config.json from the
 * data folder over it; if that fails, the shipped one is used.
 */
#include "services/app_config.h"

#include "engine/core/console.h"
#include "engine/io/files.h"

#include <nlohmann/json.hpp>

namespace soma {

AppConfig AppConfig::Load(const Resources& resources, const DataFolder& data) {
    const auto shipped = resources.LoadJson<AppConfig>("config/app.json");
    if (!shipped)
        throw std::runtime_error("The program's own files are missing: there is no config/app.json");
    const std::filesystem::path file = data.path / "config.json";
    try {
        // Reading goes into a copy, so a failure halfway leaves the shipped values whole.
        AppConfig config = *shipped;
        ReadJson(ParseJsonTree(files::Read(file).value_or("")), config);
        return config;
    } catch (const std::exception& error) {
        LogWarning("{} is passed over: {}", file.string(), error.what());
        return *shipped;
    }
}

} // namespace soma
