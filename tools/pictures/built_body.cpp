/*
 * Loads a body from the packages folder by way of its catalogue, which decides the files to read
 * and their order. That order matters: when two packages hold a part of the same name, the first
 * one read supplies its mesh, colour and layer.
 */
#include "tools/pictures/built_body.h"

#include "engine/io/files.h"
#include "engine/packages/catalogue.h"

#include <fmt/format.h>

#include <set>

namespace soma::pictures {

std::vector<BodyPart> ReadBuiltBody(const std::filesystem::path& contentFolder) {
    const std::filesystem::path folder = contentFolder / "packages";
    const auto read = [](const std::filesystem::path& file) {
        std::optional<std::string> bytes = files::Read(file);
        if (!bytes)
            throw std::runtime_error(fmt::format("cannot read {}", file.string()));
        // Moved explicitly, since the string inside the optional would otherwise be copied on
        // return.
        return std::move(*bytes);
    };
    const std::optional<PackageCatalogue> catalogue = ParseJson<PackageCatalogue>(read(folder / kCatalogueFileName));
    if (!catalogue)
        throw std::runtime_error(fmt::format("{} is not a catalogue", (folder / kCatalogueFileName).string()));

    std::vector<BodyPart> parts;
    std::set<std::string> seen;
    for (const PackageEntry& package : catalogue->packages) {
        // The catalogue may list files other than models; they are passed over unread.
        if (!package.file.ends_with(".glb"))
            continue;
        const std::string_view file = package.file;
        // The text before the first underscore is the code: "muscle3_arm_right.glb" gives
        // "muscle3". A text that is no known code puts the parts under Other.
        const LayerCode layer = TryParseLayerCode(file.substr(0, file.find('_'))).value_or(LayerCode::Other);
        for (ModelPart& part : ReadModel(read(folder / package.file)))
            if (seen.insert(part.name).second)
                parts.push_back({std::move(part.name), std::move(part.mesh), part.color, layer});
    }
    return parts;
}

} // namespace soma::pictures
