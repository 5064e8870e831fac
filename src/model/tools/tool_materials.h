// The materials that the tools lay over the model: the overlay of a highlight, the dims of each theme, x-ray.
#pragma once

#include "engine/io/resources.h"
#include "engine/render/material.h"
#include "services/log/log_service.h"
#include "services/settings/user_settings.h"

namespace soma {

// How a material is written in the resources.
struct MaterialRecord {
    std::string name;
    // "#RRGGBB"
    std::string color = "#FFFFFF";
    float alpha = 1;
    bool transparent = false;
    bool flat = false;

    SOMA_JSON(name, color, alpha, transparent, flat)

    // Throws JsonError for a colour that is not "#RRGGBB".
    std::shared_ptr<Material> Make() const;
};

inline constexpr std::string_view kToolMaterialsPath = "model/materials.json";

// Read once from kToolMaterialsPath. What is missing or cannot be read is made of plain defaults, after a log line.
struct ToolMaterials {
    ToolMaterials(ILogService& log, const Resources& resources);
    // The plain defaults alone.
    static ToolMaterials Plain() { return {}; }

    // The dim of a part outside the highlight in this theme.
    const std::shared_ptr<Material>& DimFor(Theme theme) const;

    std::shared_ptr<Material> overlay;
    std::shared_ptr<Material> dimLight;
    std::shared_ptr<Material> dimGrey;
    std::shared_ptr<Material> dimDark;
    std::shared_ptr<Material> xRay;
    // The alpha of x-rayed parts, in 0..1.
    float xRayOpacity = 0.2f;

private:
    ToolMaterials();
};

} // namespace soma
