// The full pictures and previews of the cross-section browser, over packages of small pictures.
#include "content/browser/browser_sources.h"
#include "services/log/log_service.h"
#include "tests/engine/engine_fixture.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

class SmallDevice final : public Device {
public:
    using Device::Device;
    std::uint64_t MemoryBytes() const override { return std::uint64_t{4} << 30; }
};

struct BrowserPictures : EngineFixture {
    static constexpr int kCount = 200;

    BrowserPictures() {
        std::vector<PackageWriter::File> full, previews;
        for (int index = 0; index < kCount; ++index) {
            const BrowserItem item = ItemAt(index);
            full.push_back({BrowserImageKey(item), AssetType::Texture, EncodePng(Image(2, 1)), {"sections"}});
            if (index > 0)
                previews.push_back({BrowserPreviewKey(item), AssetType::Texture, EncodePng(Image(1, 1)), {}});
            catalog.Items.push_back(item);
        }
        writer.AddFiles("full.pack", full);
        writer.AddFiles("previews.pack", previews);
        writer.WriteCatalogue();
        Await(engine.packages.InitializeAsync());
    }
    static BrowserItem ItemAt(int index) {
        return {.Index = index, .Category = "thorax", .ImageRef = fmt::format("thorax/{:03}.png", index)};
    }

    SmallDevice device{folder / "device"};
    ConsoleLogger log;
    BrowserCatalog catalog;
};

TEST_F(BrowserPictures, TheOldestStoredPictureGoesFirstOnceTheTierIsFullEvenIfJustShown) {
    auto cache = std::make_shared<BrowserImageCache>(engine.packages, device, log);
    // Outside the catalogue, so that no prefetch adds pictures of its own.
    const BrowserCatalog none;
    for (int index = 0; index < 112; ++index)
        ASSERT_TRUE(Await(cache->LoadAsync(none, ItemAt(index), {})));
    EXPECT_TRUE(cache->TryGetCached(ItemAt(0)));
    ASSERT_TRUE(Await(cache->LoadAsync(none, ItemAt(0), {})));
    ASSERT_TRUE(Await(cache->LoadAsync(none, ItemAt(112), {})));
    EXPECT_EQ(cache->Size(), 112u);
    EXPECT_FALSE(cache->TryGetCached(ItemAt(0)));
    EXPECT_TRUE(cache->TryGetCached(ItemAt(1)));
    EXPECT_TRUE(cache->TryGetCached(ItemAt(112)));
    // A reference out of the set loads nothing.
    EXPECT_FALSE(Await(cache->LoadAsync(none, {.ImageRef = "../thorax/001.png"}, {})));
}

TEST_F(BrowserPictures, APrefetchStartsAgainOnlyBeyondTheRestartDistanceAndFetchesTheNeighbours) {
    auto cache = std::make_shared<BrowserImageCache>(engine.packages, device, log);
    cache->PrefetchAround(catalog, ItemAt(50));
    EXPECT_EQ(cache->PrefetchCentre(), 50);
    cache->PrefetchAround(catalog, ItemAt(74));
    EXPECT_EQ(cache->PrefetchCentre(), 50);
    cache->PrefetchAround(catalog, ItemAt(75));
    EXPECT_EQ(cache->PrefetchCentre(), 75);
    // The last of the window: after it in the order, the one as far on the other side.
    RunUntil([&] { return cache->TryGetCached(ItemAt(75 - 48)) != nullptr; });
    EXPECT_TRUE(cache->TryGetCached(ItemAt(75 + 48)));
    EXPECT_TRUE(cache->TryGetCached(ItemAt(76)));
    // The shown item itself is left to its own load.
    EXPECT_FALSE(cache->TryGetCached(ItemAt(75)));
    EXPECT_FALSE(cache->TryGetCached(ItemAt(75 + 49)));
    // An item the catalogue does not hold starts nothing.
    cache->Clear();
    cache->PrefetchAround(catalog, {.Index = 999, .ImageRef = "thorax/999.png"});
    EXPECT_EQ(cache->PrefetchCentre(), -1);
}

TEST_F(BrowserPictures, PreviewsLoadOutwardFromTheShownItemOnlyWhenThePackagesKnowThem) {
    auto previews = std::make_shared<BrowserPreviewCache>(engine.packages);
    // The first item has no preview in the packages: none is fetched until the cache is cleared.
    Await(previews->PrefetchAsync(catalog, catalog.Items, 10, {}));
    EXPECT_FALSE(previews->TryGetPreview(ItemAt(10)));
    previews->Clear();
    const std::vector<BrowserItem> known(catalog.Items.begin() + 1, catalog.Items.end());
    Await(previews->PrefetchAsync(catalog, known, 500, {}));
    EXPECT_TRUE(previews->TryGetPreview(ItemAt(kCount - 1)));
    EXPECT_TRUE(previews->TryGetPreview(ItemAt(1)));
}

} // namespace
} // namespace soma
