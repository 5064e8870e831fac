// The content-loading view on its own document: the bar, its five steps, the fill that takes over while progress
// stalls, and the hints.
#include "engine/ui/label.h"
#include "news/loading/content_loading_view.h"
#include "tests/support/ui/ui_harness.h"

#include <gtest/gtest.h>

namespace soma {
namespace {

using namespace testing;

// Opens a document, builds the view on it and drives both through the harness's simulated time.
// The harness is a base class, so it is ready before any member is set up, which lets the
// constructor open the document while initialising its members.
struct LoadingView : Test, ui::UiHarness {
    // The screen's own document, or one of the test's.
    explicit LoadingView(std::string_view custom = {}) : document(OpenDocument(custom)) {
        view = std::make_shared<ContentLoadingView>(ViewContext{.document = document, .name = "ContentLoadingView"},
                                                    random);
    }
    // The view is taken down while the document and the random source it was given still exist.
    ~LoadingView() override { view->Destroy(); }

    ui::Document& OpenDocument(std::string_view custom) {
        if (custom.empty())
            return ui.Open("ui/news/content_loading.xml");
        // Documents are opened by path, so a custom text has to be written to a file first.
        Write("ui/test/loading.xml", custom);
        return ui.Open("ui/test/loading.xml");
    }
    // Runs a frame first so that the layout follows the latest progress. The share is measured
    // against the fill's parent, so it does not depend on the window's width. The document must
    // have the fill element.
    float FillShare() {
        Frame();
        const ui::Element* fill = document.Root().Find(ContentLoadingView::kFillName);
        return fill->LayoutRect().width / fill->Parent()->LayoutRect().width;
    }
    // Gives one entry per step. A marker that the document lacks counts as not marked, so the
    // positions still match the step numbers.
    std::vector<bool> Marked() {
        std::vector<bool> marked;
        for (int index = 0; index < ContentLoadingView::kStepCount; ++index) {
            const ui::Element* step = document.Root().Find(fmt::format("loading-step-{}", index));
            marked.push_back(step && step->HasClass(ContentLoadingView::kCurrentStepClass));
        }
        return marked;
    }
    ui::Label& Hint() { return *document.Root().Find<ui::Label>(ContentLoadingView::kHintName); }

    ui::Document& document;
    Random random;
    std::shared_ptr<ContentLoadingView> view;
};

TEST_F(LoadingView, MarksTheStepOfEachShareOfTheBar) {
    // Each step begins exactly at its lower bound: 0.29 is still step 1 and 0.3 is already step 2.
    // The full bar stays in the last step, 4, instead of running past it.
    const std::pair<float, int> cases[] = {{0.0f, 0},  {0.09f, 0}, {0.1f, 1},  {0.29f, 1}, {0.3f, 2},
                                           {0.59f, 2}, {0.6f, 3},  {0.79f, 3}, {0.8f, 4},  {1.0f, 4}};
    for (const auto& [value, step] : cases)
        EXPECT_EQ(ContentLoadingView::StepOf(value), step) << value;

    view->ShowView();
    view->SetProgress(0.45f);
    EXPECT_EQ(view->CurrentStep(), 2);
    EXPECT_THAT(Marked(), ElementsAre(false, false, true, false, false));
    EXPECT_NEAR(FillShare(), 0.45f, 0.01f);
    view->ClearSteps();
    EXPECT_THAT(Marked(), Each(false));
    view->ResetSteps();
    EXPECT_THAT(Marked(), ElementsAre(true, false, false, false, false));
}

TEST_F(LoadingView, NeverMovesBackBelowTheSteadyShareButDoesAboveIt) {
    view->ShowView();
    view->SetProgress(0.5f);
    // The limit is judged by what the bar shows: from 0.5 the drop to 0.3 is ignored, but from 0.9
    // the same value is taken.
    view->SetProgress(0.3f);
    EXPECT_FLOAT_EQ(view->DisplayedProgress(), 0.5f);
    view->SetProgress(0.9f);
    view->SetProgress(0.3f);
    EXPECT_FLOAT_EQ(view->DisplayedProgress(), 0.3f);
    // A value beyond the end is cut to a full bar.
    view->SetProgress(7);
    EXPECT_FLOAT_EQ(view->DisplayedProgress(), 1);
    EXPECT_NEAR(FillShare(), 1, 0.01f);
}

TEST_F(LoadingView, FillsOnItsOwnWhileProgressStallsUntilRealProgressComes) {
    view->ShowView();
    view->SetProgress(0.2f);
    RunFor(Seconds(2.9));
    EXPECT_FALSE(view->IsAutoFilling()) << "the watch counts from the last change";
    // Together 4.1 seconds without a change, so the fill has to start somewhere between 2.9 and
    // 4.1 seconds after the last progress.
    RunFor(Seconds(1.2));
    ASSERT_TRUE(view->IsAutoFilling());
    RunFor(Seconds(3));
    const float reached = view->DisplayedProgress();
    // Halfway from 0.2 to 1 is 0.6. The range is wide because the moment at which the fill began
    // is known only roughly.
    EXPECT_THAT(reached, AllOf(Gt(0.55f), Lt(0.8f))) << "about halfway from 0.2 to the end";

    // Real progress below what the fill reached is held off under the steady share's limit.
    view->SetProgress(0.5f);
    // Real progress ends the fill even when its value is too low to move the bar.
    EXPECT_FALSE(view->IsAutoFilling());
    EXPECT_FLOAT_EQ(view->DisplayedProgress(), reached);
    RunFor(Seconds(2));
    EXPECT_FLOAT_EQ(view->DisplayedProgress(), reached) << "one watch fills once";

    // A new show starts over, and a fill left alone ends full.
    view->ShowView();
    // Showing the view again is the way back to 0, which a lower progress value could not reach
    // from here.
    EXPECT_FLOAT_EQ(view->DisplayedProgress(), 0);
    RunFor(Seconds(3.5));
    EXPECT_TRUE(view->IsAutoFilling());
    // Ten seconds after the show the fill must have reached the end and stopped by itself, with
    // the last step marked.
    RunFor(Seconds(6.5));
    EXPECT_FLOAT_EQ(view->DisplayedProgress(), 1);
    EXPECT_FALSE(view->IsAutoFilling());
    EXPECT_EQ(view->CurrentStep(), 4);
}

TEST_F(LoadingView, HidingStopsTheFillAndATimedFillRunsItsWholeLength) {
    view->ShowView();
    view->HideView();
    // Longer than the 3.5 seconds by which an untouched view is filling in the test above, so a
    // watch left running after the hide would be seen here.
    RunFor(Seconds(5));
    EXPECT_FALSE(view->IsAutoFilling());
    EXPECT_FLOAT_EQ(view->DisplayedProgress(), 0);
    EXPECT_FALSE(document.IsVisible());

    view->ShowView();
    EXPECT_TRUE(document.IsVisible());
    view->SetProgress(0.4f);
    // The timed fill runs from the start of the bar, not from 0.4. At an even pace it would stand
    // at 0.25 after half a second of its two, and the bar holds 0.4 until the fill overtakes it.
    view->AnimateProgress(Seconds(2));
    RunFor(Seconds(0.5));
    EXPECT_FLOAT_EQ(view->DisplayedProgress(), 0.4f) << "a timed fill does not go back";
    // This makes 2.1 seconds in all, just past the length asked for.
    RunFor(Seconds(1.6));
    EXPECT_FLOAT_EQ(view->DisplayedProgress(), 1);
}

TEST_F(LoadingView, ShowsAHintAtOnceAndRotatesThemWithFades) {
    view->ShowView();
    EXPECT_EQ(Hint().Text(), "") << "no hints, no rotation";
    Frame();
    EXPECT_FALSE(document.Root().Find(ContentLoadingView::kHintCardName)->IsDisplayed());
    RunFor(Seconds(20));
    EXPECT_EQ(Hint().Text(), "");

    view->SetHints({"first", "second"});
    // Showing the view starts the rotation, so it is shown again now that there are hints.
    view->ShowView();
    Frame();
    EXPECT_TRUE(document.Root().Find(ContentLoadingView::kHintCardName)->IsDisplayed());
    const std::string shown = Hint().Text();
    // Which hint comes first is left to the random source, so either is accepted.
    EXPECT_THAT(shown, AnyOf("first", "second"));
    EXPECT_FLOAT_EQ(Hint().Style().opacity, 1);
    RunFor(Seconds(13));
    EXPECT_EQ(Hint().Text(), shown) << "the first hint stays its whole time";
    // At about 14.25 seconds the first hint has had its time and is partly faded.
    RunFor(Seconds(1.25));
    EXPECT_LT(Hint().Style().opacity, 1) << "fading out";
    std::set<std::string> seen;
    // Twelve samples, 15 seconds apart, cover three minutes. The set ignores order and repeats,
    // but an empty text at any sample would fail the check.
    for (int turn = 0; turn < 12; ++turn) {
        RunFor(Seconds(15));
        seen.insert(Hint().Text());
    }
    EXPECT_THAT(seen, UnorderedElementsAre("first", "second"));
}

// A document without the panel or with a marker missing still works.
struct SparseLoadingView : LoadingView {
    // The marker for step 2 is left out, and so are the panel and the card around the hint. The
    // view has to find what is there and pass over the rest.
    SparseLoadingView()
        : LoadingView(R"(<Document>
    <Container class="progress"><Container name="loading-fill" class="progress-fill"/></Container>
    <Container name="loading-step-0"/><Container name="loading-step-1"/><Container name="loading-step-3"/>
    <Container name="loading-step-4"/>
    <Label name="loading-status" text=""/><Label name="loading-hint" text=""/>
</Document>)") {}
};

TEST_F(SparseLoadingView, UsesTheRootAsItsPanelAndSkipsAMissingMarker) {
    view->ShowView();
    // The class is checked a moment after the show, not in the same instant.
    RunFor(Seconds(0.1));
    EXPECT_TRUE(document.Root().HasClass(ContentLoadingView::kShownClass));
    view->SetProgress(0.4f);
    // 0.4 falls in step 2, whose marker is missing. The first marker loses its mark all the same,
    // so nothing is marked until 0.7 reaches step 3.
    EXPECT_THAT(Marked(), ElementsAre(false, false, false, false, false));
    view->SetProgress(0.7f);
    EXPECT_THAT(Marked(), ElementsAre(false, false, false, true, false));
    view->SetStatus("Halfway");
    EXPECT_EQ(document.Root().Find<ui::Label>("loading-status")->Text(), "Halfway");
}

} // namespace
} // namespace soma
