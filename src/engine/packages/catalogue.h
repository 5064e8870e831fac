#pragma once

#include "engine/io/json.h"
#include "engine/packages/model_file.h"

#include <filesystem>

namespace soma {

inline constexpr std::string_view kCatalogueFileName = "catalogue.json";

// The numbers are stored.
enum class AssetType { Prefab, Clip, Texture, Text };

struct PackageEntry {
    // Relative to the catalogue. A package with an address is downloaded from there instead.
    std::string file;
    std::string url;
    std::uint64_t size = 0;
    std::string sha256;

    SOMA_JSON(file, url, size, sha256)
};

// Where an asset is. A prefab is the part of that name in a model; any other asset is a run of its package's bytes.
struct AssetLocation {
    std::string key;
    AssetType type = AssetType::Prefab;
    std::vector<std::string> labels;
    // The `file` of its package.
    std::string package;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;

    SOMA_JSON(key, type, labels, package, offset, size)
};

struct PackageCatalogue {
    // Where a newer catalogue may be; empty when there is none.
    std::string updateUrl;
    std::vector<PackageEntry> packages;
    std::vector<AssetLocation> assets;

    SOMA_JSON(updateUrl, packages, assets)
};

// Writes package files into a folder and keeps their catalogue.
class PackageWriter {
public:
    struct Part {
        ModelPart model;
        std::vector<std::string> labels;
    };

    struct File {
        std::string key;
        AssetType type;
        std::string bytes;
        std::vector<std::string> labels;
    };

    explicit PackageWriter(std::filesystem::path folder) : folder(std::move(folder)) {}

    void AddModel(const std::string& file, std::span<const Part> parts);
    void AddFiles(const std::string& file, std::span<const File> assets);
    void WriteCatalogue() const;

    PackageCatalogue catalogue;
    // The credit that each model written from now on carries; none when empty.
    std::string copyright;

private:
    void AddPackage(const std::string& file, std::string_view bytes);

    std::filesystem::path folder;
};

} // namespace soma
