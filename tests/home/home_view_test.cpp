// The home screen as a user works it: the walkthrough of a first start, the composer and its stored choices, the hint
// under a refused open, and the screen's look in every shape, theme and language.
#include "engine/io/image.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "services/settings/start_content_key.h"
#include "tests/home/home_fixture.h"

namespace soma {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Works the home screen by clicks and reads back its choices, walkthrough step, texts and load
// requests. A click on a region or card toggles it, starting from the right arm and the bones, so
// the order of clicks decides each expected result. Choices pass from one opening to the next
// through the run state and the preferences, and stored ones count only once the walkthrough is
// done. Tests about anything but the walkthrough therefore call FinishWalkthrough before OpenHome.
constexpr glm::ivec2 kWide{1280, 800};
constexpr glm::ivec2 kNarrow{400, 800};

struct HomeViewTest : HomeFixture {
    bool Selected(std::string_view name) { return driver.Find(name)->HasClass(HomeView::kSelectedClass); }
    bool Enabled(std::string_view name) { return driver.Find(name)->IsEnabled(); }
    // Empty until something has been opened.
    std::string OpenedKey() { return loadingRequests.empty() ? "" : loadingRequests.back().key; }
};

TEST_F(HomeViewTest, TheWalkthroughLeadsANewUserToTheModelTheyChose) {
    // Nothing has marked the walkthrough as done in this test's preferences, so it starts by
    // itself.
    HomeView& home = OpenHome(kWide);
    ASSERT_TRUE(home.IsWalkthroughActive());
    EXPECT_TRUE(driver.Find("walkthrough-spotlight")->IsDisplayed());
    driver.SaveScreenshot("home-walkthrough-1-wide-light");
    // The right arm is chosen already, but the step wants a choice of the user's own.
    EXPECT_TRUE(Selected("region-rightArm"));
    EXPECT_FALSE(Enabled("walkthrough-next"));
    const ui::Element* card = driver.Find("card-muscles");
    // ElementAt gives what a click at that point would hit: the shade's lower band, not the card
    // beneath it.
    EXPECT_EQ(ui.ElementAt(card->WorldBound().Center())->Name(), "walkthrough-mask-bottom")
        << "the shade keeps what this step is not about out of reach";

    // Adds the trunk to the right arm that was already chosen, so both end up in the key below.
    ASSERT_TRUE(driver.Click("region-trunk"));
    ASSERT_TRUE(driver.Click("walkthrough-next"));
    Settle();
    EXPECT_EQ(home.WalkthroughStep(), 1);
    driver.SaveScreenshot("home-walkthrough-2-wide-light");
    // Each step asks for its own choice: the region clicked before does not count here, nor do the
    // bones chosen by default.
    EXPECT_FALSE(Enabled("walkthrough-next"));
    ASSERT_TRUE(driver.Click("card-muscles"));
    ASSERT_TRUE(driver.Click("walkthrough-next"));
    Settle();
    EXPECT_EQ(home.WalkthroughStep(), 2);
    EXPECT_FALSE(driver.Find("walkthrough-skip")->IsDisplayed()) << "the last step's Finish is its only way out";
    driver.SaveScreenshot("home-walkthrough-3-wide-light");

    // The open button itself ends the walkthrough and opens the model.
    ASSERT_TRUE(driver.Click(HomeView::kOpenButtonName));
    EXPECT_FALSE(home.IsWalkthroughActive());
    EXPECT_EQ(preferences.GetInt(HomeView::kWalkthroughDonePreference), 1);
    ASSERT_EQ(loadingRequests.size(), 1u);
    // One part for each region, joined by a plus, and each part lists the layers of every chosen
    // card: bones give "bone_cartilage", muscles "muscle1_muscle2_muscle3".
    EXPECT_EQ(OpenedKey(),
              "bone_cartilage_muscle1_muscle2_muscle3_arm(r)+bone_cartilage_muscle1_muscle2_muscle3_trunk");
    EXPECT_TRUE(loadingRequests.back().resetViewAfterLoad);
    EXPECT_EQ(StartContentKeyStore(preferences).GetStartContentKey(), OpenedKey()) << "remembered for the next start";
}

TEST_F(HomeViewTest, TheShadeTilesTheWindowAroundTheSpotlightAtEveryStep) {
    for (const glm::ivec2 size : {kWide, kNarrow}) {
        SCOPED_TRACE(size.x);
        // A new start of the program each time.
        runState = {};
        HomeView& home = OpenHome(size);
        // One click for each step; the empty one stands for the last step, which is measured but
        // not left.
        for (const std::string_view click : {"region-head", "card-joints", ""}) {
            SCOPED_TRACE(home.WalkthroughStep());
            const Rect overlay = driver.Find("walkthrough")->WorldBound();
            const Rect spotlight = driver.Find("walkthrough-spotlight")->WorldBound();
            // The shown bands and the spotlight together must have the overlay's area. With a
            // spotlight of 200 by 100 in an overlay of 1280 by 800, the bands have to shade
            // 1,024,000 - 20,000 = 1,004,000. One unit is allowed for rounding. A hidden band adds
            // nothing.
            float shaded = 0;
            for (const std::string_view band :
                 {"walkthrough-mask-top", "walkthrough-mask-left", "walkthrough-mask-right", "walkthrough-mask-bottom"})
                if (const ui::Element* element = driver.Find(band); element->IsDisplayed())
                    shaded += element->WorldBound().width * element->WorldBound().height;
            EXPECT_NEAR(shaded + spotlight.width * spotlight.height, overlay.width * overlay.height, 1.0f);
            // The bubble lies beside the spotlight, not over it.
            const Rect bubble = driver.Find("walkthrough-bubble")->WorldBound();
            // The bubble has to start at or below the spotlight's lower edge, or end at or above
            // its upper one.
            EXPECT_TRUE(bubble.y >= spotlight.y + spotlight.height || bubble.y + bubble.height <= spotlight.y);
            const Rect hand = driver.Find("walkthrough-hand")->WorldBound();
            EXPECT_TRUE(overlay.Contains(hand.Min()) && hand.Max().x <= overlay.Max().x);
            if (click.empty())
                break;
            // In the second round this still adds the head rather than removing it, because the
            // cleared run state brings back the default choice.
            ASSERT_TRUE(driver.Click(click));
            ASSERT_TRUE(driver.Click("walkthrough-next"));
            Settle();
        }
        EXPECT_EQ(home.WalkthroughStep(), 2);
    }
}

TEST_F(HomeViewTest, AScreenBuiltAgainForAnotherShapeGoesOnWhereTheUserWas) {
    OpenHome(kWide);
    ASSERT_TRUE(driver.Click("region-trunk"));
    ASSERT_TRUE(driver.Click("walkthrough-next"));
    Settle();
    ASSERT_TRUE(driver.Click("card-muscles"));

    // The run state is left alone here, so the new view has to pick up the step and the choices
    // from the old one.
    HomeView& rebuilt = OpenHome(kNarrow);
    EXPECT_TRUE(rebuilt.IsWalkthroughActive());
    EXPECT_EQ(rebuilt.WalkthroughStep(), 1);
    // The click on the muscles card was made in the old view; if it were forgotten, Next would be
    // disabled although the card shows as chosen.
    EXPECT_TRUE(rebuilt.CanAdvanceWalkthrough());
    EXPECT_THAT(rebuilt.SelectedRegions(), ElementsAre("rightArm", "trunk"));
    EXPECT_THAT(rebuilt.SelectedCards(), ElementsAre("bones", "muscles"));
    driver.SaveScreenshot("home-walkthrough-2-narrow-light");
}

TEST_F(HomeViewTest, SkippingEndsTheWalkthroughForGood) {
    OpenHome(kNarrow);
    driver.SaveScreenshot("home-walkthrough-1-narrow-light");
    ASSERT_TRUE(driver.Click("walkthrough-skip"));
    EXPECT_FALSE(driver.Find("walkthrough")->IsDisplayed());
    // A skip has to hold for a screen built afterwards, not only for the one it was made on.
    EXPECT_FALSE(OpenHome(kNarrow).IsWalkthroughActive());
}

TEST_F(HomeViewTest, TheChoicesSurviveARestartOnceTheWalkthroughIsDone) {
    FinishWalkthrough();
    OpenHome();
    // Turns the default right arm off, as the click on the bones card does for the bones; what
    // remains is only what the test chose.
    ASSERT_TRUE(driver.Click("region-rightArm"));
    ASSERT_TRUE(driver.Click("region-leftLeg"));
    ASSERT_TRUE(driver.Click("region-head"));
    ASSERT_TRUE(driver.Click("card-bones"));
    ASSERT_TRUE(driver.Click("card-veins"));
    ASSERT_TRUE(driver.Click("card-arteries"));

    HomeView& again = OpenHome();
    // Regions keep the order in which they were clicked.
    EXPECT_THAT(again.SelectedRegions(), ElementsAre("leftLeg", "head"));
    EXPECT_THAT(again.SelectedCards(), ElementsAre("arteries", "veins")) << "in the order of the cards";
    // The parts follow the order of the clicks and the layers the order of the cards: the leg
    // comes before the head, but arteries before veins although veins were clicked first.
    EXPECT_EQ(again.BuildModelKey(), "artery_vein_leg(l)+artery_vein_head");
    // The summary has a fixed order of its own, head before leg, whatever was clicked first.
    EXPECT_EQ(static_cast<ui::Label*>(driver.Find("region-summary"))->Text(), "Head and neck · Left leg");
}

TEST_F(HomeViewTest, TheSummaryNamesExactlyTheRegionsChosen) {
    FinishWalkthrough();
    struct Case {
        std::vector<std::string_view> clicks;
        std::string_view english;
        std::string_view russian;
    };
    // From the right arm alone, as a first start chooses it; each case clicks on from the one before.
    const Case cases[] = {
        {{}, "Right arm", "Правая рука"},
        {{"region-leftArm"}, "Arms", "Руки"},
        {{"region-rightArm"}, "Left arm", "Левая рука"},
        {{"region-leftArm", "region-head"}, "Head and neck", "Голова и шея"},
        {{"region-leftLeg", "region-trunk"},
         "Head and neck · Trunk · Left leg",
         "Голова и шея · Туловище · Левая нога"},
        {{"region-head", "region-trunk", "region-leftLeg"}, "None chosen", "Не выбраны"},
    };
    OpenHome(kWide);
    const auto summary = [&] { return static_cast<ui::Label*>(driver.Find("region-summary"))->Text(); };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.english);
        for (const std::string_view click : test.clicks)
            ASSERT_TRUE(driver.Click(click));
        EXPECT_EQ(summary(), test.english);
        localization.SetLanguage("ru");
        Settle();
        EXPECT_EQ(summary(), test.russian);
        // Back to English, since the next case begins with the English text.
        localization.SetLanguage("en");
        Settle();
    }
    driver.SaveScreenshot("home-summary-none-wide-light");
}

TEST_F(HomeViewTest, StoredChoicesCountOnlyAfterTheWalkthroughAndTheOldDefaultMovesOnce) {
    struct Case {
        std::string_view name;
        bool walkthroughDone;
        bool migrated;
        std::string_view regions;
        std::string_view preferred;
        std::vector<std::string> shown;
    };
    // Only a left arm standing alone, with the flag unset and no preferred region, is moved. In
    // "leftArm,,trunk" the left arm stays because it is not alone, and the empty entry between the
    // commas is dropped.
    const Case cases[] = {
        {"a first start ignores what is stored", false, false, "head,trunk", "head", {"rightArm"}},
        {"the old default moves to the right arm", true, false, "leftArm", "", {"rightArm"}},
        {"a left arm chosen by the user stays", true, true, "leftArm", "leftArm", {"leftArm"}},
        {"another choice is kept as it is", true, false, "leftArm,,trunk", "trunk", {"leftArm", "trunk"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // All the stored values are written anew for each case, because opening the screen can
        // change them.
        preferences.SetInt(HomeView::kWalkthroughDonePreference, test.walkthroughDone ? 1 : 0);
        preferences.SetInt(HomeView::kRegionsMigratedPreference, test.migrated ? 1 : 0);
        preferences.SetString(kSelectionListPreference, test.regions);
        preferences.SetString(kPreferredSelectionPreference, test.preferred);
        preferences.SetString(kInterestListPreference, "joints");
        HomeView& home = OpenHome();
        EXPECT_EQ(home.SelectedRegions(), test.shown);
        // The stored card follows the same rule as the regions: "joints" counts only after the
        // walkthrough, before it the default bones are shown.
        EXPECT_THAT(home.SelectedCards(), ElementsAre(test.walkthroughDone ? "joints" : "bones"));
        // True for the second case only, the one whose stored region is replaced.
        if (test.walkthroughDone && !test.migrated && test.regions == "leftArm")
            EXPECT_EQ(preferences.GetString(kSelectionListPreference), "rightArm") << "written back";
    }
    // And once moved, a left arm chosen afterwards is the user's choice.
    preferences.SetString(kSelectionListPreference, "leftArm");
    // The flag is not written here, unlike in the cases: it stays as the last opening left it.
    preferences.SetString(kPreferredSelectionPreference, "leftArm");
    EXPECT_THAT(OpenHome().SelectedRegions(), ElementsAre("leftArm"));
}

TEST_F(HomeViewTest, OpeningWithoutABodySystemShowsAHintInstead) {
    FinishWalkthrough();
    HomeView& home = OpenHome(kNarrow);
    // Turns off the one card chosen by default, so there is a region but no layer to open.
    ASSERT_TRUE(driver.Click("card-bones"));
    ASSERT_TRUE(driver.Click(HomeView::kOpenButtonName));
    Settle(20);
    EXPECT_TRUE(home.IsChooseLayerHintShown());
    EXPECT_THAT(loadingRequests, IsEmpty());
    driver.SaveScreenshot("home-hint-narrow-light");

    // Shown again, it stays for its whole time from then.
    driver.Frames(300);
    // The second click comes while the hint may still be up and has to start its time again. The
    // check after 300 more frames is 620 frames after the first click, but only 300 after the
    // second.
    ASSERT_TRUE(driver.Click(HomeView::kOpenButtonName));
    driver.Frames(300);
    EXPECT_TRUE(home.IsChooseLayerHintShown());
    // Now 700 frames have passed since the second click, and the hint has to be gone.
    driver.Frames(400);
    EXPECT_FALSE(home.IsChooseLayerHintShown());

    // A card chosen takes it away at once.
    ASSERT_TRUE(driver.Click(HomeView::kOpenButtonName));
    // No frames are run between this click and the check, so the hint must go with the click
    // itself and not with its timer.
    ASSERT_TRUE(driver.Click("card-joints"));
    EXPECT_FALSE(home.IsChooseLayerHintShown());
}

TEST_F(HomeViewTest, TheLayersWithoutContentCannotBeChosen) {
    FinishWalkthrough();
    HomeView& home = OpenHome();
    for (const std::string_view card : {"card-skin", "card-lymph", "card-fascia"}) {
        SCOPED_TRACE(card);
        EXPECT_FALSE(Enabled(card));
    }
    // The default choice is untouched by the disabled cards.
    EXPECT_THAT(home.SelectedCards(), ElementsAre("bones"));
}

TEST_F(HomeViewTest, APictureOfTheBodyTakesThePlaceOfItsGlyphWhereTheContentHasOne) {
    FinishWalkthrough();
    // Pictures are found by name, "card_bones" for the element "card-bones", and have to be
    // written before the screen is opened. The sizes and colours are arbitrary; only their
    // presence is checked.
    Write("pictures/home/card_bones.png", EncodePng(Image(8, 8, {200, 190, 170, 255})));
    Write("pictures/home/region_trunk.png", EncodePng(Image(5, 7, {0, 107, 255, 255})));
    HomeView& home = OpenHome(kWide);
    // Searches inside the holder, as every card and region has a glyph of the same class.
    const auto glyphShown = [&](std::string_view holder, std::string_view glyphClass) {
        ui::Element* glyph = home.Root().Find(holder)->FindFirst({.className = glyphClass});
        return glyph->IsDisplayed() && glyph->Style().display != ui::Display::None;
    };
    const auto pictureShown = [&](std::string_view holder) {
        ui::Element* picture = home.Root().Find(holder)->FindFirst({.className = "home-picture"});
        // The picture element exists without a picture too, so being laid out with some width is
        // part of counting as shown.
        return picture->IsDisplayed() && picture->LayoutRect().width > 0;
    };
    EXPECT_TRUE(pictureShown("card-bones"));
    EXPECT_FALSE(glyphShown("card-bones", "layer-card-glyph"));
    EXPECT_TRUE(pictureShown("region-trunk"));
    EXPECT_FALSE(glyphShown("region-trunk", "region-glyph"));
    // Without a picture the glyph stays.
    EXPECT_FALSE(pictureShown("card-joints"));
    EXPECT_TRUE(glyphShown("card-joints", "layer-card-glyph"));
    EXPECT_TRUE(glyphShown("region-head", "region-glyph"));
}

TEST_F(HomeViewTest, TheTextsFollowAChangeOfLanguageWhileShown) {
    // The walkthrough is left unfinished on purpose: its title and counter are among the texts
    // that must change.
    HomeView& home = OpenHome(kWide);
    ASSERT_TRUE(driver.Click("region-head"));
    localization.SetLanguage("ru");
    Settle();
    const auto text = [&](std::string_view name) { return static_cast<ui::Label*>(driver.Find(name))->Text(); };
    EXPECT_EQ(text("walkthrough-title"), "Выберите область");
    EXPECT_EQ(text("walkthrough-counter"), "Шаг 1 из 3");
    // The head was clicked after the right arm was chosen by default, yet it is named first, in
    // Russian as in English.
    EXPECT_EQ(text("region-summary"), "Голова и шея · Правая рука");
    EXPECT_TRUE(home.IsWalkthroughActive());
    bool titleShown = false;
    // Looks through all labels for the title's text, so the check does not depend on an element
    // name.
    for (ui::Label* label : home.Root().FindAll<ui::Label>())
        titleShown = titleShown || label->Text() == "Соберите свою модель";
    EXPECT_TRUE(titleShown);
}

TEST_F(HomeViewTest, EveryTextFitsInEveryShapeThemeAndLanguage) {
    FinishWalkthrough();
    struct Shape {
        std::string_view name;
        glm::ivec2 size;
    };
    // Four shapes, five languages and two themes make 40 openings within one test, on the same
    // started container. Screenshots are kept for English and Russian alone, 16 in all.
    for (const Shape shape :
         {Shape{"wide", kWide}, Shape{"narrow", kNarrow}, Shape{"square", {900, 900}}, Shape{"smallest", {360, 640}}})
        for (const std::string_view language : {"en", "ru", "de", "es", "tr"})
            for (const Theme theme : {Theme::Light, Theme::Dark}) {
                // Gives names such as "home-narrow-ru-dark", used both for the trace of a failure
                // and for the picture.
                const std::string name =
                    fmt::format("home-{}-{}-{}", shape.name, language, theme == Theme::Dark ? "dark" : "light");
                SCOPED_TRACE(name);
                OpenHome(shape.size, language, theme);
                EXPECT_THAT(CutLabels(), IsEmpty());
                // A text that begins with "home." is taken for a text key shown in place of its
                // translation.
                for (ui::Label* label : Home().Root().FindAll<ui::Label>())
                    EXPECT_FALSE(label->Text().starts_with("home.")) << "untranslated: " << label->Text();
                if (language == "en" || language == "ru")
                    driver.SaveScreenshot(name);
            }
}

} // namespace
} // namespace soma
