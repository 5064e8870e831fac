// Prepared materials for single structures, by the structure's name and the theme.
#pragma once

#include "engine/io/resources.h"
#include "engine/render/material.h"
#include "services/log/log_service.h"
#include "services/settings/user_settings.h"

namespace soma {

// Main thread only; filled once.
class IMaterialRegistry {
public:
    virtual ~IMaterialRegistry() = default;

    // The material that dims the structure in this theme, or null.
    virtual std::shared_ptr<Material> GetMaterial(std::string_view key, Theme theme) const = 0;
    // The material whose colour tints the structure while it is dimmed, or null.
    virtual std::shared_ptr<Material> GetFlaggedMaterial(std::string_view key, Theme theme) const = 0;
};

inline constexpr std::string_view kPartMaterialsFolder = "model/part_materials";

// The materials of kPartMaterialsFolder, one file each, named "<structure>_<theme>_<role>.json" with the theme
// "dark" or "light" in any case: "Hepar_dark_dim.json". A role that holds "tint" makes the flagged material.
// Of two files for one structure, theme and role, the first in the order of their names wins.
class MaterialRegistry final : public IMaterialRegistry {
public:
    MaterialRegistry(ILogService& log, const Resources& resources);

    std::shared_ptr<Material> GetMaterial(std::string_view key, Theme theme) const override;
    std::shared_ptr<Material> GetFlaggedMaterial(std::string_view key, Theme theme) const override;

    // Skips a name that does not have three parts or names no theme, and returns whether it kept the material.
    bool Register(std::string_view name, std::shared_ptr<Material> material);

private:
    std::map<std::tuple<std::string, Theme, bool>, std::shared_ptr<Material>, std::less<>> materials;
};

} // namespace soma
