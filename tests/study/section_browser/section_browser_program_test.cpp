// The cross-section browser in the whole program over the cuts of the small test body: opened from home at the
// thorax's 81st cut, stepped by keys and arrows to both ends, zoomed, its variants cycled by clicks on the picture,
// kept to a region; and, over a catalogue of the test's own, what it does with none.
#include "content/browser/browser_sources.h"
#include "engine/ui/image_element.h"
#include "engine/ui/label.h"
#include "home/home_presenter.h"
#include "study/section_browser/item_browser_presenter.h"
#include "tests/support/program/program_screens.h"
#include "tests/support/screens/screen_stack.h"
#include "ui/navigation_service.h"
#include "ui/theme_service.h"

#include <gtest/gtest.h>

namespace soma {
namespace {

using namespace testing;

struct BrowserProgram : ProgramScreens, WholeProgram {
    // The options are made once the program's screens are.
    explicit BrowserProgram(const std::function<WholeProgramOptions(const ProgramScreens&)>& options)
        : WholeProgram(options(*this)) {
        Frames().RunUntil([&] { return Launch().IsDone(); }, 120s);
        Frames().RunUntil([&] { return TopName() == "HomeView"; });
        Frames().RunFor(3.5s);
        GetEngine().preferences.SetInt(HomeView::kWalkthroughDonePreference, 1);
        GetEngine().preferences.Save();
        Restart();
        Frames().RunUntil([&] { return Launch().IsDone(); }, 120s);
        Frames().RunUntil([&] { return TopName() == "HomeView"; });
        Frames().RunFor(3.5s);
    }

    std::string TopName() { return TopScreenName(Get<NavigationService>()); }
    ItemBrowserPresenter& Browser() {
        auto& navigation = Get<NavigationService>();
        return dynamic_cast<ItemBrowserPresenter&>(navigation.At(navigation.Depth() - 1).Presenter());
    }
    std::string LabelText(std::string_view name) {
        auto* label = dynamic_cast<ui::Label*>(Ui().Find(name));
        return label ? label->Text() : "";
    }
    void OpenFromHome() {
        ASSERT_TRUE(Ui().Click(HomeView::kBrowserEntryName));
        Frames().RunUntil([&] { return TopName() == "ItemBrowserView"; });
        Frames().RunUntil(
            [&] {
                return Ui().Find(ItemBrowserView::kContentName)->IsDisplayed() ||
                       !LabelText(ItemBrowserView::kStatusDetailName).empty();
            },
            60s);
        Frames().RunFor(1s);
    }
    const BrowserItem& Shown() { return Browser().Filtered().at(static_cast<std::size_t>(Browser().Index())); }
    bool HasPicture() { return Ui().Find(ItemBrowserView::kImageName)->HasClass(ItemBrowserView::kHasImageClass); }

    // The screen in both shapes of the window and both themes.
    void SaveLooks(std::string_view name) {
        ThemeService& theme = Get<ThemeService>();
        for (const auto& [size, shape] : {std::pair{glm::ivec2(1280, 800), "landscape"}, {{420, 820}, "portrait"}}) {
            GetEngine().window.Resize(size);
            Frames().RunFor(1s);
            for (const auto& [look, tone] : {std::pair{Theme::Light, "light"}, {Theme::Dark, "dark"}}) {
                theme.SetTheme(look);
                Frames().RunFor(0.5s);
                Ui().SaveScreenshot(fmt::format("study/{}-{}-{}", name, shape, tone));
            }
        }
        theme.SetTheme(Theme::Light);
        Get<ILocalizationService>().SetLanguage("ru");
        Frames().RunFor(1s);
        Ui().SaveScreenshot(fmt::format("study/{}-portrait-light-ru", name));
        Get<ILocalizationService>().SetLanguage("en");
        GetEngine().window.Resize({1280, 800});
        Frames().RunFor(1s);
    }
};

WholeProgramOptions WithTestBody(const ProgramScreens& screens) {
    WholeProgramOptions options = screens.Options();
    options.testBody = true;
    options.sections = true;
    return options;
}

struct SectionBrowser : Test, BrowserProgram {
    SectionBrowser() : BrowserProgram(WithTestBody) {}
};

TEST_F(SectionBrowser, OpensAtTheThoraxsEightyFirstCutAndStepsZoomsAndCyclesAsAStudentWould) {
    OpenFromHome();
    ASSERT_EQ(TopName(), "ItemBrowserView");
    const std::vector<BrowserItem> all = Browser().Filtered();
    ASSERT_GT(all.size(), 100u);
    const auto firstThorax = std::ranges::find(all, std::string("thorax"), &BrowserItem::Category);
    ASSERT_NE(firstThorax, all.end());
    EXPECT_EQ(Browser().Index(), firstThorax - all.begin() + 80);
    EXPECT_EQ(Shown().Category, "thorax");
    EXPECT_EQ(Shown().RegionNumber, 81);
    EXPECT_THAT(LabelText(ItemBrowserView::kCounterName), HasSubstr("Thorax"));
    EXPECT_EQ(LabelText(ItemBrowserView::kPositionName), fmt::format("{} of {}", Browser().Index() + 1, all.size()));
    Frames().RunFor(1s);
    EXPECT_TRUE(HasPicture());
    EXPECT_FALSE(LabelText("browser-variant-detail").empty());
    SaveLooks("section-browser");
    // The texts of the cuts follow the language, at the same cut.
    const int shown = Browser().Index();
    Get<ILocalizationService>().SetLanguage("ru");
    Frames().RunFor(1s);
    EXPECT_EQ(Browser().Index(), shown);
    EXPECT_THAT(LabelText("browser-variant-detail"), HasSubstr("Рёбра"));
    EXPECT_EQ(LabelText("browser-variant-caption"), "Кости");
    Get<ILocalizationService>().SetLanguage("en");
    Frames().RunFor(1s);

    // By the keys and by the arrows, one cut at a time.
    const int start = Browser().Index();
    Ui().Press(Key::Down);
    EXPECT_EQ(Browser().Index(), start + 1);
    ASSERT_TRUE(Ui().Click(ItemBrowserView::kPreviousName));
    ASSERT_TRUE(Ui().Click(ItemBrowserView::kPreviousName));
    EXPECT_EQ(Browser().Index(), start - 1);
    Ui().Press(Key::Up);
    EXPECT_EQ(Browser().Index(), start - 2);
    // Up to the top of the head, and no further.
    for (int step = 0; step < start + 2; ++step)
        Ui().Press(Key::Up);
    EXPECT_EQ(Browser().Index(), 0);
    EXPECT_EQ(Shown().Category, "head_neck");
    // Down to the feet, and no further.
    for (std::size_t step = 0; step < all.size() + 2; ++step)
        Ui().Press(Key::Down);
    EXPECT_EQ(Browser().Index(), static_cast<int>(all.size()) - 1);
    EXPECT_EQ(Shown().Category, "leg_foot");
    ASSERT_TRUE(Ui().Click(ItemBrowserView::kNextName));
    EXPECT_EQ(Browser().Index(), static_cast<int>(all.size()) - 1);
    // Once it rests, the full picture of the last cut comes.
    Frames().RunFor(1s);
    EXPECT_TRUE(HasPicture());
    Ui().SaveScreenshot("study/section-browser-feet-landscape-light");

    // Zoomed in to its most, and out to its least, the picture growing and shrinking about the viewport's centre.
    const auto width = [&] {
        return std::stof(Ui().Find(ItemBrowserView::kImageName)->InlineStyle("width").value_or("0"));
    };
    const float fitted = width();
    for (const int expected : {135, 145, 155, 165, 175, 180}) {
        ASSERT_TRUE(Ui().Click(ItemBrowserView::kZoomInName));
        EXPECT_EQ(Browser().Zoom(), expected);
    }
    EXPECT_FALSE(Ui().Find(ItemBrowserView::kZoomInName)->IsEnabled());
    EXPECT_EQ(LabelText(ItemBrowserView::kZoomLabelName), "180%");
    EXPECT_NEAR(width(), fitted * 180 / 125, 1);
    Ui().SaveScreenshot("study/section-browser-zoomed-landscape-light");
    for (int step = 0; step < 8; ++step)
        if (Ui().Find(ItemBrowserView::kZoomOutName)->IsEnabled())
            ASSERT_TRUE(Ui().Click(ItemBrowserView::kZoomOutName));
    EXPECT_EQ(Browser().Zoom(), 100);
    EXPECT_NEAR(width(), fitted * 100 / 125, 1);

    // A click on the picture shows the next variant of the region's texts, round to the first.
    std::vector<std::string> captions;
    for (int click = 0; click < 4; ++click) {
        captions.push_back(LabelText("browser-variant-caption"));
        EXPECT_EQ(Browser().VariantId(), kBrowserVariants[static_cast<std::size_t>(click % 3)]);
        ASSERT_TRUE(Ui().Click(ItemBrowserView::kViewportName));
    }
    EXPECT_THAT(captions, ElementsAre("Bones", "Muscles", "Vessels and nerves", "Bones"));

    // Kept to the pelvis, at the same share of the way, and back to the whole body.
    ASSERT_TRUE(Ui().ClickText("Pelvis"));
    EXPECT_EQ(Browser().Category(), "pelvis");
    for (const BrowserItem& item : Browser().Filtered())
        EXPECT_EQ(item.Category, "pelvis");
    EXPECT_EQ(Browser().Index(), static_cast<int>(Browser().Filtered().size()) - 1);
    EXPECT_TRUE(Ui().Find("region-pelvis")->HasClass(ItemBrowserView::kSelectedCategoryClass));
    ASSERT_TRUE(Ui().ClickText("Whole body"));
    EXPECT_EQ(Browser().Filtered().size(), all.size());

    // Back, to the home screen it came from.
    ASSERT_TRUE(Ui().Click(ItemBrowserView::kBackName));
    Frames().RunFor(1s);
    EXPECT_EQ(TopName(), "HomeView");
}

// A catalogue of the test's own, in place of the packages'.
class GivenCatalog final : public Object, public IBrowserCatalogSource {
public:
    Task<BrowserCatalog> LoadCatalogAsync(CancellationToken, LoadProgressReceiver progress) override {
        if (progress)
            progress(LoadProgress(0.5f, 3 * 1048576, 6 * 1048576));
        co_return catalog;
    }
    inline static BrowserCatalog catalog;
};

std::function<WholeProgramOptions(const ProgramScreens&)> WithCatalog(BrowserCatalog catalog) {
    GivenCatalog::catalog = std::move(catalog);
    return [](const ProgramScreens& screens) {
        WholeProgramOptions options = screens.Options();
        options.install = [](Container& container) { container.Bind<GivenCatalog>().As<IBrowserCatalogSource>(); };
        return options;
    };
}

BrowserCatalog CatalogOf(int count, int firstThorax) {
    BrowserCatalog catalog{.Summary = fmt::format("{} cuts", count)};
    for (int index = 0; index < count; ++index)
        catalog.Items.push_back({.Index = index,
                                 .Category = index < firstThorax ? "head_neck" : "thorax",
                                 .Text = fmt::format("cut {}", index),
                                 .ImageRef = fmt::format("nowhere/{}.png", index),
                                 .Value = 0.125f});
    return catalog;
}

struct EmptyBrowser : Test, BrowserProgram {
    EmptyBrowser() : BrowserProgram(WithCatalog({.Summary = "The set holds no cuts with pictures."})) {}
};

TEST_F(EmptyBrowser, ShowsWhyThereIsNothingAndIgnoresEveryMove) {
    OpenFromHome();
    EXPECT_FALSE(Ui().Find(ItemBrowserView::kContentName)->IsDisplayed());
    EXPECT_EQ(LabelText(ItemBrowserView::kStatusTitleName), "No cross-sections yet");
    EXPECT_EQ(LabelText(ItemBrowserView::kStatusDetailName), "The set holds no cuts with pictures.");
    Ui().Press(Key::Down);
    EXPECT_EQ(Browser().Index(), 0);
    EXPECT_TRUE(Browser().Filtered().empty());
    Ui().SaveScreenshot("study/section-browser-empty-landscape-light");
}

struct GivenBrowser : Test, BrowserProgram {
    GivenBrowser() : BrowserProgram(WithCatalog(CatalogOf(100, 10))) {}
};

TEST_F(GivenBrowser, StartsEightyIntoTheThoraxShowsItsNumbersAndKeepsTheShareOfTheWayAcrossRegions) {
    OpenFromHome();
    EXPECT_EQ(Browser().FormatProgress(LoadProgress(0.125f, 3 * 1048576, 6 * 1048576)), "12% · 3.0 of 6.0 MB");
    EXPECT_EQ(Browser().FormatProgress(LoadProgress(0.375f, 0, 0)), "38%");
    EXPECT_EQ(Browser().Index(), 90);
    // A value of 0.125 is 12.5 %, shown whole with the half going to the even neighbour.
    EXPECT_EQ(LabelText(ItemBrowserView::kPercentName), "12%");
    EXPECT_EQ(LabelText(ItemBrowserView::kPositionName), "91 of 100");
    // No picture can be had, and the screen says nothing worse than showing none.
    Frames().RunFor(1s);
    EXPECT_FALSE(HasPicture());
    // The head and neck has 10 cuts: 90 of 99 is 0.909 of the way, 8.18 of 9, so the ninth.
    ASSERT_TRUE(Ui().ClickText("Head and neck"));
    EXPECT_EQ(Browser().Index(), 8);
    EXPECT_THAT(LabelText(ItemBrowserView::kCounterName), HasSubstr("9 / 100"));
    // A region without cuts keeps all of them, with its own chip chosen.
    ASSERT_TRUE(Ui().ClickText("Pelvis"));
    EXPECT_EQ(Browser().Filtered().size(), 100u);
    EXPECT_TRUE(Ui().Find("region-pelvis")->HasClass(ItemBrowserView::kSelectedCategoryClass));
    // Without the region's texts, one default variant and no chips.
    ASSERT_TRUE(Ui().Click(ItemBrowserView::kViewportName));
    EXPECT_EQ(Browser().VariantId(), "");
}

} // namespace
} // namespace soma
