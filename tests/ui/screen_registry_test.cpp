// The registry's entries and document paths, and the rules of the window's shape.
#include "tests/ui/screens_fixture.h"

namespace soma {
namespace {

using namespace testing;

// Checks how screens are described and found, which document a provider picks for them, and how
// window and device sizes decide the layout. The registry comes from the fixture's MakeRegistry,
// so lookups use the same test screens as the other screen tests. The provider test joins the
// parts: it takes descriptors from the registry and asks one provider with a touch device and one
// without for each layout.
TEST(ScreenRegistry, DescribesScreensOverlaysAndReservedNames) {
    const ScreenRegistry registry = ScreensFixture::MakeRegistry();
    const ScreenDescriptor& home = registry.Find(ScreenKey::Of<HomeView>());
    EXPECT_EQ(home.Name(), "HomeView");
    // Equality also rules out extra flags, while HasFlags only asks that the given ones are all
    // present.
    EXPECT_EQ(home.Flags(), kViewAndPresenter | kMainScreen);
    EXPECT_TRUE(home.HasFlags(kViewAndPresenter | kMainScreen));
    EXPECT_EQ(ScreenRegistry::PortraitDocumentPath(home), "ui/test/home.xml");
    // A screen without a wide layout gives no path at all. FirstView has one, and its path gets
    // "landscape" right after the "ui" root.
    EXPECT_EQ(ScreenRegistry::LandscapeDocumentPath(home), std::nullopt);
    EXPECT_EQ(ScreenRegistry::LandscapeDocumentPath(registry.Find(ScreenKey::Of<FirstView>())),
              "ui/landscape/test/first.xml");

    const ScreenDescriptor& popup = registry.Find(ScreenKey::Of<PopupDialog>());
    EXPECT_TRUE(popup.HasFlags(kOverlay));
    EXPECT_FALSE(popup.HasFlags(kViewAndPresenter));
    EXPECT_FALSE(popup.HasPresenter());

    const ScreenDescriptor reserved = ScreenRegistry::DescribeName("Splash");
    EXPECT_EQ(reserved.Flags(), kNameOnly);
    EXPECT_EQ(reserved.View(), std::nullopt);
}

TEST(ScreenRegistry, RefusesWhatWouldMakeALookupFailOrAmbiguous) {
    // Declared but never defined: a key needs only the type's name, and this one is sure not to be
    // registered.
    class PresenterOnly;
    ScreenRegistry registry = ScreensFixture::MakeRegistry();
    EXPECT_THROW(registry.Find(ScreenKey::Of<PresenterOnly>()), ScreenNotFound);
    EXPECT_THROW(ScreenRegistry::DescribeName(" "), std::invalid_argument);
    // MakeRegistry already holds PopupDialog, so a second entry is refused even though its path
    // differs.
    EXPECT_THROW(registry.Add(ScreenRegistry::DescribeOverlay<PopupDialog>("elsewhere")), std::invalid_argument);
    // A blank name gives no path instead of a file name made of a blank.
    EXPECT_EQ(ScreenRegistry::BuildAssetPath("ui", " ", "xml"), std::nullopt);
}

struct Fingers final : ITouchDevice {
    bool UseTouchTuning() const override { return true; }
};

TEST_F(ScreensFixture, ADeviceOfFingersOpensTheTouchDocumentBesideTheLayoutsOwn) {
    // Only the upright layout of the first screen gets a touch document. The cases below rely on
    // the other documents having none and falling back to the usual one.
    Write("ui/test/first_touch.xml", R"(<Document><Label name="touch" text="first, by fingers"/></Document>)");
    const ScreenRegistry registry = MakeRegistry();
    const ScreenDescriptor& first = registry.Find(ScreenKey::Of<FirstView>());
    const ScreenDescriptor& second = registry.Find(ScreenKey::Of<SecondView>());
    ConsoleLogger log;
    const Fingers fingers;
    const ScreenAssetProvider mouse{resources, log, nullptr};
    const ScreenAssetProvider touch{resources, log, &fingers};
    // Each row names a provider, a screen, a layout and the path expected. The mouse rows show
    // that the touch document is ignored without a touch device even though it exists.
    const std::tuple<const ScreenAssetProvider*, const ScreenDescriptor*, ScreenLayout, std::string_view> cases[] = {
        {&mouse, &first, ScreenLayout::Portrait, "ui/test/first.xml"},
        {&mouse, &first, ScreenLayout::Landscape, "ui/landscape/test/first.xml"},
        {&touch, &first, ScreenLayout::Portrait, "ui/test/first_touch.xml"},
        // The wide layout has no touch document of its own; the upright one's does not stand in for it.
        {&touch, &first, ScreenLayout::Landscape, "ui/landscape/test/first.xml"},
        {&touch, &second, ScreenLayout::Portrait, "ui/test/second.xml"},
    };
    for (const auto& [provider, descriptor, layout, expected] : cases)
        EXPECT_EQ(provider->DocumentPath(*descriptor, layout), expected)
            << descriptor->Name() << (provider == &touch ? " by fingers" : "");
    // The dot belongs to a folder and is no extension, so the suffix goes to the end of the path
    // and not into "a.b".
    EXPECT_EQ(ScreenRegistry::TouchDocumentPath("ui/a.b/c"), "ui/a.b/c_touch");
}

struct Shape {
    int width;
    int height;
    ScreenLayout layout;
    bool square;
};

TEST(LayoutRules, ClassifyTheWindowByItsAspect) {
    // The limits are tried from both sides: 1150 by 1000 is 1.15 and wide, 1149 is still upright
    // and square, 600 gives 0.6 and is the last square one, and 599 is not. A window of size zero
    // must pass without a division by its height and count as upright.
    for (const Shape& shape : std::initializer_list<Shape>{
             {1150, 1000, ScreenLayout::Landscape, false},
             {1149, 1000, ScreenLayout::Portrait, true},
             {600, 1000, ScreenLayout::Portrait, true},
             {599, 1000, ScreenLayout::Portrait, false},
             {0, 0, ScreenLayout::Portrait, false},
         }) {
        EXPECT_EQ(layout_rules::LayoutOf({shape.width, shape.height}), shape.layout) << shape.width;
        EXPECT_EQ(layout_rules::IsSquareSize({shape.width, shape.height}), shape.square) << shape.width;
    }
}

TEST(LayoutRules, LetTabletsAndDesktopsTurnAndKeepPhonesUpright) {
    EXPECT_TRUE(orientation::ShouldLockPortrait(true, 1080, 1920, 420));
    EXPECT_FALSE(orientation::ShouldLockPortrait(true, 1536, 2048, 264));
    // With 0 as the last argument the width alone decides: 1200 may turn, while 1199 is locked.
    // With a value there the same width is judged differently, as 1536 with 264 turns and 1080
    // with 420 does not.
    EXPECT_FALSE(orientation::ShouldLockPortrait(true, 1200, 1920, 0));
    EXPECT_TRUE(orientation::ShouldLockPortrait(true, 1199, 1920, 0));
    // A width of 0 gives nothing to judge by and falls on the locked side.
    EXPECT_TRUE(orientation::ShouldLockPortrait(true, 0, 1920, 0));
    // With false as the first argument even a small, tall size stays free to turn.
    EXPECT_FALSE(orientation::ShouldLockPortrait(false, 300, 600, 96));
}

} // namespace
} // namespace soma
