#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/net/web_request.h"
#include "engine/packages/catalogue.h"
#include "engine/render/material.h"
#include "engine/scene/scene.h"

#include <deque>

namespace soma {

class PackageError : public std::runtime_error {
public:
    using runtime_error::runtime_error;
};

// No asset of the wanted type has that key or label.
class UnknownKeyError : public PackageError {
public:
    explicit UnknownKeyError(std::string_view key) : PackageError(fmt::format("There is no content under '{}'", key)) {}
};

// A pattern for Scene::Clone, with a renderer and a collider. Its clones outlive it.
class Prefab {
public:
    explicit Prefab(SceneObject& object) : object(object) {}
    Prefab(const Prefab&) = delete;
    ~Prefab();

    const SceneObject& Pattern() const { return *object; }

private:
    Handle<SceneObject> object;
};

// Finds, fetches and loads content. An asset is a Prefab, an AudioClip, a Texture or a std::string, and stays loaded
// while anyone holds the pointer to it. Reading, checking and decoding happen on workers; loads of one package share
// that work. Failures are PackageError.
class Packages final : public Object {
public:
    template <class T>
    using Asset = std::shared_ptr<const T>;

    // The first folder holds the catalogue and the local packages; downloads go to the second.
    Packages(Scene& scene, Network& network, std::filesystem::path folder, std::filesystem::path cacheFolder);

    // Reads the catalogue, unless that has been done. Until then no key is known.
    Task<> InitializeAsync();

    // In the order of the catalogue; empty for an unknown key.
    std::vector<AssetLocation> Locate(const std::string& keyOrLabel, std::optional<AssetType> type = {}) const;

    template <class T>
    Task<Asset<T>> LoadAsync(std::string key);
    // One that Locate gave, of T's type, without looking it up again: a body's loads started in one frame, and the
    // second look-up of each of their keys was a quarter of that frame.
    template <class T>
    Task<Asset<T>> LoadAsync(AssetLocation location);
    // Fails if any of them does.
    template <class T>
    Task<std::vector<Asset<T>>> LoadAllAsync(std::string keyOrLabel, ProgressCallback progress = {});

    // The size of the package that holds the asset, or 0 when the catalogue lists none for it. Loads that start with
    // the largest packages end sooner, as their work does not wait behind that of the small ones.
    std::uint64_t PackageSize(const AssetLocation& location) const;
    // The bytes that are still to be fetched for these assets.
    std::uint64_t DownloadSize(const std::string& keyOrLabel) const;
    // The token ends the wait; a package that is on its way still arrives, since others may be waiting for it too.
    Task<> DownloadDependenciesAsync(std::string keyOrLabel, ProgressCallback progress = {},
                                     CancellationToken token = {});

    // Whether the catalogue's address has another one, which UpdateCatalogue then puts in force for this run.
    Task<bool> CheckForUpdateAsync();
    void UpdateCatalogue();

private:
    struct Content;

    // A package's own state, by its digest.
    struct Work {
        Task<> download;
        float downloaded = 0;
        Task<std::shared_ptr<const Content>> opening;
    };

    void Adopt(PackageCatalogue next);
    const PackageEntry& PackageOf(const AssetLocation& location) const;
    std::vector<PackageEntry> MissingPackages(const std::string& keyOrLabel) const;
    std::filesystem::path PathOf(const PackageEntry& package) const;
    bool IsMissing(const PackageEntry& package) const;
    Task<> Download(const PackageEntry& package);
    Task<> Fetch(PackageEntry package);
    // Reads, and lets the freed memory go once no other package is being read.
    Task<std::shared_ptr<const Content>> Open(PackageEntry package, bool isModel);
    void Opened();
    // Waits until the bytes of a package of this size may be held along with those of the others being read, and counts
    // them; ReleaseBytes lets the reads that wait go on, in the order they came.
    Task<> HoldBytes(std::uint64_t size);
    void ReleaseBytes(std::uint64_t size);
    Task<std::shared_ptr<const Content>> Read(PackageEntry package, bool isModel);
    Task<std::shared_ptr<const void>> Load(AssetLocation location);
    Task<std::shared_ptr<const void>> Decode(AssetLocation location, std::shared_ptr<const Content> content);

    Scene& scene;
    Network& network;
    std::filesystem::path folder;
    std::filesystem::path cacheFolder;
    std::optional<PackageCatalogue> catalogue;
    std::optional<PackageCatalogue> update;
    // Positions among the catalogue's assets, by key and by label.
    std::unordered_map<std::string, std::vector<std::size_t>> index;
    std::map<std::string, Work> work;
    // Packages being read and decoded.
    int openings = 0;
    std::uint64_t bytesHeld = 0;
    std::deque<std::pair<std::uint64_t, TaskCompletionSource<>>> waitingToHold;
    std::map<std::tuple<std::string, AssetType, std::string>, std::weak_ptr<const void>> loaded;
};

} // namespace soma
