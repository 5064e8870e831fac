// Opening, covering, going back and rebuilding screens, and the route that the launch reopens.
#include "tests/ui/screens_fixture.h"

namespace soma {
namespace {

using namespace testing;

using Navigating = ScreensFixture;

TEST_F(Navigating, OpeningCoversTheTopScreenWhichShowsAgainOnBack) {
    Navigation().Open<FirstView>();
    Navigation().Open<SecondView>(PageArgs{.page = 2});
    Settle();
    EXPECT_THAT(Stack(), ElementsAre("FirstView", "SecondView"));
    // The covered screen is told that it is left before the new one is told that it is entered.
    EXPECT_THAT(journal, ElementsAre("FirstView to 0", "FirstView from", "SecondView to 2"));
    EXPECT_FALSE(Navigation().At(0).View().IsActive()) << "a covered screen is hidden after its fade";
    EXPECT_EQ(Navigation().At(1).View().GetDocument().Opacity(), 1);
    EXPECT_EQ(Navigation().At(0).View().GetDocument().Path(), "ui/test/first.xml");

    journal.clear();
    ASSERT_TRUE(Navigation().CanGoBack());
    Navigation().GoBack();
    // Nothing settles before this check: GoBack closes and disposes the top screen and re-enters
    // the one below within the call.
    EXPECT_THAT(journal, ElementsAre("SecondView from", "SecondView disposed", "FirstView to 0"));
    EXPECT_THAT(Stack(), ElementsAre("FirstView"));
    EXPECT_FALSE(Navigation().CanGoBack());
}

TEST_F(Navigating, BackPassesOverTheContentLoadingScreen) {
    Navigation().Open<HomeView>();
    Navigation().Open<ContentLoadingView>(ContentLoadingArgs{.key = "bone"});
    Navigation().Open<FirstView>();
    EXPECT_TRUE(Navigation().CanGoBack());
    journal.clear();
    // One step back closes two screens. Each is left and disposed before the next is touched, and
    // only the screen that stays is entered.
    Navigation().GoBack();
    EXPECT_THAT(Stack(), ElementsAre("HomeView"));
    EXPECT_THAT(journal, ElementsAre("FirstView from", "FirstView disposed", "ContentLoadingView from",
                                     "ContentLoadingView disposed", "HomeView to 0"));

    // With only the content-loading screen below, there is nowhere to go back to.
    Navigation().OpenAsRoot<ContentLoadingView>();
    Navigation().Open<FirstView>();
    EXPECT_FALSE(Navigation().CanGoBack());
    // GoBack does not stop where CanGoBack says false: it closes both screens, leaves the stack
    // empty and logs a warning. Callers that need a screen to remain have to ask first, or use
    // GoBackOrHome.
    Navigation().GoBack();
    EXPECT_THAT(Stack(), IsEmpty());
    EXPECT_THAT(warnings, Contains(HasSubstr("no screen to return to")));
}

TEST_F(Navigating, ThePresentersBackControlOpensHomeWhenThereIsNothingToGoBackTo) {
    Navigation().Open<FirstView>();
    // Home replaces the screen here instead of covering it, so the presenter that made the call is
    // no longer on the stack. That is why the next call fetches Top() anew.
    Navigation().Top()->Presenter().GoBackOrHome();
    EXPECT_THAT(Stack(), ElementsAre("HomeView"));
    Navigation().Open<SecondView>();
    Navigation().Top()->Presenter().GoBackOrHome();
    EXPECT_THAT(Stack(), ElementsAre("HomeView"));
}

TEST_F(Navigating, BackClosesAnOpenPopupFirst) {
    Navigation().Open<FirstView>();
    Navigation().Open<SecondView>();
    Popups().ShowOfflinePopup();
    // The open popup uses up this step, and the stack stays as it is until the next one.
    Navigation().GoBack();
    EXPECT_THAT(Stack(), ElementsAre("FirstView", "SecondView"));
    EXPECT_FALSE(Popups().IsMessageOpen());
    Navigation().GoBack();
    EXPECT_THAT(Stack(), ElementsAre("FirstView"));
}

TEST_F(Navigating, WhatCannotBeOpenedIsLoggedAndChangesNothing) {
    // Only declared and never defined: opening it compiles, as a screen is looked up by its type,
    // and fails at run time.
    class LaterView;
    Navigation().Open<FirstView>();
    Navigation().Open<RandomEntryWidget>();
    Navigation().Open<LaterView>();
    // The lookup has to come before the closing, or a failed OpenAsRoot would leave the stack
    // empty.
    Navigation().OpenAsRoot<LaterView>();
    Navigation().OpenByName("Reserved");
    // A name of blanks counts as no name and gets its own message, unlike an unknown name, which
    // is quoted.
    Navigation().OpenByName(" ");
    EXPECT_THAT(Stack(), ElementsAre("FirstView"));
    EXPECT_THAT(errors, ElementsAre(HasSubstr("RandomEntryWidget"), HasSubstr("LaterView"), HasSubstr("LaterView"),
                                    HasSubstr("Reserved"), HasSubstr("without a name")));
    Navigation().OpenByName("SecondView");
    EXPECT_THAT(Stack(), ElementsAre("FirstView", "SecondView"));
}

TEST_F(Navigating, OpeningAsRootClosesEveryScreenBottomFirst) {
    Navigation().Open<FirstView>();
    Navigation().Open<SecondView>();
    journal.clear();
    Navigation().OpenAsRoot<HomeView>();
    // FirstView was already left when SecondView covered it, and is left again as it closes. A
    // screen's handling of being left must therefore bear a second call.
    EXPECT_THAT(journal, ElementsAre("FirstView from", "FirstView disposed", "SecondView from", "SecondView disposed",
                                     "HomeView to 0"));
    EXPECT_THAT(Stack(), ElementsAre("HomeView"));
}

TEST_F(Navigating, ANewWindowShapeRebuildsTheTopScreenAndACoveredOneWhenItComesBack) {
    window.size = {800, 1200};
    Navigation().Open<FirstView>(PageArgs{.page = 7});
    Navigation().Open<SecondView>();
    EXPECT_TRUE(Navigation().At(0).View().Root().HasClass(kPortraitClass));

    window.size = {1280, 800};
    // The new shape is noticed on a frame, and only the top screen is rebuilt then.
    Frame();
    EXPECT_EQ(Navigation().Top()->Layout(), ScreenLayout::Landscape);
    EXPECT_TRUE(Navigation().Top()->View().Root().HasClass(kLandscapeClass));
    EXPECT_EQ(Navigation().At(0).Layout(), ScreenLayout::Portrait) << "covered screens wait";

    journal.clear();
    // The screen below was built for portrait, so this step rebuilds it before showing it; no
    // further frame is needed.
    Navigation().GoBack();
    EXPECT_EQ(Navigation().Top()->Layout(), ScreenLayout::Landscape);
    EXPECT_EQ(Navigation().Top()->View().GetDocument().Path(), "ui/landscape/test/first.xml");
    EXPECT_THAT(journal, Contains("FirstView to 7")) << "the rebuilt screen gets the same record";

    // A screen without a landscape document is built from its portrait one.
    Navigation().Open<SecondView>();
    EXPECT_EQ(Navigation().Top()->View().GetDocument().Path(), "ui/test/second.xml");
    // The layout tells the window shape that the screen was built for, not which document was
    // found for it.
    EXPECT_EQ(Navigation().Top()->Layout(), ScreenLayout::Landscape);
}

TEST_F(Navigating, RemembersTheRouteOfScreensInTheRouteTableOnly) {
    Navigation().Open<LibraryView>(LibraryArgs{.key = "muscle"});
    EXPECT_EQ(settings.Values().lastRoute, kLibraryRoute);
    EXPECT_EQ(settings.Values().lastRouteArgument, "muscle");
    const int saves = settings.saves;

    // Opened without a record, the screen keeps the argument stored before, so "muscle" stays and
    // there is nothing to save.
    Navigation().Open<LibraryView>();
    EXPECT_EQ(settings.Values().lastRouteArgument, "muscle");
    // FirstView is not in the route table, so the route stays with the library although another
    // screen is on top.
    Navigation().Open<FirstView>();
    EXPECT_EQ(settings.Values().lastRoute, kLibraryRoute);
    EXPECT_EQ(settings.saves, saves) << "nothing changed, so nothing is saved";

    Navigation().Open<HomeView>();
    EXPECT_EQ(settings.Values().lastRoute, kHomeRoute);
    EXPECT_EQ(settings.saves, saves + 1);
}

// A record of the wrong type is a caller's fault: it is never read by a guess, and the screen opens as if given none.
TEST_F(Navigating, ARecordOfAnotherScreenIsLoggedAndTheScreenOpensWithItsDefaults) {
    Navigation().Open<FirstView>(LibraryArgs{.key = "muscle"});
    Navigation().Open<LibraryView>(PageArgs{.page = 3});
    // The rejected record leaves no trace: FirstView gets page 0 and LibraryView an empty key, as
    // if opened without one.
    EXPECT_THAT(journal, ElementsAre("FirstView to 0", "FirstView from", "LibraryView to "));
    EXPECT_THAT(errors, ElementsAre(AllOf(HasSubstr("with LibraryArgs"), HasSubstr("takes PageArgs")),
                                    AllOf(HasSubstr("with PageArgs"), HasSubstr("takes LibraryArgs"))));
    EXPECT_EQ(settings.Values().lastRoute, kLibraryRoute);
    EXPECT_EQ(settings.Values().lastRouteArgument, "") << "a record without a key gives the route none";
}

TEST(Routes, NormaliseByExactNameAndGiveTheStartScreenKind) {
    EXPECT_EQ(RouteKindForName("LibraryView"), 6);
    EXPECT_EQ(RouteKindForName("ReaderView"), 5);
    EXPECT_EQ(RouteKindForName("ContentLoadingView"), 3);
    // A name that is not found gives 3, the same as ContentLoadingView's own kind, so a caller
    // can't tell the two apart by the number. Matching is by case, so "libraryview" is not found
    // either.
    EXPECT_EQ(RouteKindForName(""), 3);
    EXPECT_EQ(RouteKindForName("libraryview"), 3);
}

} // namespace
} // namespace soma
