/*
 * Supplies the cross-section browser with its catalogue, full pictures and previews, all fetched
 * through the packages. The catalogue is built once for a language, after the whole set has been
 * downloaded, and then served from memory. Full pictures are held in a bounded cache that also
 * fetches the neighbours of the last picture loaded, while previews are kept without a bound and
 * loaded outward from a given item. Both caches use keys derived from an item's image reference,
 * and an empty key means that there is nothing to load.
 */
#include "content/browser/browser_sources.h"

#include "content/library/narration_keys.h"
#include "engine/core/waits.h"
#include "engine/text/text.h"
#include "ui/texts.h"

#include <algorithm>

namespace soma {

namespace {

std::string KeyOf(const BrowserItem& item, std::string_view folder) {
    if (!IsSafeImageRef(item.ImageRef))
        return "";
    std::string ref = item.ImageRef;
    // Keys use forward slashes. A reference "thorax\012.png" gives "sections/thorax/012.png" as
    // the full image; for the preview only the file name is kept, which gives
    // "sections/previews/012.png".
    std::ranges::replace(ref, '\\', '/');
    if (!folder.empty()) {
        const std::size_t slash = ref.find_last_of('/');
        ref = std::string(folder) + (slash == std::string::npos ? ref : ref.substr(slash + 1));
    }
    return std::string(browser_keys::kImagePrefix) + ref;
}

} // namespace

std::string BrowserImageKey(const BrowserItem& item) {
    return KeyOf(item, "");
}

std::string BrowserPreviewKey(const BrowserItem& item) {
    return KeyOf(item, browser_keys::kPreviewFolder);
}

// The catalogue.

BrowserItemAssetSource::BrowserItemAssetSource(Packages& packages, ILocalizationService& localization, ILogService& log)
    : packages(packages), localization(localization), log(log) {}

// Stores a copy under the language and returns another, so a result that passes through here, even
// an empty one, answers later calls without a new load.
BrowserCatalog BrowserItemAssetSource::Finished(std::string language, std::string title, std::vector<BrowserItem> items,
                                                std::string summary) {
    BrowserCatalog catalog{std::string(kSourceName), "", std::move(title), std::move(items), std::move(summary)};
    built[language] = catalog;
    return catalog;
}

Task<BrowserCatalog> BrowserItemAssetSource::LoadCatalogAsync(CancellationToken token, LoadProgressReceiver progress) {
    const std::string language = ContentLanguageOf(localization.CurrentLanguage());
    // A catalogue already built still reports full progress, with a total of 0 for unknown, so
    // that a listener sees the load end.
    if (const auto found = built.find(language); found != built.end()) {
        if (progress)
            progress(LoadProgress(1, 0, 0));
        co_return found->second;
    }
    token.ThrowIfCancelled();
    if (packages.Locate(std::string(browser_keys::kSetLabel)).empty()) {
        log.Warning("Browser: the content has no cross-sections");
        co_return Finished(language, "", {}, Tr(localization, "browser.status.noList"_text));
    }
    // Not kept, unlike the other empty sets: the user is told to open the screen again, and that tries again.
    if (!co_await DownloadAsync(progress, token))
        co_return BrowserCatalog{
            std::string(kSourceName), "", "", {}, Tr(localization, "browser.status.downloadFailed"_text)};
    const std::string lines = co_await LoadTextAsync(browser_keys::ItemsKey(language), token);
    // A missing text and one that failed to load both arrive here as an empty string.
    if (text::IsBlank(lines))
        co_return Finished(language, "", {}, Tr(localization, "browser.status.noList"_text));
    std::vector<BrowserItem> items;
    try {
        items = ParseBrowserItemLines(lines);
    } catch (const JsonError& error) {
        log.Warning("Browser: the list of cross-sections does not read: {}", error.what());
        co_return Finished(language, "", {}, Tr(localization, "browser.status.unreadable"_text));
    }
    std::map<std::string, std::vector<CategoryVariant>, std::less<>> variants;
    // Caught apart from the items: a variants file that does not read costs the region texts, but
    // the list is still shown.
    try {
        variants = ParseBrowserVariants(co_await LoadTextAsync(browser_keys::VariantsKey(language), token));
    } catch (const JsonError& error) {
        log.Warning("Browser: the texts of the regions do not read: {}", error.what());
    }
    // The cuts of the scanned body carry its credit.
    const std::string credit(text::Trim(co_await LoadTextAsync(std::string(browser_keys::kCreditKey), token)));
    std::string summary =
        items.empty() ? Tr(localization, "browser.status.empty"_text)
                      : TrCount(&localization, "browser.status.count"_text, static_cast<std::int64_t>(items.size()));
    BrowserCatalog catalog = Finished(language, credit, std::move(items), std::move(summary));
    catalog.Variants = std::move(variants);
    // Finished stored its copy before the variants were set. Without this second store, the next
    // call for the language would get a catalogue without them.
    built[language] = catalog;
    co_return catalog;
}

Task<bool> BrowserItemAssetSource::DownloadAsync(LoadProgressReceiver progress, CancellationToken token) {
    const std::string label(browser_keys::kSetLabel);
    // Read once before the download starts, so that each report is measured against the same
    // total.
    const auto total = static_cast<std::int64_t>(packages.DownloadSize(label));
    try {
        co_await packages.DownloadDependenciesAsync(
            label,
            [progress, total](float fraction) {
                // The byte count is derived from the fraction: 0.25 of a total of 400 reports 100
                // done.
                if (progress)
                    progress(
                        LoadProgress(fraction, static_cast<std::int64_t>(fraction * static_cast<float>(total)), total));
            },
            token);
    } catch (const PackageError& error) {
        // Only a package error becomes false; other exceptions go on to the caller.
        log.Warning("Browser: the cross-sections could not be fetched: {}", error.what());
        co_return false;
    }
    token.ThrowIfCancelled();
    if (progress)
        progress(LoadProgress(1, total, total));
    co_return true;
}

Task<std::string> BrowserItemAssetSource::LoadTextAsync(std::string key, CancellationToken token) {
    // An absent key is no error and is not logged, unlike a load that fails. Both give an empty
    // string.
    if (packages.Locate(key, AssetType::Text).empty())
        co_return "";
    std::string result;
    try {
        const Packages::Asset<std::string> loaded = co_await packages.LoadAsync<std::string>(key);
        if (loaded)
            result = *loaded;
    } catch (const PackageError& error) {
        log.Warning("Browser: the text {} could not be loaded: {}", key, error.what());
    }
    // The load above is not given the token, so a cancellation during it takes effect here.
    token.ThrowIfCancelled();
    co_return result;
}

// The full pictures.

BrowserCacheTier BrowserCacheTier::For(std::uint64_t memoryBytes) {
    // The threshold is 6 GiB. The 64-bit first factor matters, since the product does not fit in
    // 32 bits.
    if (memoryBytes >= std::uint64_t{6144} * 1024 * 1024)
        return {160, 72, 36};
    return {112, 48, 24};
}

BrowserImageCache::BrowserImageCache(Packages& packages, const Device& device, ILogService& log)
    : packages(packages), device(device), log(log) {}

BrowserImageCache::~BrowserImageCache() {
    CancelPrefetch();
}

TexturePointer BrowserImageCache::TryGetCached(const BrowserItem& item) {
    const auto found = images.find(BrowserImageKey(item));
    return found != images.end() ? found->second : nullptr;
}

Task<TexturePointer> BrowserImageCache::LoadAsync(BrowserCatalog catalog, BrowserItem item, CancellationToken token) {
    const std::string key = BrowserImageKey(item);
    if (key.empty())
        co_return nullptr;
    // The requested picture is awaited first, so its neighbours do not compete with it, and a
    // failed load starts no prefetch.
    TexturePointer texture = co_await LoadKeyAsync(key, token, true);
    if (texture)
        PrefetchAround(catalog, item);
    co_return texture;
}

// Shared by direct loads and the prefetch; the latter passes false for warn, so a missing
// neighbour is not logged. Callers rule out empty keys beforehand.
Task<TexturePointer> BrowserImageCache::LoadKeyAsync(std::string key, CancellationToken token, bool warn) {
    if (const auto found = images.find(key); found != images.end())
        co_return found->second;
    TexturePointer texture;
    try {
        texture = co_await packages.LoadAsync<Texture>(key);
    } catch (const PackageError& error) {
        if (warn)
            log.Warning("Browser: the picture {} could not be loaded: {}", key, error.what());
    }
    // A cancelled load throws before Store, so it leaves the cache as it was.
    token.ThrowIfCancelled();
    if (!texture)
        co_return nullptr;
    // Another load of the same picture may have finished first; the map keeps one.
    if (const auto found = images.find(key); found != images.end())
        co_return found->second;
    Store(key, texture);
    co_return texture;
}

void BrowserImageCache::Store(const std::string& key, TexturePointer texture) {
    // Expects a key that is not in the map, which LoadKeyAsync checks just before the call. That
    // keeps one entry in the order for each picture.
    images[key] = std::move(texture);
    order.push_back(key);
    const std::size_t capacity = BrowserCacheTier::For(device.MemoryBytes()).capacity;
    // Drops the picture stored longest ago, not the one least recently shown, as lookups do not
    // touch the order. With a capacity of 3, storing a fourth removes the first.
    while (images.size() > capacity && !order.empty()) {
        images.erase(order.front());
        order.pop_front();
    }
}

void BrowserImageCache::PrefetchAround(const BrowserCatalog& catalog, const BrowserItem& item) {
    // Looks for the item's index value, then works with its position in the list, which need not
    // be the same number.
    const auto found = std::ranges::find(catalog.Items, item.Index, &BrowserItem::Index);
    if (found == catalog.Items.end())
        return;
    const int index = static_cast<int>(found - catalog.Items.begin());
    const BrowserCacheTier tier = BrowserCacheTier::For(device.MemoryBytes());
    // The prefetch started last covers the item, whether it still runs or has finished.
    if (prefetchCentre >= 0 && std::abs(index - prefetchCentre) <= tier.restartDistance && prefetch &&
        !prefetch->IsCancelled())
        return;
    // Reached when the item lies too far from the last centre. With a restart distance of 10 and a
    // centre at 50, position 60 keeps the old prefetch and 61 starts a new one.
    CancelPrefetch();
    prefetchCentre = index;
    prefetch.emplace();
    PrefetchAsync(catalog.Items, index, prefetch->Token());
}

// Takes the items by value so that the coroutine has its own list across its waits. Pictures are
// loaded one after another, nearest first.
Task<> BrowserImageCache::PrefetchAsync(std::vector<BrowserItem> items, int centre, CancellationToken token) {
    const int window = BrowserCacheTier::For(device.MemoryBytes()).window;
    try {
        for (const int index : PrefetchOrder(static_cast<int>(items.size()), centre, window)) {
            token.ThrowIfCancelled();
            const std::string key = BrowserImageKey(items[static_cast<std::size_t>(index)]);
            if (!key.empty() && !images.contains(key))
                co_await LoadKeyAsync(key, token, false);
        }
    } catch (const std::exception& error) {
        log.Warning("Browser: the pictures ahead could not be fetched: {}", error.what());
    }
}

// Alternates after and before the centre, widening by one each time and leaving out positions
// beyond the list. A count of 5, centre 1 and window 3 give 2, 0, 3, 4. The centre itself is left
// out, since its picture is already loaded.
std::vector<int> BrowserImageCache::PrefetchOrder(int count, int centre, int window) {
    std::vector<int> order;
    for (int distance = 1; distance <= std::max(0, window); ++distance) {
        if (centre + distance < count)
            order.push_back(centre + distance);
        if (centre - distance >= 0)
            order.push_back(centre - distance);
    }
    return order;
}

void BrowserImageCache::CancelPrefetch() {
    if (prefetch)
        prefetch->Cancel();
    prefetch.reset();
    // With no centre, the next PrefetchAround cannot take the old range as still covered.
    prefetchCentre = -1;
}

void BrowserImageCache::Clear() {
    // Cancelled first, so that a prefetch still waiting for a picture throws at its token check
    // instead of storing into the emptied cache.
    CancelPrefetch();
    images.clear();
    order.clear();
}

// The previews.

BrowserPreviewCache::BrowserPreviewCache(Packages& packages) : packages(packages) {}

TexturePointer BrowserPreviewCache::TryGetPreview(const BrowserItem& item) {
    const auto found = previews.find(BrowserPreviewKey(item));
    return found != previews.end() ? found->second : nullptr;
}

// Like PrefetchOrder, but begins with the centre and runs to both ends of the list: a count of 4
// and centre 1 give 1, 2, 0, 3.
std::vector<int> BrowserPreviewCache::DistanceOrder(int count, int centre) {
    std::vector<int> order;
    if (centre >= 0 && centre < count)
        order.push_back(centre);
    for (int distance = 1; distance < count; ++distance) {
        if (centre + distance < count)
            order.push_back(centre + distance);
        if (centre - distance >= 0)
            order.push_back(centre - distance);
    }
    return order;
}

Task<> BrowserPreviewCache::PrefetchAsync(BrowserCatalog, std::vector<BrowserItem> items, int index,
                                          CancellationToken token) {
    if (items.empty())
        co_return;
    // Decided once, by the first item that has a preview key, and remembered until Clear. If that
    // preview is not in the content, later calls return without trying the others.
    if (!ready) {
        const auto first =
            std::ranges::find_if(items, [](const BrowserItem& item) { return !BrowserPreviewKey(item).empty(); });
        ready = first != items.end() && !packages.Locate(BrowserPreviewKey(*first), AssetType::Texture).empty();
    }
    if (!*ready)
        co_return;
    const int count = static_cast<int>(items.size());
    int loads = 0;
    // Clamping needs at least one item, which the empty test above ensures. An index of -1 starts
    // at 0.
    for (const int at : DistanceOrder(count, std::clamp(index, 0, count - 1))) {
        token.ThrowIfCancelled();
        const std::string key = BrowserPreviewKey(items[static_cast<std::size_t>(at)]);
        if (key.empty() || previews.contains(key))
            continue;
        try {
            // Another run may have stored the same preview during the wait; try_emplace then keeps
            // the first.
            if (TexturePointer texture = co_await packages.LoadAsync<Texture>(key))
                previews.try_emplace(key, std::move(texture));
        } catch (const PackageError&) {
            // A preview that cannot be had leaves the full picture to show.
        }
        token.ThrowIfCancelled();
        // Counts attempts, failed ones included, and yields a frame after each batch. Previews
        // already held are skipped above and do not count.
        if (++loads == kLoadsPerFrame) {
            loads = 0;
            co_await NextFrame(token);
        }
    }
}

void BrowserPreviewCache::Clear() {
    previews.clear();
    // Makes the next prefetch look again for whether the content has previews.
    ready.reset();
}

} // namespace soma
