// What the home screen opens: the composed model, or first the prompt for its saved view; a search result; the model
// tab's current model.
#include "engine/ui/scroll_view.h"
#include "tests/home/home_fixture.h"
#include "viewer/screen/viewer_entry_args.h"

namespace soma {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Checks which load the home screen requests for a click or a key press. The walkthrough is
// finished in the constructor, so each test starts with the right arm and the bones chosen, which
// make the key "bone_cartilage_arm(r)". A test seeds the saved views, the current key or the
// search table, opens the screen, acts through the driver and compares the last request and the
// state of the saved-view store.
struct HomePresenterTest : HomeFixture {
    HomePresenterTest() { FinishWalkthrough(); }

    // The texts of the result rows, as they read.
    std::vector<std::string> ResultRows() {
        // A row's element name is its result key, model and structure joined by a bar, so the
        // names show both what is listed and what a click would open.
        std::vector<std::string> rows;
        for (ui::Element* row :
             driver.Find(HomeView::kResultListName)->FindAll({.className = HomeView::kResultRowClass}))
            rows.push_back(row->Name());
        return rows;
    }
    // Falls back to default arguments so that a missing request fails the comparison instead of
    // calling back() on an empty vector.
    ContentLoadingArgs LastRequest() { return loadingRequests.empty() ? ContentLoadingArgs{} : loadingRequests.back(); }
    // The structure that the viewer is to show after the load.
    std::string Shown(const ContentLoadingArgs& request) {
        // Get gives null if the load leads to something other than the viewer's arguments, which
        // then reads as "(none)".
        const auto* entry = request.next.Get<ViewerEntryArgs>();
        return entry ? entry->focusName : "(none)";
    }
};

TEST(HomeModelKeys, SavedViewsAreKeptUnderTheRegionsOfAKey) {
    struct Case {
        std::string_view key;
        std::string_view normalized;
    };
    // Each part of a key gives its region without layers or side, in lower case; regions are
    // sorted and doubles dropped. So "muscle1_trunk+bone_arm(l)" gives trunk and arm, then
    // "arm+trunk". Parts that name no region, or are empty, add nothing.
    const Case cases[] = {
        {"bone_cartilage_arm(r)", "arm"},
        {"muscle1_trunk+bone_arm(l)", "arm+trunk"},
        {"bone_arm(l)+bone_arm(r)", "arm"},
        {" Bone_Leg(R) + + artery_head ", "head+leg"},
        {"bone_cartilage_body", "body"},
        {"skull_detail", ""},
        {"+ +", ""},
        {"", ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.key);
        EXPECT_EQ(HomePresenter::NormalizeModelKey(test.key), test.normalized);
        // Normalising must not change a normalised key, since the store normalises whatever it is
        // given, including a record's own layerSetKey such as "arm".
        EXPECT_EQ(HomePresenter::NormalizeModelKey(HomePresenter::NormalizeModelKey(test.key)), test.normalized);
    }
}

TEST_F(HomePresenterTest, OpensAModelWithoutASavedViewAtOnce) {
    OpenHome();
    // Stored after the screen is open: the record is looked up at the click, not when the screen
    // is built.
    savedViews.records["arm"] = {.modelKey = "bone_cartilage_arm(r)", .layerSetKey = "arm", .hiddenIds = {}};
    ASSERT_TRUE(driver.Click(HomeView::kOpenButtonName));
    EXPECT_FALSE(Home().IsSavedViewPromptShown()) << "a record that hides nothing is no view to restore";
    EXPECT_EQ(LastRequest().key, "bone_cartilage_arm(r)");
    EXPECT_EQ(TopScreen(), "ContentLoadingView");
}

TEST_F(HomePresenterTest, OffersTheSavedViewAndRestoresItOnRequest) {
    savedViews.records["arm"] = {
        .modelKey = "BONE_cartilage_arm(r)", .layerSetKey = "arm", .hiddenIds = {"Humerus (r)"}};
    OpenHome();
    ASSERT_TRUE(driver.Click(HomeView::kOpenButtonName));
    Settle();
    EXPECT_TRUE(Home().IsSavedViewPromptShown()) << "the key differs in its case only";
    // No load may start until the user has answered the prompt.
    EXPECT_THAT(loadingRequests, IsEmpty());
    driver.SaveScreenshot("home-saved-view-wide-light");

    ASSERT_TRUE(driver.Click("saved-view-restore"));
    // The choice travels as the pending record, which has to be set by the time the load is
    // requested.
    ASSERT_TRUE(savedViews.pending);
    EXPECT_THAT(savedViews.pending->hiddenIds, ElementsAre("Humerus (r)"));
    EXPECT_EQ(LastRequest().key, "BONE_cartilage_arm(r)") << "the record's own key";
    EXPECT_FALSE(Presenter().PendingSavedView());
    // Restoring keeps the stored record, so it can be offered again another time.
    EXPECT_THAT(savedViews.deleted, IsEmpty());
}

TEST_F(HomePresenterTest, DiscardingTheSavedViewForgetsItAndOpensTheModel) {
    struct Case {
        std::string_view name;
        std::string layerSetKey;
        std::string deleted;
    };
    // With an empty layerSetKey the key to delete has to come from the model key:
    // "bone_cartilage_arm(r)" becomes "arm".
    for (const Case& test : {Case{"under its own key", "arm", "arm"}, Case{"without one", "", "arm"}}) {
        SCOPED_TRACE(test.name);
        savedViews.deleted.clear();
        // The case before deleted this record, so each case stores its own.
        savedViews.records["arm"] = {
            .modelKey = "bone_cartilage_arm(r)", .layerSetKey = test.layerSetKey, .hiddenIds = {"Radius (r)"}};
        OpenHome(); // Opened as the root again: the screens of the last case are closed.
        ASSERT_TRUE(driver.Click(HomeView::kOpenButtonName));
        Settle();
        ASSERT_TRUE(driver.Click("saved-view-discard"));
        EXPECT_THAT(savedViews.deleted, ElementsAre(test.deleted));
        EXPECT_FALSE(savedViews.pending);
        EXPECT_EQ(LastRequest().key, "bone_cartilage_arm(r)");
    }
    EXPECT_TRUE(savedViews.records.empty());
}

TEST_F(HomePresenterTest, ASavedViewOfAnotherModelIsNotOffered) {
    // Kept for the arm, but for other layers: the record's key is compared with the key as chosen.
    savedViews.records["arm"] = {.modelKey = "muscle1_arm(r)", .layerSetKey = "arm", .hiddenIds = {"Humerus (r)"}};
    OpenHome();
    ASSERT_TRUE(driver.Click(HomeView::kOpenButtonName));
    EXPECT_FALSE(Home().IsSavedViewPromptShown());
    EXPECT_EQ(LastRequest().key, "bone_cartilage_arm(r)");
}

TEST_F(HomePresenterTest, TheModelTabOpensTheModelOnScreenElseTheLastOne) {
    OpenHome();
    ASSERT_TRUE(driver.Click("tab-atlas"));
    EXPECT_EQ(LastRequest().key, "bone_cartilage_arm(r)") << "the one the choices make";
    // With a key set, the tab must follow it and not the choices, which still make the arm's key.
    currentKey.SetKey("nerve_head");
    OpenHome();
    ASSERT_TRUE(driver.Click("tab-atlas"));
    EXPECT_EQ(LastRequest().key, "nerve_head");
}

TEST_F(HomePresenterTest, TypingSearchesAndAResultOpensItsModelForTheStructure) {
    OpenHome({400, 800});
    ASSERT_TRUE(driver.Type(HomeView::kSearchFieldName, "femur"));
    Settle();
    // The right femur is in the body's four names and in the leg's one, and the smaller model
    // wins. The left one is in the body only. Rows follow the order of the models in the table, so
    // the body comes first.
    EXPECT_THAT(ResultRows(), ElementsAre("bone_body|Femur (l)", "bone_leg(r)|Femur (r)"));
    EXPECT_FALSE(driver.Find("home-scroll")->IsDisplayed()) << "the results take the composer's place";
    driver.SaveScreenshot("home-search-narrow-light");
    std::vector<std::string> subtitles;
    for (ui::Element* label : driver.Find(HomeView::kResultListName)->FindAll({.className = "search-row-subtitle"}))
        subtitles.push_back(static_cast<ui::Label*>(label)->Text());
    EXPECT_THAT(subtitles, ElementsAre("Bones · Whole body", "Bones · Right leg")) << "what each row opens";

    ASSERT_TRUE(driver.Click("bone_leg(r)|Femur (r)"));
    const ContentLoadingArgs request = LastRequest();
    EXPECT_EQ(request.key, "bone_leg(r)");
    EXPECT_EQ(Shown(request), "Femur (r)") << "the structure goes with the load";
    EXPECT_TRUE(request.resetViewAfterLoad);
    EXPECT_FALSE(request.returnAfterLoad);
    // The open button is not pressed in this test, so the stored key must still be the one of the
    // default choices.
    EXPECT_EQ(StartContentKeyStore(preferences).GetStartContentKey(), "bone_cartilage_arm(r)")
        << "a search result does not change the model of the next start";

    // The arrows walk the rows, and Enter on one opens it.
    OpenHome({400, 800});
    ASSERT_TRUE(driver.Type(HomeView::kSearchFieldName, "femur"));
    // The first Down goes from the field to the first row, the second to the next; two Ups lead
    // back over the first row into the field.
    driver.Press(Key::Down);
    driver.Press(Key::Down);
    EXPECT_TRUE(driver.Find("bone_leg(r)|Femur (r)")->HasFocus());
    driver.Press(Key::Up);
    driver.Press(Key::Up);
    EXPECT_TRUE(driver.Find(HomeView::kSearchFieldName)->HasFocus());
    driver.Press(Key::Down);
    driver.Press(Key::Enter);
    EXPECT_EQ(Shown(LastRequest()), "Femur (l)");

    // Enter in the field takes the first row.
    OpenHome({400, 800});
    ASSERT_TRUE(driver.Type(HomeView::kSearchFieldName, "femur"));
    driver.Press(Key::Enter);
    EXPECT_EQ(Shown(LastRequest()), "Femur (l)");
}

TEST_F(HomePresenterTest, ALongResultListStaysAboveTheTabsAndScrolls) {
    std::string names;
    for (int index = 0; index < 80; ++index)
        names += fmt::format("{}\"Os {}\"", index == 0 ? "" : ", ", index);
    // Replaces the fixture's table, which works because the screen has not been opened yet.
    // Doubled braces are literal ones for the formatter.
    Write("tables/search_models.json", fmt::format(R"({{"entries": [{{"key": "bone_body", "ids": [{}]}}]}})", names));
    OpenHome({400, 800});
    ASSERT_TRUE(driver.Type(HomeView::kSearchFieldName, "os"));
    Settle();
    EXPECT_EQ(ResultRows().size(), 80u);
    auto* list = static_cast<ui::ScrollView*>(driver.Find(HomeView::kResultListName));
    // World y grows downwards, so the list's lower edge must not pass the upper edge of the tabs.
    EXPECT_LE(list->WorldBound().Max().y, driver.Find("tab-home")->WorldBound().y);
    ASSERT_TRUE(driver.Wheel(HomeView::kResultListName, {0, -3}));
    Settle();
    EXPECT_GT(list->ScrollOffset().y, 0);
}

TEST_F(HomePresenterTest, RussianRowsShowTheSideAndEscapeWhatTheyShow) {
    OpenHome({1280, 800}, "ru");
    ASSERT_TRUE(driver.Type(HomeView::kSearchFieldName, "бедр"));
    Settle();
    // Both femurs have the same Russian name and come in the order of the term list, right before
    // left, unlike the Latin search, where the body's row leads.
    EXPECT_THAT(ResultRows(), ElementsAre("bone_leg(r)|Femur (r)", "bone_body|Femur (l)"));
    driver.SaveScreenshot("home-search-wide-ru-light");

    driver.Press(Key::Escape);
    Settle();
    EXPECT_THAT(ResultRows(), IsEmpty());
    ASSERT_TRUE(driver.Type(HomeView::kSearchFieldName, "<obl"));
    Settle();
    const auto* row = driver.Find(HomeView::kResultListName)->FindFirst({.className = "search-row-text"});
    ASSERT_TRUE(row);
    // The match is marked first and each piece escaped by itself: "<obl" becomes "&lt;obl" inside
    // the tags. Unescaped, the label would take the name's own brackets for markup.
    EXPECT_EQ(static_cast<const ui::Label*>(row)->Text(), "Musculus <b>&lt;obl</b>iquus&gt; externus");
}

TEST_F(HomePresenterTest, BlankTextSearchesNothingAndEmptyingTheFieldBringsTheComposerBack) {
    OpenHome({400, 800});
    ASSERT_TRUE(driver.Type(HomeView::kSearchFieldName, "  "));
    Settle();
    EXPECT_FALSE(driver.Find(HomeView::kResultListName)->IsDisplayed());
    EXPECT_TRUE(driver.Find("home-scroll")->IsDisplayed());

    ASSERT_TRUE(driver.Type(HomeView::kSearchFieldName, "zzz"));
    Settle();
    // A search without matches still shows the list, empty, in the composer's place, whereas blank
    // text counts as no search.
    EXPECT_TRUE(driver.Find(HomeView::kResultListName)->IsDisplayed());
    EXPECT_THAT(ResultRows(), IsEmpty());
    ASSERT_TRUE(driver.Click("search-clear"));
    Settle();
    EXPECT_FALSE(driver.Find(HomeView::kResultListName)->IsDisplayed());
    EXPECT_TRUE(driver.Find("home-scroll")->IsDisplayed());
}

} // namespace
} // namespace soma
