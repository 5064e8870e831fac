/*
 * Pins down the parts of the section browser that need no engine: which picture references are
 * accepted, how item lines and variants are read, how progress is clamped, and in which order and
 * number pictures are kept near the shown one. The tests work on literal values and share no
 * state.
 */
#include "content/browser/browser_sources.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using testing::ElementsAre;

TEST(BrowserItems, AReferenceThatIsAbsoluteOrClimbsOutOfTheSetNamesNoPicture) {
    // Two dots count only as a whole path segment, so a..b/c.png passes and thorax/.. does not. A
    // backslash separates segments just as a slash does.
    const struct {
        std::string_view ref;
        bool safe;
    } kCases[]{
        {"thorax/081.png", true},
        {"a..b/c.png", true},
        {"..png", true},
        {"", false},
        {"  ", false},
        {"/etc/passwd", false},
        {"\\\\host\\share", false},
        {"../secret.png", false},
        {"thorax/../../x.png", false},
        {"thorax\\..\\x", false},
        {"C:/Windows/x.png", false},
        {"thorax/..", false},
    };
    for (const auto& [ref, safe] : kCases) {
        EXPECT_EQ(IsSafeImageRef(ref), safe) << ref;
        const BrowserItem item{.ImageRef = std::string(ref)};
        EXPECT_EQ(BrowserImageKey(item).empty(), !safe) << ref;
    }
    // The full key keeps the thorax folder, with the backslash turned into a slash, while the
    // preview key leaves the folder out.
    EXPECT_EQ(BrowserImageKey({.ImageRef = "thorax\\081.png"}), "sections/thorax/081.png");
    EXPECT_EQ(BrowserPreviewKey({.ImageRef = "thorax/081.png"}), "sections/previews/081.png");
}

TEST(BrowserItems, TheLinesReadInIndexOrderWithoutBlankLinesOrUnsafeOrMissingPictures) {
    const std::string text = "{\"id\":2,\"category\":\"thorax\",\"image\":\"t/2.png\",\"text\":\"second\"}\r\n"
                             "\n   \n"
                             "{\"id\":1,\"category\":\"thorax\",\"image\":\"t/1a.png\",\"fraction\":0.375}\n"
                             "{\"id\":3,\"image\":\"../../outside.png\"}\n"
                             "{\"id\":4,\"image\":\"  \"}\n"
                             "{\"id\":1,\"category\":\"head_neck\",\"image\":\"t/1b.png\"}";
    const std::vector<BrowserItem> items = ParseBrowserItemLines(text);
    std::vector<std::string> refs;
    for (const BrowserItem& item : items)
        refs.push_back(item.ImageRef);
    // The two records with id 1 keep the order of their lines, 1a before 1b. Ids 3 and 4 drop out,
    // one for climbing out of the set and one for its blank reference.
    EXPECT_THAT(refs, ElementsAre("t/1a.png", "t/1b.png", "t/2.png"));
    EXPECT_FLOAT_EQ(items[0].Value, 0.375f);
    EXPECT_EQ(items[2].Text, "second");
    EXPECT_THROW(ParseBrowserItemLines("{\"id\":1,\"image\":\"a.png\"}\n{not json"), JsonError);
}

TEST(BrowserItems, ProgressIsClampedAndATotalOfNoneIsUnknown) {
    const LoadProgress over(1.7f, -5, 10);
    EXPECT_EQ(over.Fraction, 1);
    EXPECT_EQ(over.Done, 0);
    EXPECT_EQ(over.Total, 10);
    EXPECT_TRUE(over.HasTotal());
    EXPECT_FALSE(LoadProgress(1, 0, 0).HasTotal());
    EXPECT_EQ(LoadProgress(-1, 0, 0).Fraction, 0);
}

TEST(BrowserItems, VariantsReadByRegionAndLeaveOutEntriesWithoutAnId) {
    const auto variants = ParseBrowserVariants(
        R"({"thorax":[{"id":"bones","detail":"Ribs","note":"Sternum"},{"detail":"no id"},7],"pelvis":"odd"})");
    // One entry of three is left: the second has no id, and 7 is no object.
    ASSERT_EQ(variants.at("thorax").size(), 1u);
    EXPECT_EQ(variants.at("thorax")[0].Detail, "Ribs");
    EXPECT_EQ(variants.at("thorax")[0].Note, "Sternum");
    EXPECT_FALSE(variants.contains("pelvis"));
    EXPECT_THROW(ParseBrowserVariants("{"), JsonError);
}

TEST(BrowserPictureOrders, NeighboursComeNearestFirstNextBeforePrevious) {
    // From 2 the steps are +1, -1, +2, -2 and +3; a step of -3 would land on -1, outside the list,
    // and is left out.
    EXPECT_THAT(BrowserImageCache::PrefetchOrder(10, 2, 3), ElementsAre(3, 1, 4, 0, 5));
    EXPECT_TRUE(BrowserImageCache::PrefetchOrder(10, 2, 0).empty());
    EXPECT_TRUE(BrowserImageCache::PrefetchOrder(10, 2, -4).empty());
    // Unlike the prefetch order, this one begins with the centre itself and covers the whole list.
    EXPECT_THAT(BrowserPreviewCache::DistanceOrder(5, 1), ElementsAre(1, 2, 0, 3, 4));
    EXPECT_THAT(BrowserPreviewCache::DistanceOrder(4, 3), ElementsAre(3, 2, 1, 0));
}

TEST(BrowserPictureOrders, TheMemoryTierSetsCapacityWindowAndRestartDistance) {
    const BrowserCacheTier small = BrowserCacheTier::For(std::uint64_t{4} << 30);
    const BrowserCacheTier large = BrowserCacheTier::For(std::uint64_t{8} << 30);
    // The capacity has room for a whole window: 48 on each side and the shown item make 97, under
    // 112, and 72 on each side make 145, under 160.
    EXPECT_EQ(std::tie(small.capacity, small.window, small.restartDistance), std::make_tuple(112u, 48, 24));
    EXPECT_EQ(std::tie(large.capacity, large.window, large.restartDistance), std::make_tuple(160u, 72, 36));
}

} // namespace
} // namespace soma
