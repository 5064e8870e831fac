#include "engine/packages/packages.h"

#include "engine/core/memory.h"
#include "engine/io/crypto.h"
#include "engine/io/files.h"
#include "engine/physics/colliders.h"
#include "engine/render/renderers.h"

namespace soma {

namespace {

constexpr Seconds kCatalogueTimeout = 30s;
constexpr Seconds kDownloadTimeout = 10min;
// The most workers among which the parts of one model file are shared: a whole body's largest files took three times
// as long as most others, and held up its first picture.
constexpr std::size_t kPartReaders = 6;
// How many bytes of packages are held at once, but for one package that is larger on its own. The workers take jobs in
// order, so every file of a whole body was read before most were turned into meshes, and all their bytes were held at
// the same time: a sixth of the process at its peak. This is enough to keep every worker busy.
constexpr std::uint64_t kBytesInMemory = 32 << 20;

template <class T>
constexpr AssetType kTypeOf = std::is_same_v<T, Prefab>      ? AssetType::Prefab
                              : std::is_same_v<T, AudioClip> ? AssetType::Clip
                              : std::is_same_v<T, Texture>   ? AssetType::Texture
                                                             : AssetType::Text;

bool IsIntact(const PackageEntry& package, std::string_view bytes) {
    return bytes.size() == package.size && crypto::ToHex(crypto::Sha256(bytes)) == package.sha256;
}

PackageCatalogue ParseCatalogue(const std::string& text, std::string_view source) {
    try {
        if (auto catalogue = ParseJson<PackageCatalogue>(text))
            return std::move(*catalogue);
    } catch (const JsonError& error) {
        throw PackageError(fmt::format("The content catalogue {} is damaged: {}", source, error.what()));
    }
    throw PackageError(fmt::format("There is no content catalogue at {}", source));
}

// A model file up to this size is read whole by one worker, its check and its table with it: each return to the main
// thread between two steps waits for the next frame, which costs more than sharing a file of this size would save.
constexpr std::uint64_t kSharedModelBytes = 2'000'000;

// The parts of a model file whose table has been read, on several workers at once, each a share in turn so that the
// shares come out about even; in the file's order. The table goes with the last share to end, on its worker.
Task<std::vector<ModelPart>> ReadSharedParts(std::shared_ptr<const std::string> bytes,
                                             std::shared_ptr<const ModelFile> file) {
    const std::size_t count = file->PartCount();
    const std::size_t shares = std::clamp<std::size_t>(count, 1, kPartReaders);
    std::vector<Task<std::vector<ModelPart>>> reads;
    for (std::size_t share = 0; share < shares; ++share)
        reads.push_back(RunOnWorker([bytes, file, share, shares, count]() mutable {
            std::vector<ModelPart> parts;
            for (std::size_t index = share; index < count; index += shares)
                parts.push_back(file->ReadPart(index));
            file.reset();
            return parts;
        }));
    file.reset();
    co_await WhenAll(reads);
    std::vector<std::vector<ModelPart>> shared;
    for (const Task<std::vector<ModelPart>>& read : reads)
        shared.push_back(read.Result());
    std::vector<ModelPart> parts;
    for (std::size_t index = 0; index < count; ++index)
        parts.push_back(std::move(shared[index % shares][index / shares]));
    co_return parts;
}

} // namespace

// A package that has been read: the parts of a model, or else its bytes.
struct Packages::Content {
    std::map<std::string, std::pair<ModelPart, std::shared_ptr<const CollisionShape>>> parts;
    std::string bytes;

    // Takes the parts of a model that has been read, and lets its bytes go.
    void Keep(std::vector<ModelPart> read);
};

Prefab::~Prefab() {
    if (object)
        object->Destroy();
}

Packages::Packages(Scene& scene, Network& network, std::filesystem::path folder, std::filesystem::path cacheFolder)
    : scene(scene), network(network), folder(std::move(folder)), cacheFolder(std::move(cacheFolder)) {}

Task<> Packages::InitializeAsync() {
    if (catalogue)
        co_return;
    PackageCatalogue read = co_await RunOnWorker(
        [file = folder / kCatalogueFileName] { return ParseCatalogue(files::Read(file).value_or(""), file.string()); });
    if (!catalogue)
        Adopt(std::move(read));
}

std::vector<AssetLocation> Packages::Locate(const std::string& keyOrLabel, std::optional<AssetType> type) const {
    std::vector<AssetLocation> locations;
    if (const auto found = index.find(keyOrLabel); found != index.end())
        for (const std::size_t position : found->second)
            if (const AssetLocation& location = catalogue->assets[position]; !type || location.type == type)
                locations.push_back(location);
    return locations;
}

template <class T>
Task<Packages::Asset<T>> Packages::LoadAsync(std::string key) {
    co_await InitializeAsync();
    const std::vector<AssetLocation> locations = Locate(key, kTypeOf<T>);
    if (locations.empty())
        throw UnknownKeyError(key);
    co_return std::static_pointer_cast<const T>(co_await Load(locations.front()));
}

template <class T>
Task<Packages::Asset<T>> Packages::LoadAsync(AssetLocation location) {
    co_await InitializeAsync();
    if (location.type != kTypeOf<T>)
        throw UnknownKeyError(location.key);
    co_return std::static_pointer_cast<const T>(co_await Load(std::move(location)));
}

template <class T>
Task<std::vector<Packages::Asset<T>>> Packages::LoadAllAsync(std::string keyOrLabel, ProgressCallback progress) {
    co_await InitializeAsync();
    std::vector<Task<std::shared_ptr<const void>>> loads;
    for (const AssetLocation& location : Locate(keyOrLabel, kTypeOf<T>))
        loads.push_back(Load(location));
    if (loads.empty())
        throw UnknownKeyError(keyOrLabel);

    for (std::size_t done = 0; done < loads.size();) {
        co_await WhenAny(loads[done++]);
        if (progress)
            progress(static_cast<float>(done) / static_cast<float>(loads.size()));
    }
    co_await WhenAll(loads);
    std::vector<Asset<T>> assets;
    for (const auto& load : loads)
        assets.push_back(std::static_pointer_cast<const T>(load.Result()));
    co_return assets;
}

#define SOMA_LOADS(T)                                                                                                  \
    template Task<Packages::Asset<T>> Packages::LoadAsync<T>(std::string);                                             \
    template Task<Packages::Asset<T>> Packages::LoadAsync<T>(AssetLocation);                                           \
    template Task<std::vector<Packages::Asset<T>>> Packages::LoadAllAsync<T>(std::string, ProgressCallback)

SOMA_LOADS(Prefab);
SOMA_LOADS(AudioClip);
SOMA_LOADS(Texture);
SOMA_LOADS(std::string);

std::uint64_t Packages::DownloadSize(const std::string& keyOrLabel) const {
    std::uint64_t size = 0;
    for (const PackageEntry& package : MissingPackages(keyOrLabel))
        size += package.size;
    return size;
}

Task<> Packages::DownloadDependenciesAsync(std::string keyOrLabel, ProgressCallback progress, CancellationToken token) {
    co_await InitializeAsync();
    const auto total = static_cast<float>(std::max<std::uint64_t>(DownloadSize(keyOrLabel), 1));
    float done = 0;
    for (const PackageEntry& package : MissingPackages(keyOrLabel)) {
        token.ThrowIfCancelled();
        const Task<> download = Download(package);
        for (; download.IsRunning(); co_await NextFrame(token))
            if (progress)
                progress((done + work[package.sha256].downloaded * static_cast<float>(package.size)) / total);
        co_await download;
        done += static_cast<float>(package.size);
    }
    if (progress)
        progress(1);
}

Task<bool> Packages::CheckForUpdateAsync() {
    co_await InitializeAsync();
    const std::string url = catalogue->updateUrl;
    if (url.empty())
        co_return false;
    const WebResponse response = co_await network.Send({.url = url, .timeout = kCatalogueTimeout});
    if (!response.Succeeded())
        throw PackageError(fmt::format("Cannot fetch {}: {}", url, response.error));
    update = co_await RunOnWorker([body = response.body, url] { return ParseCatalogue(body, url); });
    co_return ToJson(update) != ToJson(catalogue);
}

void Packages::UpdateCatalogue() {
    if (update)
        Adopt(*std::exchange(update, std::nullopt));
}

void Packages::Adopt(PackageCatalogue next) {
    catalogue = std::move(next);
    index.clear();
    for (std::size_t position = 0; position < catalogue->assets.size(); ++position) {
        OrderedSet<std::string> names{catalogue->assets[position].key};
        names.AddAll(catalogue->assets[position].labels);
        for (const std::string& name : names)
            index[name].push_back(position);
    }
}

const PackageEntry& Packages::PackageOf(const AssetLocation& location) const {
    const auto found = std::ranges::find(catalogue->packages, location.package, &PackageEntry::file);
    if (found == catalogue->packages.end())
        throw PackageError(fmt::format("The catalogue has no package '{}'", location.package));
    return *found;
}

std::uint64_t Packages::PackageSize(const AssetLocation& location) const {
    if (!catalogue)
        return 0;
    const auto found = std::ranges::find(catalogue->packages, location.package, &PackageEntry::file);
    return found == catalogue->packages.end() ? 0 : found->size;
}

std::vector<PackageEntry> Packages::MissingPackages(const std::string& keyOrLabel) const {
    const std::vector<AssetLocation> locations = Locate(keyOrLabel);
    if (locations.empty())
        throw UnknownKeyError(keyOrLabel);
    std::set<std::string> seen;
    std::vector<PackageEntry> missing;
    for (const AssetLocation& location : locations)
        if (seen.insert(location.package).second && IsMissing(PackageOf(location)))
            missing.push_back(PackageOf(location));
    return missing;
}

std::filesystem::path Packages::PathOf(const PackageEntry& package) const {
    const auto path =
        package.url.empty() ? files::Inside(folder, package.file) : files::Inside(cacheFolder, package.sha256);
    if (!path)
        throw PackageError(fmt::format("The package '{}' lies outside its folder", package.file));
    return *path;
}

bool Packages::IsMissing(const PackageEntry& package) const {
    return !package.url.empty() && !std::filesystem::exists(PathOf(package));
}

Task<> Packages::Download(const PackageEntry& package) {
    if (!IsMissing(package))
        return CompletedTask();
    Work& state = work[package.sha256];
    if (!state.download.IsRunning())
        state.download = Fetch(package);
    return state.download;
}

// Nothing is written until all of it has arrived and been checked.
Task<> Packages::Fetch(PackageEntry package) {
    float& downloaded = work[package.sha256].downloaded = 0;
    WebResponse response = co_await network.Send({.url = package.url,
                                                  .timeout = kDownloadTimeout,
                                                  .maxResponseBytes = package.size,
                                                  .progress = [&downloaded](float share) { downloaded = share; }});
    if (!response.Succeeded())
        throw PackageError(fmt::format("Cannot fetch the package '{}': {}", package.file, response.error));
    co_await RunOnWorker([package, path = PathOf(package), bytes = std::move(response.body)] {
        if (!IsIntact(package, bytes))
            throw PackageError(fmt::format("The download of '{}' does not match its checksum", package.file));
        files::Replace(path, bytes);
    });
}

Task<std::shared_ptr<const Packages::Content>> Packages::Open(PackageEntry package, bool isModel) {
    ++openings;
    std::shared_ptr<const Content> content;
    try {
        content = co_await Read(std::move(package), isModel);
    } catch (...) {
        Opened();
        throw;
    }
    Opened();
    co_return content;
}

// Each worker that reads takes memory into a heap of its own, and the buffers of a model are freed later on the main
// thread; what becomes free so goes back to that heap, where only that worker finds it again. Without a release the
// process grows with every model change, by whatever the busiest worker held at some time.
void Packages::Opened() {
    if (--openings == 0)
        MainLoop::Current().StartJob(memory::ReleaseFreedMemory, [] {});
}

Task<> Packages::HoldBytes(std::uint64_t size) {
    // In turn, so that a large package is not passed over for ever by small ones.
    if (!waitingToHold.empty() || (bytesHeld > 0 && bytesHeld + size > kBytesInMemory)) {
        const TaskCompletionSource<> turn;
        waitingToHold.emplace_back(size, turn);
        // The bytes are counted as the turn is given.
        co_await turn.GetTask();
        co_return;
    }
    bytesHeld += size;
}

void Packages::ReleaseBytes(std::uint64_t size) {
    bytesHeld -= size;
    while (!waitingToHold.empty() && (bytesHeld == 0 || bytesHeld + waitingToHold.front().first <= kBytesInMemory)) {
        const auto [next, turn] = std::move(waitingToHold.front());
        waitingToHold.pop_front();
        bytesHeld += next;
        turn.SetResult();
    }
}

void Packages::Content::Keep(std::vector<ModelPart> read) {
    // The first part of a name wins, as the file lists them.
    for (ModelPart& part : read) {
        auto shape = std::make_shared<CollisionShape>(part.mesh);
        parts.try_emplace(part.name, std::move(part), std::move(shape));
    }
    // Assigning an empty string would keep the buffer.
    std::string().swap(bytes);
}

Task<std::shared_ptr<const Packages::Content>> Packages::Read(PackageEntry package, bool isModel) {
    co_await Download(package);
    co_await HoldBytes(package.size);
    struct Held {
        Packages& packages;
        std::uint64_t size;
        ~Held() { packages.ReleaseBytes(size); }
    } const held{*this, package.size};
    // A model is read while its bytes are checked, as reading survives any damage; what it gave counts only once they
    // are found intact. The first worker reads the bytes and a model's table, and all of a model that is not shared.
    struct First {
        std::shared_ptr<Content> content = std::make_shared<Content>();
        std::optional<bool> intact;
        std::shared_ptr<const ModelFile> file;
        std::exception_ptr unread;
    };
    const bool shared = isModel && package.size > kSharedModelBytes;
    const auto check = [package, path = PathOf(package)](std::string_view bytes) {
        if (IsIntact(package, bytes))
            return true;
        // The next load fetches it afresh.
        if (!package.url.empty())
            std::filesystem::remove(path);
        return false;
    };
    First first = co_await RunOnWorker([path = PathOf(package), isModel, shared, check] {
        First read;
        read.content->bytes = files::Read(path).value_or("");
        if (!shared)
            read.intact = check(read.content->bytes);
        if (!isModel)
            return read;
        try {
            auto file = std::make_shared<const ModelFile>(read.content->bytes);
            if (shared) {
                read.file = std::move(file);
                return read;
            }
            std::vector<ModelPart> parts;
            for (std::size_t index = 0; index < file->PartCount(); ++index)
                parts.push_back(file->ReadPart(index));
            read.content->Keep(std::move(parts));
        } catch (const std::exception&) {
            read.unread = std::current_exception();
        }
        return read;
    });
    const std::shared_ptr<Content>& content = first.content;
    if (shared) {
        const Task<bool> checking = RunOnWorker([content, check] { return check(content->bytes); });
        std::vector<ModelPart> parts;
        if (first.file) {
            try {
                parts = co_await ReadSharedParts(std::shared_ptr<const std::string>(content, &content->bytes),
                                                 std::move(first.file));
            } catch (const std::exception&) {
                first.unread = std::current_exception();
            }
        }
        first.intact = co_await checking;
        if (*first.intact && !first.unread)
            content->Keep(std::move(parts));
    }
    if (!*first.intact)
        throw PackageError("it is missing or damaged");
    if (first.unread)
        std::rethrow_exception(first.unread);
    co_return content;
}

Task<std::shared_ptr<const void>> Packages::Load(AssetLocation location) {
    const PackageEntry package = PackageOf(location);
    std::weak_ptr<const void>& held = loaded[{package.sha256, location.type, location.key}];
    if (!held.expired())
        co_return held.lock();

    try {
        auto& opening = work[package.sha256].opening;
        if (!opening.IsRunning())
            opening = Open(package, location.type == AssetType::Prefab);
        const auto shared = opening;
        co_await WhenAny(shared);
        // Only the loads that waited for it keep the content from here on.
        if (opening == shared)
            opening = {};
        const std::shared_ptr<const void> asset = co_await Decode(location, shared.Result());
        if (held.expired())
            held = asset;
        co_return held.lock();
    } catch (const std::exception& error) {
        throw PackageError(fmt::format("Cannot load '{}' from '{}': {}", location.key, package.file, error.what()));
    }
}

Task<std::shared_ptr<const void>> Packages::Decode(AssetLocation location, std::shared_ptr<const Content> content) {
    if (location.type == AssetType::Prefab) {
        const auto found = content->parts.find(location.key);
        if (found == content->parts.end())
            throw PackageError("the model has no such part");
        const auto& [part, shape] = found->second;
        SceneObject& object = scene.CreatePrefab(part.name);
        object.AddComponent<MeshRenderer>(part.mesh, Materials{std::make_shared<Material>(part.name, part.color)});
        object.AddComponent<MeshCollider>(shape);
        co_return std::make_shared<Prefab>(object);
    }
    if (location.offset > content->bytes.size() || location.size > content->bytes.size() - location.offset)
        throw PackageError("it reaches beyond the package");
    co_return co_await RunOnWorker([location, content]() -> std::shared_ptr<const void> {
        const std::string_view bytes = std::string_view(content->bytes).substr(location.offset, location.size);
        if (location.type == AssetType::Clip)
            return std::make_shared<AudioClip>(DecodeAudio(bytes));
        if (location.type == AssetType::Texture)
            return std::make_shared<Texture>(DecodeImage(bytes));
        return std::make_shared<std::string>(bytes);
    });
}

} // namespace soma
