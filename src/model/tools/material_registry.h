// Prepared materials for single structures, by the structure's name and the theme.
#pragma once

#include "engine/render/material.h"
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

} // namespace soma
