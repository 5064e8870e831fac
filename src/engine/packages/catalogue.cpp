/*
 * Writes each package to the folder as soon as it is added and notes its size, its hash and the
 * assets inside it in a catalogue held in memory. WriteCatalogue puts that on disk, so it must
 * come after the last package.
 */
#include "engine/packages/catalogue.h"

#include "engine/io/crypto.h"
#include "engine/io/files.h"

namespace soma {

void PackageWriter::AddModel(const std::string& file, std::span<const Part> parts) {
    std::vector<ModelPart> models;
    for (const Part& part : parts) {
        models.push_back(part.model);
        catalogue.assets.push_back({part.model.name, AssetType::Prefab, part.labels, file});
    }
    AddPackage(file, WriteModel(models, copyright));
}

void PackageWriter::AddFiles(const std::string& file, std::span<const File> assets) {
    std::string bytes;
    for (const File& asset : assets) {
        // The offset is the length before this asset's bytes are appended: assets of 10 and 5
        // bytes get 0 and 10.
        catalogue.assets.push_back({asset.key, asset.type, asset.labels, file, bytes.size(), asset.bytes.size()});
        bytes += asset.bytes;
    }
    AddPackage(file, bytes);
}

void PackageWriter::WriteCatalogue() const {
    files::Replace(folder / kCatalogueFileName, ToJson(catalogue));
}

void PackageWriter::AddPackage(const std::string& file, std::string_view bytes) {
    files::Replace(folder / file, bytes);
    catalogue.packages.push_back({.file = file, .size = bytes.size(), .sha256 = crypto::ToHex(crypto::Sha256(bytes))});
}

} // namespace soma
