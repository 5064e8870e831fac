/*
 * Builds the tools' materials in two steps: the private constructor makes a full set of plain
 * ones, then the public one replaces those that the resource file describes. Because the plain set
 * comes first, every pointer is filled whatever happens to the file, and neither a missing file
 * nor a bad entry stops the construction.
 */
#include "model/tools/tool_materials.h"

#include <charconv>

namespace soma {
namespace {

// A field without a value leaves the plain material, or the plain opacity, in place.
struct ToolMaterialsFile {
    std::optional<MaterialRecord> overlay;
    std::optional<MaterialRecord> dimLight;
    std::optional<MaterialRecord> dimGrey;
    std::optional<MaterialRecord> dimDark;
    std::optional<MaterialRecord> xRay;
    std::optional<float> xRayOpacity;

    SOMA_JSON(overlay, dimLight, dimGrey, dimDark, xRay, xRayOpacity)
};

void Override(std::shared_ptr<Material>& material, const std::optional<MaterialRecord>& record) {
    if (record)
        material = record->Make();
}

} // namespace

std::shared_ptr<Material> MaterialRecord::Make() const {
    std::uint32_t rgb = 0;
    const std::string_view digits = std::string_view(color).substr(color.starts_with('#') ? 1 : 0);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), rgb, 16);
    // All three tests are needed: "#FFF" has too few digits, "#GGGGGG" gives no number, and
    // "#12345G" parses as far as the G, which only the end pointer shows. The leading '#' itself
    // may be left out.
    if (digits.size() != 6 || error != std::errc() || end != digits.data() + digits.size())
        throw JsonError(fmt::format("'{}' is no colour of the form #RRGGBB", color));
    return std::make_shared<Material>(name, Color::FromHex(rgb, std::clamp(alpha, 0.0f, 1.0f)),
                                      transparent ? Blending::Transparent : Blending::Opaque,
                                      flat ? Shading::Flat : Shading::Lit);
}

ToolMaterials::ToolMaterials()
    : overlay(
          std::make_shared<Material>("overlay", Color::FromHex(0x006BFF, 0.28f), Blending::Transparent, Shading::Flat)),
      dimLight(std::make_shared<Material>("dim", Color::FromHex(0xF4F6FA, 0.62f), Blending::Transparent)),
      dimGrey(std::make_shared<Material>("dim", Color::FromHex(0x3A3F47, 0.6f), Blending::Transparent)),
      dimDark(std::make_shared<Material>("dim", Color::FromHex(0x15181D, 0.66f), Blending::Transparent)),
      xRay(std::make_shared<Material>("x-ray", Color::FromHex(0xDCE6F5), Blending::Transparent)) {}

ToolMaterials::ToolMaterials(ILogService& log, const Resources& resources) : ToolMaterials() {
    try {
        const auto file = resources.LoadJson<ToolMaterialsFile>(kToolMaterialsPath);
        if (!file) {
            log.Error("There is no '{}'; the tools use plain materials", kToolMaterialsPath);
            return;
        }
        // Applied in this order, and a bad colour throws out of the block: if dimGrey has one,
        // overlay and dimLight are already the file's, while dimDark, xRay and the opacity stay
        // plain.
        Override(overlay, file->overlay);
        Override(dimLight, file->dimLight);
        Override(dimGrey, file->dimGrey);
        Override(dimDark, file->dimDark);
        Override(xRay, file->xRay);
        // Without a value the default goes through the same clamp; a written 1.5 becomes 1.
        xRayOpacity = std::clamp(file->xRayOpacity.value_or(xRayOpacity), 0.0f, 1.0f);
    } catch (const std::exception& error) {
        log.Error("'{}' cannot be read: {}", kToolMaterialsPath, error.what());
    }
}

// Any theme but grey and dark gets the light dim. The reference is to a member, so it is good only
// as long as this object.
const std::shared_ptr<Material>& ToolMaterials::DimFor(Theme theme) const {
    switch (theme) {
    case Theme::Grey:
        return dimGrey;
    case Theme::Dark:
        return dimDark;
    default:
        return dimLight;
    }
}

} // namespace soma
