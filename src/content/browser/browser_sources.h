// Where the cross-section browser gets its items and pictures: the catalogue from the content packages, the full
// pictures through a cache bounded by the device's memory, and the small previews, kept while the screen is open.
// Main thread only; the container owns one of each.
#pragma once

#include "content/browser/browser_items.h"
#include "content/textures/texture_loader.h"
#include "engine/io/device.h"
#include "engine/packages/packages.h"
#include "services/localization/localization_service.h"
#include "services/log/log_service.h"

#include <deque>
#include <map>

namespace soma {

using LoadProgressReceiver = std::function<void(const LoadProgress&)>;

class IBrowserCatalogSource {
public:
    virtual ~IBrowserCatalogSource() = default;

    // The catalogue in the current content language; built once a language, and then given at once with one report
    // of (1, 0, 0). A catalogue that cannot be had has no items and says why in its summary.
    virtual Task<BrowserCatalog> LoadCatalogAsync(CancellationToken token, LoadProgressReceiver progress) = 0;
};

class IBrowserImageLoader {
public:
    virtual ~IBrowserImageLoader() = default;

    virtual TexturePointer TryGetCached(const BrowserItem& item) = 0;
    // Null when the picture cannot be had.
    virtual Task<TexturePointer> LoadAsync(BrowserCatalog catalog, BrowserItem item, CancellationToken token) = 0;
    // Loads the neighbours of the item in the background, nearest first.
    virtual void PrefetchAround(const BrowserCatalog& catalog, const BrowserItem& item) = 0;
    virtual void Clear() = 0;
};

class IBrowserPreviewCache {
public:
    virtual ~IBrowserPreviewCache() = default;

    virtual TexturePointer TryGetPreview(const BrowserItem& item) = 0;
    // Loads the previews of the list outward from the index.
    virtual Task<> PrefetchAsync(BrowserCatalog catalog, std::vector<BrowserItem> items, int index,
                                 CancellationToken token) = 0;
    virtual void Clear() = 0;
};

// The package key of an item's full picture, or of its preview; empty for an item whose reference is blank, absolute
// or climbs out of the set.
std::string BrowserImageKey(const BrowserItem& item);
std::string BrowserPreviewKey(const BrowserItem& item);

class BrowserItemAssetSource final : public Object, public IBrowserCatalogSource {
public:
    static constexpr std::string_view kSourceName = "packages";

    BrowserItemAssetSource(Packages& packages, ILocalizationService& localization, ILogService& log);

    Task<BrowserCatalog> LoadCatalogAsync(CancellationToken token, LoadProgressReceiver progress) override;

private:
    Task<bool> DownloadAsync(LoadProgressReceiver progress, CancellationToken token);
    Task<std::string> LoadTextAsync(std::string key, CancellationToken token);
    BrowserCatalog Finished(std::string language, std::string title, std::vector<BrowserItem> items,
                            std::string summary);

    Packages& packages;
    ILocalizationService& localization;
    ILogService& log;
    // By content language.
    std::map<std::string, BrowserCatalog, std::less<>> built;
};

// The memory tiers: devices under 6 GB keep fewer pictures and fetch fewer ahead.
struct BrowserCacheTier {
    std::size_t capacity = 112;
    int window = 48;
    int restartDistance = 24;

    static BrowserCacheTier For(std::uint64_t memoryBytes);
};

class BrowserImageCache final : public Object, public IBrowserImageLoader {
public:
    BrowserImageCache(Packages& packages, const Device& device, ILogService& log);
    ~BrowserImageCache() override;

    TexturePointer TryGetCached(const BrowserItem& item) override;
    Task<TexturePointer> LoadAsync(BrowserCatalog catalog, BrowserItem item, CancellationToken token) override;
    void PrefetchAround(const BrowserCatalog& catalog, const BrowserItem& item) override;
    void Clear() override;

    // The neighbours of a centre, next then previous, up to the window on each side; not the centre.
    static std::vector<int> PrefetchOrder(int count, int centre, int window);
    int PrefetchCentre() const { return prefetchCentre; }
    std::size_t Size() const { return images.size(); }

private:
    Task<TexturePointer> LoadKeyAsync(std::string key, CancellationToken token, bool warn);
    Task<> PrefetchAsync(std::vector<BrowserItem> items, int centre, CancellationToken token);
    void Store(const std::string& key, TexturePointer texture);
    void CancelPrefetch();

    Packages& packages;
    const Device& device;
    ILogService& log;
    std::map<std::string, TexturePointer, std::less<>> images;
    // Keys in the order in which they were stored: the oldest goes first, however recently it was shown.
    std::deque<std::string> order;
    std::optional<CancellationSource> prefetch;
    int prefetchCentre = -1;
};

class BrowserPreviewCache final : public Object, public IBrowserPreviewCache {
public:
    // A frame is given back after this many loads.
    static constexpr int kLoadsPerFrame = 12;

    explicit BrowserPreviewCache(Packages& packages);

    TexturePointer TryGetPreview(const BrowserItem& item) override;
    Task<> PrefetchAsync(BrowserCatalog catalog, std::vector<BrowserItem> items, int index,
                         CancellationToken token) override;
    void Clear() override;

    // The centre, then outward, next before previous.
    static std::vector<int> DistanceOrder(int count, int centre);

private:
    Packages& packages;
    std::map<std::string, TexturePointer, std::less<>> previews;
    // Whether the packages know the previews at all; asked once until Clear.
    std::optional<bool> ready;
};

} // namespace soma
