// The viewer's view as a user and its presenter work it: each control raises its one signal, the presenter's
// operations set their classes, the deferred pop-up steps keep to their tokens, the sheet and the swipe follow the
// pointer, and the free area is measured as the framing needs it.
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_field.h"
#include "services/vocabulary/structure_record.h"
#include "tests/viewer/screen/viewer_view_fixture.h"

namespace soma {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Works the viewer's view through real pointer and key events and checks the signals it raises,
// the classes and texts it sets, and the sizes it measures. OpenCounted() connects a handler to
// the view's signals, and the handlers write a short name for each into one list. A test acts,
// lets some frames pass and takes the list with Raised(), which also empties it, so an unexpected
// signal shows up in the next check. No presenter is attached: a raised signal changes nothing
// unless the view itself reacts. Tests that open several views destroy each one before the next.
constexpr glm::ivec2 kWide{1280, 800};
constexpr glm::ivec2 kUpright{400, 800};
constexpr glm::ivec2 kSquare{800, 760};

// Every signal of the view under one name, so that a test sees all that a gesture raised.
struct SignalCount {
    std::string_view name;
    // A pointer to the member rather than to a signal, so one constant table serves whichever view
    // a test opens.
    Signal<> ViewerView::* signal;
};

// The signals without arguments. Those that carry a value cannot share this type and are connected
// one by one in OpenCounted(). A new plain signal has to be added here, or the tests will not see
// it raised.
constexpr std::array kPlainSignals{
    SignalCount{"back", &ViewerView::backRequested},
    SignalCount{"quiz", &ViewerView::quizRequested},
    SignalCount{"homeTab", &ViewerView::homeTabRequested},
    SignalCount{"itemListTab", &ViewerView::itemListTabRequested},
    SignalCount{"menuTab", &ViewerView::menuTabRequested},
    SignalCount{"hide", &ViewerView::hideSelectionRequested},
    SignalCount{"tapToHide", &ViewerView::tapToHideToggleRequested},
    SignalCount{"isolate", &ViewerView::isolateToggleRequested},
    SignalCount{"detail", &ViewerView::detailModelRequested},
    SignalCount{"colour", &ViewerView::colourToggleRequested},
    SignalCount{"resetView", &ViewerView::resetViewRequested},
    SignalCount{"selectionTool", &ViewerView::selectionToolToggleRequested},
    SignalCount{"labels", &ViewerView::labelsToggleRequested},
    SignalCount{"spokenNames", &ViewerView::spokenNamesToggleRequested},
    SignalCount{"spokenSentences", &ViewerView::spokenSentencesToggleRequested},
    SignalCount{"searchPanel", &ViewerView::searchPanelRequested},
    SignalCount{"searchTab", &ViewerView::searchTabRequested},
    SignalCount{"related", &ViewerView::relatedPartsRequested},
    SignalCount{"resetTools", &ViewerView::resetToolsRequested},
    SignalCount{"reload", &ViewerView::reloadModelRequested},
    SignalCount{"guide", &ViewerView::gestureGuideRequested},
    SignalCount{"guideClose", &ViewerView::guideCloseRequested},
    SignalCount{"guideDone", &ViewerView::guideDoneRequested},
    SignalCount{"minimize", &ViewerView::minimizeRequested},
    SignalCount{"fullscreen", &ViewerView::fullscreenToggleRequested},
    SignalCount{"quit", &ViewerView::quitRequested},
    SignalCount{"suspending", &ViewerView::appSuspending},
};

struct ViewerViewTest : ViewerViewFixture {
    // Connects after the view has been opened and has settled, so signals raised while it opens
    // are not recorded. A signal with an argument is written with its value, for example
    // "Bone:false" or "query:fe", which lets one list of strings show both what was raised and in
    // which order.
    ViewerView& OpenCounted(glm::ivec2 size = kWide, const IPlatformProfile* profile = nullptr) {
        ViewerView& opened = Open(size, "en", Theme::Light, profile);
        for (const SignalCount& count : kPlainSignals)
            counting += (opened.*count.signal).Connect([this, name = count.name] { raised.emplace_back(name); });
        counting += opened.layersPanelToggled.Connect(
            [this](bool open) { raised.push_back(open ? "layersOpened" : "layersClosed"); });
        counting +=
            opened.allLayersToggled.Connect([this](bool on) { raised.push_back(fmt::format("allLayers:{}", on)); });
        counting += opened.layerToggled.Connect(
            [this](ViewerLayer layer, bool on) { raised.push_back(fmt::format("{}:{}", LayerName(layer), on)); });
        counting +=
            opened.searchTextChanged.Connect([this](const std::string& text) { raised.push_back("query:" + text); });
        counting += opened.searchResultChosen.Connect(
            [this](const std::string& payload) { raised.push_back("chosen:" + payload); });
        return opened;
    }
    // What was raised since the last call.
    std::vector<std::string> Raised() { return std::exchange(raised, {}); }
    // Three frames pass after the click so that the queued press and release go through the input
    // and the view can react before the test looks.
    bool Click(std::string_view name) {
        const bool clicked = viaInput.Click(name);
        Settle(3);
        return clicked;
    }
    // The element must exist, since the result of the search is used without a check.
    float Height(std::string_view name) { return Find(name)->LayoutRect().height; }

    std::vector<std::string> raised;
    // Declared after raised, so the connections go before the list they write to. Members of this
    // struct also go before the base destructor runs, so the view that is destroyed there no
    // longer has these handlers' list to reach.
    Connections counting;
};

TEST_F(ViewerViewTest, EveryControlRaisesExactlyItsOneSignalAndReportsItsName) {
    struct Case {
        std::string_view element;
        std::string_view signal;
        std::string_view reported; // Empty for the tabs, which report nothing.
    };
    // Two controls for the same action raise one signal and report one name: the toolbar's quiz
    // button reports "sheet-quiz", and the sheet's hide button reports "tool-hide".
    const Case cases[] = {
        {"viewer-back", "back", "viewer-back"},
        {"tool-quiz", "quiz", "sheet-quiz"},
        {"sheet-quiz", "quiz", "sheet-quiz"},
        {"tool-hide", "hide", "tool-hide"},
        {"sheet-hide", "hide", "tool-hide"},
        {"tool-tap-hide", "tapToHide", "tool-tap-hide"},
        {"tool-isolate", "isolate", "tool-isolate"},
        {"sheet-detail", "detail", "sheet-detail"},
        {"tool-colour", "colour", "tool-colour"},
        {"tool-reset-view", "resetView", "tool-reset-view"},
        {"tool-select", "selectionTool", "tool-select"},
        {"tool-names-audio", "spokenNames", "tool-names-audio"},
        {"tool-sentences-audio", "spokenSentences", "tool-sentences-audio"},
        {"sheet-related", "related", "sheet-related"},
        {"tool-undo", "resetTools", "tool-undo"},
        {"viewer-guide", "guide", "viewer-guide"},
        {"viewer-search", "searchPanel", "viewer-search"},
        {"tool-layers", "layersOpened", "tool-layers"},
        {"window-minimize", "minimize", "window-minimize"},
        {"window-fullscreen", "fullscreen", "window-fullscreen"},
        {"window-quit", "quit", "window-quit"},
    };
    ViewerView& shown = OpenCounted();
    // A second show binds everything again; nothing may then run twice.
    shown.Show();
    Settle();
    // Several of the cases click buttons of the sheet, so it has to be open before the loop.
    shown.ShowInfoSheet();
    Settle();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.element);
        reporter.clicks.clear();
        ASSERT_TRUE(Click(test.element));
        EXPECT_THAT(Raised(), ElementsAre(test.signal));
        if (test.reported.empty())
            EXPECT_THAT(reporter.clicks, IsEmpty());
        else
            EXPECT_THAT(reporter.clicks, ElementsAre(test.reported));
        // The "tool-layers" case leaves its panel open. Closing it with false as the second
        // argument raises nothing, so the next case still starts from an empty list and is not
        // covered by the panel.
        shown.SetLayersPanelOpen(false, false);
    }

    // The menu's copies of the toolbar's switches, each under its own name.
    const Case menuCases[] = {
        {"menu-colour", "colour", "menu-colour"},
        {"menu-labels", "labels", "menu-labels"},
        {"menu-names-audio", "spokenNames", "menu-names-audio"},
        {"menu-sentences-audio", "spokenSentences", "menu-sentences-audio"},
        {"menu-reload", "reload", "menu-reload"},
        {"menu-guide", "guide", "menu-guide"},
    };
    for (const Case& test : menuCases) {
        SCOPED_TRACE(test.element);
        // Opened anew for each case, because a click on reload or on the guide closes the menu.
        shown.OpenToolsMenuNow();
        Settle(2);
        reporter.clicks.clear();
        ASSERT_TRUE(Click(test.element));
        EXPECT_THAT(Raised(), ElementsAre(test.signal));
        EXPECT_THAT(reporter.clicks, ElementsAre(test.reported));
    }
    // Longer than the 180 ms that a closing menu stays displayed, so the last click's close has
    // run to its end.
    RunFor(Seconds(0.2));
    Step();
    EXPECT_FALSE(Displayed(ViewerView::kToolsMenuName)) << "reload and the guide close the menu";

    shown.ShowGuide("Skip");
    shown.ShowGuideStep("Step 1 of 3", "Turn", "Drag");
    Settle();
    // The click raises its signal and the view leaves the guide open, as ending it is the
    // presenter's part. That is why the completion can follow straight away, and why both guide
    // signals are found together at the end.
    ASSERT_TRUE(Click("guide-close"));
    // The end of the guide offers only its end: there is nothing left to skip.
    shown.ShowGuideCompletion("Done", "Well done", "Start");
    Settle();
    EXPECT_FALSE(Displayed("guide-close"));
    ASSERT_TRUE(Click("guide-done"));
    EXPECT_THAT(Raised(), ElementsAre("guideClose", "guideDone"));
}

TEST_F(ViewerViewTest, TheTabsRaiseTheirSignalsOnceHoweverOftenTheViewIsBound) {
    const std::pair<std::string_view, std::string_view> tabs[] = {{"tab-home", "homeTab"},
                                                                  {"tab-library", "itemListTab"},
                                                                  {"tab-search", "searchTab"},
                                                                  {"tab-profile", "menuTab"}};
    // The upright window is used because the tabs are clicked here. The view has already been
    // shown once while opening, so the two calls below make three bindings in all, and a handler
    // added by each would raise a tab's signal three times.
    ViewerView& shown = OpenCounted(kUpright);
    shown.Show();
    shown.Show();
    Settle();
    EXPECT_TRUE(Has(ViewerView::kViewerTabName, "active"));
    for (const auto& [tab, signal] : tabs) {
        reporter.clicks.clear();
        ASSERT_TRUE(Click(tab));
        EXPECT_THAT(Raised(), ElementsAre(signal)) << tab;
        EXPECT_THAT(reporter.clicks, IsEmpty());
    }
}

TEST_F(ViewerViewTest, TheBackButtonFirstClosesTheSearchAndOnlyThenGoesBack) {
    ViewerView& shown = OpenCounted();
    // Entering full view through its button marks the button as pressed and hides the back button,
    // so the second click on the same button is the way out.
    ASSERT_TRUE(Click("full-view"));
    EXPECT_TRUE(shown.IsFullViewMode());
    EXPECT_TRUE(Has("full-view", ViewerView::kPressedClass));
    EXPECT_FALSE(Displayed("viewer-back")) << "full view leaves only its own button";
    ASSERT_TRUE(Click("full-view"));
    EXPECT_FALSE(shown.IsFullViewMode());
    EXPECT_THAT(Raised(), IsEmpty()) << "with the layers closed, nothing to tell";

    shown.OpenSearchPanel();
    Settle();
    // The same button is clicked twice with different results: while the search is open the click
    // is used up by closing it, and the request to go back is raised by the second click.
    ASSERT_TRUE(Click("viewer-back"));
    EXPECT_FALSE(shown.IsSearchPanelOpen());
    EXPECT_THAT(Raised(), IsEmpty());
    ASSERT_TRUE(Click("viewer-back"));
    EXPECT_THAT(Raised(), ElementsAre("back"));
}

TEST_F(ViewerViewTest, EscapeStepsBackOutOfTheSearchThePopUpsAndFullViewButNeverLeaves) {
    ViewerView& shown = OpenCounted();
    // The layers are opened before full view so that entering it has something to close. The two
    // signals come from the two clicks: one for the opening, one for the close that full view
    // brings about.
    ASSERT_TRUE(Click("tool-layers"));
    ASSERT_TRUE(Click("full-view"));
    EXPECT_THAT(Raised(), ElementsAre("layersOpened", "layersClosed"));
    shown.OpenSearchPanel();
    Settle(2);
    const auto escape = [this] {
        viaInput.Press(Key::Escape);
        Settle(2);
    };
    // Three things can be left, one for each press. With the search open over full view, the first
    // press closes the search and leaves full view standing, and the second ends full view. The
    // layers are then opened again for the third press, and the fourth finds nothing.
    escape();
    EXPECT_FALSE(shown.IsSearchPanelOpen());
    EXPECT_TRUE(shown.IsFullViewMode());
    escape();
    EXPECT_FALSE(shown.IsFullViewMode());
    ASSERT_TRUE(Click("tool-layers"));
    escape();
    EXPECT_THAT(Raised(), ElementsAre("layersOpened", "layersClosed"));
    escape();
    EXPECT_THAT(Raised(), IsEmpty()) << "nothing left to close, and no way back";
}

TEST_F(ViewerViewTest, ThePresentersOperationsSetTheirClassesAndRaiseNothing) {
    ViewerView& shown = OpenCounted();
    shown.ShowInfoSheet();
    // The snapshot's order: isolate on before its availability, so that nothing selected ends dimmed.
    shown.SetIsolateActive(true);
    // Dimming does not take the active class away, so both classes stand together after these two
    // calls.
    shown.SetIsolateAvailable(false);
    EXPECT_TRUE(Has("tool-isolate", ViewerView::kActiveClass));
    EXPECT_TRUE(Has("tool-isolate", ViewerView::kDisabledClass));

    shown.SetColourActive(true);
    EXPECT_TRUE(Has("tool-colour", ViewerView::kActiveClass));
    EXPECT_TRUE(Has("menu-colour-indicator", ViewerView::kOnClass));
    shown.SetLabelsActive(true);
    EXPECT_TRUE(Has("menu-labels-indicator", ViewerView::kOnClass));
    shown.SetSpokenKindActive(PartAudioKinds::Secondary, true);
    EXPECT_TRUE(Has("tool-sentences-audio", ViewerView::kActiveClass));
    EXPECT_TRUE(Has("menu-sentences-audio-indicator", ViewerView::kOnClass));
    EXPECT_FALSE(Has("tool-names-audio", ViewerView::kActiveClass));
    EXPECT_FALSE(Has("menu-names-audio-indicator", ViewerView::kOnClass));
    // The two spoken kinds are separate switches: turning the primary one on leaves the secondary
    // one as it was, until its own call turns it off. Each call sets the toolbar button and the
    // menu's indicator together.
    shown.SetSpokenKindActive(PartAudioKinds::Primary, true);
    shown.SetSpokenKindActive(PartAudioKinds::Secondary, false);
    EXPECT_TRUE(Has("menu-names-audio-indicator", ViewerView::kOnClass));
    EXPECT_FALSE(Has("tool-sentences-audio", ViewerView::kActiveClass));

    // Reset tools changes only whether it can be clicked.
    const std::vector<std::string> undoClasses = Find("tool-undo")->Classes();
    // The button is disabled without a class of its own, so the class list taken before the call
    // must come out unchanged.
    shown.SetResetToolsEnabled(false);
    EXPECT_FALSE(Find("tool-undo")->IsEnabled());
    EXPECT_EQ(Find("tool-undo")->Classes(), undoClasses);

    // The detail model cannot be clicked when it is not there; hiding is only dimmed, and still asks.
    shown.SetDetailModelAvailable(false);
    EXPECT_TRUE(Has("sheet-detail", ViewerView::kDisabledClass));
    EXPECT_FALSE(Find("sheet-detail")->IsEnabled());
    shown.SetHideAvailable(false);
    EXPECT_TRUE(Has("tool-hide", ViewerView::kDisabledClass));
    EXPECT_TRUE(Has("sheet-hide", ViewerView::kDisabledClass));
    Settle();
    EXPECT_THAT(Raised(), IsEmpty());
    // A dimmed hide button is still a live one, so the click must get through. The list was
    // checked as empty just before, which proves that the signal comes from this click and not
    // from the setters above.
    ASSERT_TRUE(Click("tool-hide"));
    EXPECT_THAT(Raised(), ElementsAre("hide"));

    // Made unavailable first and active second, so the activation has a dimmed state to overcome.
    shown.SetRelatedPartsAvailable(false);
    shown.SetRelatedPartsActive(true);
    EXPECT_FALSE(Has("sheet-related", ViewerView::kDisabledClass)) << "on is never dimmed";
    shown.SetQuizActive(true);
    shown.SetQuizActive(false);
    // The quiz is off by now, so nothing keeps the button from being dimmed, unlike the related
    // parts above, which are on.
    shown.SetQuizAvailable(false);
    EXPECT_FALSE(Has("tool-quiz", ViewerView::kActiveClass));
    EXPECT_TRUE(Has("tool-quiz", ViewerView::kDisabledClass));

    // Twice the same leaves the same.
    const std::vector<std::string> colourClasses = Find("tool-colour")->Classes();
    shown.SetColourActive(true);
    EXPECT_EQ(Find("tool-colour")->Classes(), colourClasses);
}

TEST_F(ViewerViewTest, ADocumentWithoutTheElementsTakesEveryOperationQuietly) {
    Write("ui/test/bare.xml", R"(<Document><Container name="alone"/></Document>)");
    // Made directly from a document of the test's own, past the choice by shape and device that
    // Open() makes. The document holds a single container with a name that the view does not look
    // for.
    ViewerView& bare = Make(ui.Open("ui/test/bare.xml"));
    int raisedCount = 0;
    Connections all;
    for (const SignalCount& count : kPlainSignals)
        all += (bare.*count.signal).Connect([&] { ++raisedCount; });
    // Counted besides the plain signals because the calls below also open the layers panel, with
    // nothing there to open.
    all += bare.layersPanelToggled.Connect([&] { ++raisedCount; });
    LayerStates flags;
    for (const ViewerLayer layer : kViewerLayerOrder)
        flags[layer] = true;
    const StructureRecord record{.name = "bone_Femur (r)", .names = {"Бедро", "Femur"}};
    // The expected side inset is not 0 as the bottom one is: without an element to measure, the
    // view answers with a fixed width.
    EXPECT_EQ(bare.SideInset(), 620) << "the side falls back to its default";
    EXPECT_EQ(bare.BottomInset(), 0);
    bare.SetSelectionToolActive(true);
    bare.SetIsolateActive(true);
    bare.SetResetToolsEnabled(false);
    bare.SetHideAvailable(false);
    bare.SetDetailModelAvailable(false);
    bare.ClearLayersButtonActive();
    bare.SetLayerRowsAvailable(flags);
    bare.SetLayerRowsOn(true, flags);
    bare.ShowGuide("Skip");
    bare.ShowGuideStep("1", "Turn", "Drag");
    bare.SetGuideProgress(0.5f);
    bare.ShowGuideCompletion("Done", "Well done", "Start");
    bare.HideGuide();
    bare.ShowContentProgress(true);
    bare.SetContentProgress(0.5f, "Loading");
    bare.ShowContentProgress(false);
    bare.SetBusy(true, "Busy");
    bare.ShowNotice("Notice", Seconds(0.2));
    bare.ShowPersistentNotice("Stays");
    bare.SetHintText("hint");
    bare.OpenToolsMenu();
    bare.CloseToolsMenu();
    bare.SetLayersPanelOpen(true, true);
    bare.ShowStructureInfo(&record, {});
    bare.ShowNoStructureInfo();
    bare.ClearSheetContent();
    bare.SetSheetCollapsed(true);
    bare.CollapsePanels();
    bare.OpenSearchPanel();
    bare.ShowSearchResults(std::vector<SearchResultRow>{{"A", "a", "a"}});
    bare.CloseSearchPanel();
    Settle();
    // Checked after the frames have run, so steps that the calls put off, such as the opening of
    // the menu, are covered too.
    EXPECT_EQ(raisedCount, 0);
}

TEST_F(ViewerViewTest, EachLayerRowSwitchesItsLayerAndTheAllLayersRowTheShownRows) {
    ViewerView& shown = OpenCounted();
    const auto all = [](bool on) {
        // Gives an entry to each layer in the view's order, since a layer that is missing from the
        // states counts as not available.
        LayerStates states;
        for (const ViewerLayer layer : kViewerLayerOrder)
            states[layer] = on;
        return states;
    };
    // Finds the indicator through the label's row. A row or indicator that cannot be found reads
    // as off, so a check for "off" has weight where the row was clicked or found beforehand.
    const auto indicatorOn = [this](std::string_view label) {
        ui::Element* row = viaInput.FindByText(label);
        const ui::Element* indicator = row ? row->FindFirst({.className = "layer-indicator"}) : nullptr;
        return indicator && indicator->HasClass(ViewerView::kOnClass);
    };
    LayerStates on = all(true);
    LayerStates available = all(true);
    shown.SetLayerRowsAvailable(available);
    shown.SetLayerRowsOn(true, on);
    ASSERT_TRUE(Click("tool-layers"));
    EXPECT_THAT(Raised(), ElementsAre("layersOpened"));

    // Every row the panel shows raises its own layer.
    const struct {
        std::string_view label;
        std::string_view layer;
    } kRows[] = {
        {"Skin", "Skin"},
        {"Lymphatic system", "Lymph"},
        {"Nerves", "Nerve"},
        {"Brain", "Brain"},
        {"Organs", "Organ"},
        {"Veins", "Vein"},
        {"Arteries and heart", "Artery"},
        {"Muscles", "Muscle"},
        {"Fasciae", "Fascia"},
        {"Joints and ligaments", "Joint"},
        {"Bones and cartilage", "Bone"},
    };
    // Each row is clicked twice, off and on again, so the next row starts with all of them on. One
    // row being off is enough to clear the all-layers indicator, and its return is enough to set
    // it.
    for (const auto& row : kRows) {
        ASSERT_TRUE(viaInput.ClickText(row.label)) << row.label;
        Settle(3);
        EXPECT_THAT(Raised(), ElementsAre(fmt::format("{}:false", row.layer))) << row.label;
        EXPECT_FALSE(indicatorOn(row.label)) << row.label;
        EXPECT_FALSE(Has("layer-all-indicator", ViewerView::kOnClass));
        ASSERT_TRUE(viaInput.ClickText(row.label));
        Settle(3);
        EXPECT_THAT(Raised(), ElementsAre(fmt::format("{}:true", row.layer))) << row.label;
        EXPECT_TRUE(Has("layer-all-indicator", ViewerView::kOnClass)) << "every shown row is on again";
    }

    // A layer that is not there has no row to click and is not on; the rest decide the all-layers row.
    available[ViewerLayer::Organ] = false;
    // The organs were on, but a row that goes loses its mark. The all-layers indicator stays on
    // because it is worked out from the rows that are left, and these are all on.
    shown.SetLayerRowsAvailable(available);
    Settle();
    const ui::Element* organs = viaInput.FindByText("Organs");
    ASSERT_NE(organs, nullptr);
    EXPECT_FALSE(organs->IsEnabled());
    EXPECT_FALSE(organs->IsDisplayed());
    EXPECT_FALSE(indicatorOn("Organs")) << "a row that is not there is not on";
    EXPECT_TRUE(Has("layer-all-indicator", ViewerView::kOnClass));
    ASSERT_TRUE(viaInput.ClickText("Bones and cartilage"));
    Settle(3);
    EXPECT_THAT(Raised(), ElementsAre("Bone:false"));
    EXPECT_FALSE(Has("layer-all-indicator", ViewerView::kOnClass));
    // The only row that is off goes: the rest are all on again.
    available[ViewerLayer::Bone] = false;
    // Bone was the one shown row that was off. Taking it away has to recompute the all-layers
    // indicator at once, without a click and without new on states.
    shown.SetLayerRowsAvailable(available);
    EXPECT_TRUE(Has("layer-all-indicator", ViewerView::kOnClass));

    // The all-layers row switches only the rows that are shown; the hidden organs keep their own state.
    available[ViewerLayer::Bone] = true;
    shown.SetLayerRowsAvailable(available);
    on[ViewerLayer::Organ] = true;
    // Given after the availability, these states mark the hidden organs as on again. That sets up
    // the check below, where they must be the one row still on.
    shown.SetLayerRowsOn(true, on);
    Settle();
    // All the shown rows are on, so the click means off. Organs are hidden and keep their mark,
    // which is why the loop expects exactly that row to be on.
    ASSERT_TRUE(Click("layer-all"));
    EXPECT_THAT(Raised(), ElementsAre("allLayers:false"));
    for (const auto& row : kRows)
        EXPECT_EQ(indicatorOn(row.label), row.layer == "Organ") << row.label;
    // Everything is off now, the hidden organs included, so the click means on. Skin follows it,
    // while the organs stay off.
    shown.SetLayerRowsOn(false, all(false));
    ASSERT_TRUE(Click("layer-all"));
    EXPECT_THAT(Raised(), ElementsAre("allLayers:true"));
    EXPECT_TRUE(indicatorOn("Skin"));
    EXPECT_FALSE(indicatorOn("Organs"));

    // With no row shown the all-layers indicator is off; states that leave a layer out leave it unavailable.
    shown.SetLayerRowsAvailable({});
    Settle();
    EXPECT_FALSE(Has("layer-all-indicator", ViewerView::kOnClass));
    EXPECT_FALSE(viaInput.FindByText("Skin")->IsDisplayed());
}

TEST_F(ViewerViewTest, DeferredPopUpStepsKeepToTheirTokens) {
    ViewerView& shown = OpenCounted();
    shown.OpenToolsMenu();
    EXPECT_FALSE(Has(ViewerView::kToolsMenuName, ViewerView::kOpenClass)) << "the class follows a moment later";
    // The opening class is set in a later step, so frames have to pass before the menu counts as
    // open here.
    Step(2);
    EXPECT_TRUE(shown.IsToolsMenuOpen());
    EXPECT_TRUE(Has("tools-menu-button", ViewerView::kPressedClass));

    // Closed and opened again within the close's 180 ms: the pending hide finds a newer token.
    shown.CloseToolsMenu();
    // The close at 0 ms plans its hide for 180 ms, and the menu is opened again at 100 ms. The run
    // that follows ends at 400 ms, well past the planned hide, which must see that its token is
    // old and do nothing.
    RunFor(Seconds(0.1));
    shown.OpenToolsMenu();
    RunFor(Seconds(0.3));
    Step();
    EXPECT_TRUE(Displayed(ViewerView::kToolsMenuName));
    EXPECT_TRUE(shown.IsToolsMenuOpen());

    // Opening the layers hides the menu at once, with both of its buttons.
    ASSERT_TRUE(Click("tool-layers"));
    EXPECT_FALSE(Displayed(ViewerView::kToolsMenuName));
    EXPECT_FALSE(Has("tools-menu-button", ViewerView::kPressedClass));
    EXPECT_TRUE(Has("tool-layers", ViewerView::kPanelOpenClass));
    EXPECT_THAT(Raised(), ElementsAre("layersOpened"));

    // The layers close, and are hidden at the end of their transition.
    shown.CloseLayersPanel();
    // The panel is still displayed after 0.17 s and gone after 0.19 s, so its hide falls between
    // the two. The frame that follows lets the change reach the layout before it is read.
    RunFor(Seconds(0.17));
    EXPECT_TRUE(Displayed(ViewerView::kLayersPanelName));
    RunFor(Seconds(0.02));
    Step();
    EXPECT_FALSE(Displayed(ViewerView::kLayersPanelName));
}

TEST_F(ViewerViewTest, ATapOutsideClosesAPopUpButNotTheTapThatOpenedIt) {
    ViewerView& shown = OpenCounted();
    // The click passes through the input like any other tap, so the check for taps outside could
    // see it as well. The menu being open a few frames later shows that the opening tap did not
    // close it again.
    ASSERT_TRUE(Click("tools-menu-button"));
    EXPECT_TRUE(shown.IsToolsMenuOpen());
    // A tap on the menu itself leaves it open.
    const Rect menu = Find(ViewerView::kToolsMenuName)->WorldBound();
    // Three pixels inside the corner of the menu's measured bounds, so the tap lands on the menu
    // wherever the style sheet puts it.
    Tap({menu.x + 3, menu.y + 3});
    Settle(3);
    EXPECT_TRUE(shown.IsToolsMenuOpen());
    // A point clear of both pop-ups in the 1280 by 800 window. The tap is only queued here; the
    // frames that follow deliver it and give the closing transition time to end.
    Tap({640, 500});
    Settle(20);
    EXPECT_FALSE(Displayed(ViewerView::kToolsMenuName));
    EXPECT_FALSE(Has("tools-menu-button", ViewerView::kPressedClass));

    ASSERT_TRUE(Click("tool-layers"));
    EXPECT_THAT(Raised(), ElementsAre("layersOpened"));
    Tap({640, 500});
    Settle(20);
    // A close by the user's tap is told to the presenter, unlike one made with SetLayersPanelOpen
    // and false as its second argument.
    EXPECT_THAT(Raised(), ElementsAre("layersClosed"));
    EXPECT_FALSE(Displayed(ViewerView::kLayersPanelName));
    EXPECT_FALSE(Has("tool-layers", ViewerView::kPanelOpenClass));
}

TEST_F(ViewerViewTest, FullViewAndGuidedModeCloseThePopUpsOnceAndReduceTheChrome) {
    ViewerView& shown = OpenCounted();
    shown.ShowInfoSheet();
    // The sheet is shown first so that the panel has a place to take. It keeps its state
    // underneath, and the end of the test finds it displayed again.
    shown.SetLayersPanelOpen(true, false);
    EXPECT_TRUE(shown.IsLayersPanelOpen());
    EXPECT_FALSE(Displayed(ViewerView::kInfoSheetName)) << "the layers take the sheet's place";
    EXPECT_THAT(Raised(), IsEmpty()) << "the presenter's own opening raises nothing";

    shown.SetFullViewMode(true);
    EXPECT_FALSE(Displayed(ViewerView::kLayersPanelName));
    // The panel was opened silently, but closing it for full view is the view's own act and is
    // told. Setting full view a second time finds it already on and must not tell it again.
    EXPECT_THAT(Raised(), ElementsAre("layersClosed"));
    shown.SetFullViewMode(true);
    EXPECT_THAT(Raised(), IsEmpty());
    Settle();
    EXPECT_FALSE(Displayed("viewer-back"));
    EXPECT_FALSE(Displayed(ViewerView::kInfoSheetName));
    EXPECT_TRUE(Displayed("full-view"));

    // Guided over full view: the guided chrome; leaving guided mode brings back full view's, not the normal one.
    guided.SetGuidedMode(true);
    Settle();
    // Guided mode hides the button but leaves its pressed class, since full view is still on
    // underneath. When guided mode ends, the button comes back while the back button stays hidden,
    // so the chrome was worked out from both modes.
    EXPECT_FALSE(Displayed("full-view"));
    EXPECT_TRUE(Has("full-view", ViewerView::kPressedClass));
    guided.SetGuidedMode(false);
    Settle();
    EXPECT_TRUE(Displayed("full-view"));
    EXPECT_FALSE(Displayed("viewer-back"));
    shown.SetFullViewMode(false);
    Settle();
    EXPECT_TRUE(Displayed("viewer-back"));
    EXPECT_TRUE(Displayed(ViewerView::kInfoSheetName));
}

TEST_F(ViewerViewTest, NoticesStayTheirTimeAndANewerOneKeepsItsOwn) {
    ViewerView& shown = OpenCounted();
    shown.ShowNotice("Short", Seconds(0.2));
    // The notice asks for 0.2 s but is held for at least 1 s: it is still there at 0.95 s and gone
    // at 1.05 s.
    RunFor(Seconds(0.95));
    EXPECT_TRUE(Displayed(ViewerView::kNoticeBoxName)) << "at least a second";
    RunFor(Seconds(0.1));
    EXPECT_FALSE(Displayed(ViewerView::kNoticeBoxName));

    shown.ShowNotice("First", Seconds(4.2));
    // The second notice comes 0.8 s after the first. The first one's hide is due at 4.2 s and must
    // do nothing; the checks fall at 4.3 s, when the second is still up, and at 5.1 s, just past
    // its own end at 5.0 s.
    RunFor(Seconds(0.8));
    shown.ShowNotice("Second", Seconds(4.2));
    RunFor(Seconds(3.5));
    EXPECT_TRUE(Displayed(ViewerView::kNoticeBoxName)) << "the first one's hide found a newer notice";
    EXPECT_EQ(static_cast<ui::Label*>(Find("notice-label"))->Text(), "Second");
    RunFor(Seconds(0.8));
    EXPECT_FALSE(Displayed(ViewerView::kNoticeBoxName));

    shown.ShowPersistentNotice("Stays");
    // Far longer than the timed notices above last, to show that a persistent one has no hide
    // planned.
    RunFor(Seconds(10));
    EXPECT_TRUE(Displayed(ViewerView::kNoticeBoxName));
}

TEST_F(ViewerViewTest, GuideProgressAndTheSmallerFeedbackShowWhatTheyAreGiven) {
    ViewerView& shown = OpenCounted();
    shown.ShowGuide("Skip");
    EXPECT_TRUE(shown.IsGuidedViewMode());
    shown.ShowGuideStep("Step 1 of 3", "Turn the model", "Drag");
    // Clamped to 0 and 100, with halves going to the even number: 12.5 becomes 12 and 37.5 becomes
    // 38.
    const std::pair<float, std::string_view> progress[] = {
        {-0.5f, "0 %"}, {1.7f, "100 %"}, {0.5f, "50 %"}, {0.125f, "12 %"}, {0.375f, "38 %"}};
    for (const auto& [fraction, text] : progress) {
        shown.SetGuideProgress(fraction);
        EXPECT_EQ(static_cast<ui::Label*>(Find("guide-progress-label"))->Text(), text) << fraction;
    }
    // The last fraction was 0.375. The label rounds it to 38, but the bar keeps the exact width.
    EXPECT_EQ(Find("guide-progress-fill")->InlineStyle("width"), "37.5%");
    shown.ShowGuideCompletion("Well done", "Now explore", "Start");
    Step();
    EXPECT_FALSE(Displayed("guide-step-badge"));
    EXPECT_TRUE(Displayed("guide-done"));
    // A step shown after the completion has to undo what the completion hid: the badge and the
    // track return, and the button that ends the guide goes.
    shown.ShowGuideStep("Step 2 of 3", "Move the model", "Drag");
    Step();
    EXPECT_TRUE(Displayed("guide-step-badge"));
    EXPECT_TRUE(Displayed("guide-progress-track"));
    EXPECT_FALSE(Displayed("guide-done"));

    shown.SetBusy(true, "Loading the model");
    // A blank text keeps the label that is already there, so a later update without a text does
    // not empty the box.
    shown.SetBusy(true, "  ");
    EXPECT_EQ(static_cast<ui::Label*>(Find("busy-label"))->Text(), "Loading the model");
    RunFor(Seconds(0.5));
    // The rotation is written as an inline style while the box is shown, so its presence after
    // half a second shows that the spinner has been turned.
    const std::optional<std::string> turned = Find("busy-spinner")->InlineStyle("rotate");
    ASSERT_TRUE(turned.has_value());
    shown.SetBusy(false);
    Step();
    EXPECT_FALSE(Displayed(ViewerView::kBusyBoxName));
    EXPECT_EQ(static_cast<ui::Label*>(Find("busy-label"))->Text(), "Loading the model");

    shown.ShowContentProgress(true);
    shown.SetContentProgress(0.4f, "Loading names");
    EXPECT_EQ(Find("progress-fill")->InlineStyle("width"), "40%");
    // Hiding the progress bar clears its text and width, so the next load does not start from old
    // values. The busy box above differs: it keeps its last text when it is hidden.
    shown.ShowContentProgress(false);
    EXPECT_EQ(static_cast<ui::Label*>(Find("progress-label"))->Text(), "");
    EXPECT_EQ(Find("progress-fill")->InlineStyle("width"), "0%");

    // The first letter is raised by character and not by byte, as a Cyrillic letter takes two
    // bytes in UTF-8. A text of blanks comes back as it was.
    const std::pair<std::string_view, std::string_view> hints[] = {
        {"drag to turn", "Drag to turn"}, {"ж", "Ж"}, {"   ", "   "}, {"ёлка", "Ёлка"}};
    for (const auto& [given, shownText] : hints) {
        shown.SetHintText(given);
        EXPECT_EQ(static_cast<ui::Label*>(Find("hint-label"))->Text(), shownText);
    }

    // The model's title stays through a change of language.
    shown.SetModelTitle("body model");
    // A change of language rewrites the view's translated texts. The title was set from outside
    // and has no entry to be read from, so it must be passed over, and it keeps its raised first
    // letter.
    texts.SetLanguage("de");
    Settle(2);
    ui::Element* brand = shown.Root().FindFirst({.className = "viewer-brand"});
    EXPECT_EQ(brand->FindAll<ui::Label>().front()->Text(), "Body model");
}

TEST_F(ViewerViewTest, TheSheetFollowsItsHandleBetweenItsLimits) {
    ViewerView& shown = OpenCounted(kUpright);
    shown.ShowInfoSheet();
    Settle();
    EXPECT_EQ(Height(ViewerView::kInfoSheetName), 184);
    int framings = 0;
    // Connected after the sheet has settled, so the count covers the drags alone and not the
    // opening.
    const Connection framing = shown.viewportChanged.Connect([&] { ++framings; });

    // Less than the threshold is a tap, not a drag.
    ASSERT_TRUE(viaInput.Drag(ViewerView::kSheetHandleName, {0, -7}, 1));
    Settle(2);
    EXPECT_EQ(Height(ViewerView::kInfoSheetName), 184);
    EXPECT_EQ(framings, 0);

    // Up is negative, so 100 pixels add to the height: 184 becomes 284.
    ASSERT_TRUE(viaInput.Drag(ViewerView::kSheetHandleName, {0, -100}));
    Settle(2);
    EXPECT_EQ(Height(ViewerView::kInfoSheetName), 284);
    EXPECT_GT(framings, 0) << "each change asks for a new framing";

    // Far up stops at the cap; far down at the folded height, which then counts as collapsed.
    ASSERT_TRUE(viaInput.Drag(ViewerView::kSheetHandleName, {0, -600}));
    Settle(2);
    // From 284 the drag would reach 884, but the height stops at the maximum of 420.
    EXPECT_EQ(Height(ViewerView::kInfoSheetName), shown.MaxSheetHeight());
    EXPECT_EQ(shown.MaxSheetHeight(), 420);
    ASSERT_TRUE(viaInput.Drag(ViewerView::kSheetHandleName, {0, 600}));
    Settle(2);
    // From 420 a drag of 600 down would pass below zero, so the height stops at the folded 86.
    EXPECT_EQ(Height(ViewerView::kInfoSheetName), 86);
    EXPECT_TRUE(shown.IsSheetCollapsed());

    // Folded by the drag, it has the folded state and its parts: the arrow opens it again, to full, since the parts of
    // the medium size were folded away with it.
    EXPECT_EQ(shown.SheetSize(), ExpandablePanelState::Collapsed);
    EXPECT_FALSE(Find("sheet-actions")->IsDisplayed());
    // The click, unlike the drag, goes through the panel's named states, so it lands on the full
    // height of 420 and not on the height that the sheet had before it was folded.
    ASSERT_TRUE(Click("sheet-toggle"));
    Settle();
    EXPECT_EQ(shown.SheetSize(), ExpandablePanelState::Full);
    EXPECT_EQ(Height(ViewerView::kInfoSheetName), 420);
    EXPECT_TRUE(Find("sheet-subtitle")->IsDisplayed()) << "the Latin name shows only in full";

    // The size button goes to the medium size and back, and a press on either button starts no drag.
    ASSERT_TRUE(Click("sheet-size"));
    Settle();
    EXPECT_EQ(shown.SheetSize(), ExpandablePanelState::Medium);
    EXPECT_EQ(Height(ViewerView::kInfoSheetName), 184);
    EXPECT_FALSE(Find("sheet-subtitle")->IsDisplayed());
    EXPECT_TRUE(Find("sheet-actions")->IsDisplayed());
    // The buttons sit where a drag could begin, so a press on them must stay with the button. The
    // height of 184 after a 100 pixel move shows that the sheet did not follow.
    for (std::string_view button : {"sheet-toggle", "sheet-size"}) {
        ASSERT_TRUE(viaInput.Drag(button, {0, -100}));
        Settle(2);
        EXPECT_EQ(Height(ViewerView::kInfoSheetName), 184) << button;
    }
}

TEST_F(ViewerViewTest, SheetHeightsFollowTheLayout) {
    struct Case {
        glm::ivec2 size;
        float collapsed;
        float expanded;
        float maximum;
    };
    // The four heights come from the layout and the window's size together. In the 300 by 320
    // window the maximum, 198.4, lies below the expanded height of 216, so code that uses both
    // must not take the maximum to be the larger.
    const Case cases[] = {
        {kWide, 118, 336, 464}, {kSquare, 78, 216, 420}, {kUpright, 86, 184, 420}, {{300, 320}, 78, 216, 198.4f}};
    for (const Case& test : cases) {
        SCOPED_TRACE(fmt::format("{}x{}", test.size.x, test.size.y));
        ViewerView& shown = Open(test.size);
        EXPECT_EQ(shown.CollapsedSheetHeight(), test.collapsed);
        EXPECT_EQ(shown.ExpandedSheetHeight(), test.expanded);
        EXPECT_FLOAT_EQ(shown.MaxSheetHeight(), test.maximum);
        view->Destroy();
        ui.Close(view->GetDocument());
        view.reset();
    }
}

TEST_F(ViewerViewTest, ASwipeFoldsTheLowerPanelsOnceAndASwipeUpBringsThemBack) {
    ViewerView& shown = OpenCounted(kUpright);
    // Dragging down over the hint folds the panels, and a bar is shown in their place. The swipe
    // begins on an ordinary part of the panel, so the empty signal list shows that its release did
    // not also count as a click.
    ASSERT_TRUE(viaInput.Drag("mode-hint", {0, 100}));
    Settle(2);
    EXPECT_TRUE(shown.ArePanelsCollapsed());
    EXPECT_TRUE(Has(ViewerView::kSwipeAreaName, ViewerView::kCollapsedClass));
    EXPECT_TRUE(Displayed("collapsed-bar"));
    EXPECT_THAT(Raised(), IsEmpty()) << "the swipe clicks nothing";

    // The bar that the folding put on screen is where the way back starts; 60 pixels upward are
    // enough.
    ASSERT_TRUE(viaInput.Drag("collapsed-bar", {0, -60}));
    Settle(2);
    EXPECT_FALSE(shown.ArePanelsCollapsed());
    EXPECT_FALSE(Has(ViewerView::kSwipeAreaName, ViewerView::kCollapsedClass));
}

TEST_F(ViewerViewTest, TheFreeAreaIsWhatThePanelsLeave) {
    ViewerView& upright = OpenCounted(kUpright);
    upright.ShowInfoSheet();
    Settle();
    // From the top of the hint, the highest thing the panel shows: all of it covers the model.
    const float panelTop = Find("mode-hint")->WorldBound().y;
    // Measured from the window's lower edge, hence the window's height of 800 less the top of the
    // hint.
    EXPECT_FLOAT_EQ(upright.BottomInset(), 800 - panelTop);
    EXPECT_EQ(upright.SideInset(), 0) << "upright, nothing is measured at the side";
    EXPECT_FLOAT_EQ(upright.TopInset(), Find("desktop-bar")->WorldBound().Max().y) << "the bar covers the top";
    // Nothing selected: upright, the sheet goes.
    upright.ShowNoStructureInfo();
    Settle();
    EXPECT_FALSE(Displayed(ViewerView::kInfoSheetName));
    // Compared with the earlier top of the panel: with the sheet gone the hint lies lower, and
    // more of the window is free.
    EXPECT_LT(upright.BottomInset(), 800 - panelTop);
    upright.SetFullViewMode(true);
    // Read straight after the change, without frames in between, so the answer has to follow the
    // mode and not a layout that still holds the old panels.
    EXPECT_EQ(upright.BottomInset(), 0);
    view->Destroy();
    ui.Close(view->GetDocument());
    view.reset();

    ViewerView& wide = Open(kWide);
    Settle();
    const Rect column = Find(ViewerView::kViewportAreaName)->WorldBound();
    // The column's right edge, counted from the left of the window: in the wide layout the panels
    // stand at the side and the foot is free.
    EXPECT_FLOAT_EQ(wide.SideInset(), column.x + column.width);
    EXPECT_EQ(wide.BottomInset(), 0);
    // Nothing selected: wide, the sheet stays and says what to do.
    wide.ShowNoStructureInfo();
    Settle();
    EXPECT_TRUE(Displayed(ViewerView::kInfoSheetName));
    EXPECT_EQ(static_cast<ui::Label*>(Find("sheet-title"))->Text(), "Nothing selected");
    EXPECT_FALSE(Displayed("sheet-subtitle"));
    guided.SetGuidedMode(true);
    // Guided mode takes the column away, and its width must be given up at once, with no frames
    // run before the reading.
    EXPECT_EQ(wide.SideInset(), 0);
}

TEST_F(ViewerViewTest, LayoutsTakeTheirClassesAndTheSquareOneFreesTheTools) {
    struct Case {
        glm::ivec2 size;
        bool landscape;
        bool square;
    };
    // The last two cases mark the border: at a height of 800, a width of 919 is still square and
    // 920 is landscape, a ratio of 1.15.
    const Case cases[] = {{kWide, true, false},
                          {kSquare, false, true},
                          {kUpright, false, false},
                          {{919, 800}, false, true},
                          {{920, 800}, true, false}};
    for (const Case& test : cases) {
        SCOPED_TRACE(fmt::format("{}x{}", test.size.x, test.size.y));
        ViewerView& shown = Open(test.size);
        EXPECT_EQ(shown.Root().HasClass("landscape"), test.landscape);
        // A square window carries the portrait class as well, so the style rules for portrait
        // apply to it unless the square ones override them.
        EXPECT_EQ(shown.Root().HasClass("portrait"), !test.landscape);
        EXPECT_EQ(shown.Root().HasClass("square"), test.square);
        const ui::Element* tools = shown.Root().FindFirst({.className = "tool-strip"});
        ASSERT_NE(tools, nullptr);
        // In the square layout the tool strip is moved to be a direct child of the root; in the
        // others it stays inside its container.
        EXPECT_EQ(tools->Parent() == &shown.Root(), test.square);
        EXPECT_THAT(FaultyLabels(), IsEmpty());
        view->Destroy();
        ui.Close(view->GetDocument());
        view.reset();
        Settle(2);
    }
}

TEST_F(ViewerViewTest, TheSearchPanelListsRowsUnderTheirGroupsAndHandsBackThePayload) {
    ViewerView& shown = OpenCounted();
    ASSERT_TRUE(Click("viewer-search"));
    EXPECT_THAT(Raised(), ElementsAre("searchPanel"));
    // The click above merely asked for the panel, so the test opens it in the presenter's place.
    // The second call must find it open and change nothing.
    shown.OpenSearchPanel();
    shown.OpenSearchPanel();
    EXPECT_TRUE(shown.IsSearchPanelOpen()) << "open at once, before the next layout";
    Settle();
    EXPECT_TRUE(shown.IsSearchPanelOpen());
    EXPECT_TRUE(Has("viewer-search", ViewerView::kPressedClass));
    EXPECT_TRUE(Find(ViewerView::kSearchFieldName)->HasFocus());
    EXPECT_TRUE(Displayed("viewer-search-placeholder"));

    // Each typed blank raises the signal, and both carry an empty text because the query is
    // trimmed. The placeholder goes all the same, since the field itself is no longer empty.
    ASSERT_TRUE(viaInput.Type(ViewerView::kSearchFieldName, "  "));
    Settle();
    EXPECT_THAT(Raised(), ElementsAre("query:", "query:"));
    EXPECT_FALSE(Displayed("viewer-search-placeholder"));
    EXPECT_FALSE(Displayed(ViewerView::kSearchResultsName));

    // The last row returns to group A after one of group B. A header is added where the group
    // differs from the row before, so the rows keep their given order and A gets two headers.
    const std::vector<SearchResultRow> rows{{"A", "<b>Fe</b>mur", "bone_body|Femur (r)"},
                                            {"A", "Fibula", "bone_body|Fibula (r)"},
                                            {"B", "Vena <b>fe</b>moralis", "vessel|Vena femoralis (r)"},
                                            {"A", "Tibia", "bone_body|Tibia (r)"}};
    shown.ShowSearchResults(rows);
    Settle();
    std::vector<std::string> headers;
    for (ui::Label* label : Find(ViewerView::kSearchResultsName)->FindAll<ui::Label>())
        if (label->HasClass(ViewerSearchPanel::kHeaderClass))
            headers.push_back(label->Text());
    EXPECT_THAT(headers, ElementsAre("A", "B", "A"));
    reporter.clicks.clear();
    // A result row bears its payload as its element name, which is what the click looks for. The
    // payload then comes back unchanged in the signal and, behind a prefix, in the report.
    ASSERT_TRUE(Click("vessel|Vena femoralis (r)"));
    EXPECT_THAT(Raised(), ElementsAre("chosen:vessel|Vena femoralis (r)"));
    EXPECT_THAT(reporter.clicks, ElementsAre("viewer-search-result:vessel|Vena femoralis (r)"));

    shown.ShowSearchResults({});
    Step();
    EXPECT_FALSE(Displayed(ViewerView::kSearchResultsName));
    ASSERT_TRUE(Click("viewer-search"));
    EXPECT_FALSE(shown.IsSearchPanelOpen());
    EXPECT_THAT(Raised(), IsEmpty()) << "a second click closes the panel without asking";
    // Closing empties the field, so the next search starts without the old query.
    EXPECT_EQ(static_cast<ui::TextField*>(Find(ViewerView::kSearchFieldName))->Value(), "");
}

TEST_F(ViewerViewTest, ThemeButtonsChooseTheThemeAndFollowIt) {
    OpenCounted();
    EXPECT_TRUE(Has("theme-light", ViewerView::kSelectedClass));
    view->OpenToolsMenuNow();
    Settle(2);
    // The mark moves within a few frames of the click; the theme itself is read after more frames
    // have run.
    ASSERT_TRUE(Click("theme-dark"));
    EXPECT_TRUE(Has("theme-dark", ViewerView::kSelectedClass));
    EXPECT_FALSE(Has("theme-light", ViewerView::kSelectedClass));
    Settle();
    EXPECT_EQ(themes.Current(), Theme::Dark);
    EXPECT_TRUE(view->Root().HasClass(ThemeService::kDarkClass));
    // The theme is changed through its service here and not through a button, so the buttons have
    // to follow the service. There are marks for light and dark, and grey goes with dark.
    themes.SetTheme(Theme::Grey);
    Settle();
    EXPECT_TRUE(Has("theme-dark", ViewerView::kSelectedClass)) << "grey counts as dark";
}

TEST_F(ViewerViewTest, PausingSavesAndResumingDoesNot) {
    OpenCounted();
    // Of the three calls, the one that pauses raises the signal. The first does not pause
    // anything, and the last resumes.
    loop.SetPaused(false);
    loop.SetPaused(true);
    loop.SetPaused(false);
    EXPECT_THAT(Raised(), ElementsAre("suspending"));
}

TEST_F(ViewerViewTest, TheTouchLayoutShowsItsRowInPlaceOfTheDesktopToolsAndOneButtonInFullView) {
    const TouchProfile touch;
    ViewerView& shown = OpenCounted(kUpright, &touch);
    // A second show and a repeated exit from full view run the building of the touch row again.
    // The count of one for each name below would be two if the row were built anew each time.
    shown.Show();
    shown.SetFullViewMode(false);
    Settle();
    EXPECT_TRUE(shown.Root().HasClass("touch"));
    for (std::string_view name : {"desktop-bar", "mode-hint", "window-bar", "tool-select", "sheet-hide"})
        EXPECT_FALSE(Displayed(name)) << name;
    for (std::string_view name : {"touch-hide", "touch-reset-tools", "touch-tools-menu", "touch-panel-button"})
        EXPECT_EQ(shown.Root().FindAll({.name = name}).size(), 1u) << name;
    const ui::Element* row = Find("touch-panel-row");
    ASSERT_NE(row, nullptr);
    // The names are read in child order, because the row mixes buttons moved from the toolbar with
    // the touch layout's own, and their places matter as much as their presence.
    std::vector<std::string> order;
    for (const auto& child : row->Children())
        order.push_back(child->Name());
    EXPECT_THAT(order, ElementsAre("tool-tap-hide", "tool-layers", "touch-tools-menu", "tool-reset-view", "touch-hide",
                                   "touch-reset-tools", "touch-panel-button"));
    EXPECT_TRUE(Has("touch-panel-button", "row-end"));
    EXPECT_FALSE(Displayed("touch-chrome-button"));
    viaInput.SaveScreenshot("viewer/touch-portrait-light");

    // The touch copies raise the same signals as the desktop buttons, so a presenter need not know
    // which layout is shown.
    ASSERT_TRUE(Click("touch-hide"));
    ASSERT_TRUE(Click("touch-reset-tools"));
    EXPECT_THAT(Raised(), ElementsAre("hide", "resetTools"));
    ASSERT_TRUE(Click("touch-tools-menu"));
    // Either sign will do: the menu is displayed first and takes its open class a moment later.
    EXPECT_TRUE(shown.IsToolsMenuOpen() || Displayed(ViewerView::kToolsMenuName));

    // In full view the row goes with the panels, and the corner button alone brings them back.
    ASSERT_TRUE(Click("touch-panel-button"));
    EXPECT_TRUE(shown.IsFullViewMode());
    Settle();
    EXPECT_FALSE(Displayed("touch-panel-row"));
    viaInput.SaveScreenshot("viewer/touch-portrait-full-view-light");
    // This button is hidden while the row is there. In full view it takes over from the row's own
    // button, and it must go again once the row is back.
    ASSERT_TRUE(Click("touch-chrome-button"));
    EXPECT_FALSE(shown.IsFullViewMode());
    Settle();
    EXPECT_TRUE(Displayed("touch-panel-row"));
    EXPECT_FALSE(Displayed("touch-chrome-button"));
}

// Width alone does not bring the desktop bar back: the touch profile decides, and the row is shown
// in the wide window just as in the upright one.
TEST_F(ViewerViewTest, TheWideTouchLayoutKeepsItsRowAtTheFoot) {
    const TouchProfile touch;
    ViewerView& shown = OpenCounted(kWide, &touch);
    shown.Show();
    Settle();
    EXPECT_TRUE(shown.Root().HasClass("touch"));
    EXPECT_FALSE(Displayed("desktop-bar"));
    EXPECT_TRUE(Displayed("touch-panel-row"));
    viaInput.SaveScreenshot("viewer/touch-landscape-light");
    ASSERT_TRUE(Click("touch-reset-tools"));
    EXPECT_THAT(Raised(), ElementsAre("resetTools"));
}

} // namespace
} // namespace soma

namespace soma {
namespace {

TEST_F(ViewerViewTest, TheSwitchesOpenAndCloseTheSheetAndTheToolsEachAloneAndOutlastFullView) {
    // Wide, the switches are in the bar; upright, where it has no room, in the menu.
    for (const glm::ivec2 size : {kWide, kUpright}) {
        SCOPED_TRACE(fmt::format("{}x{}", size.x, size.y));
        ViewerView& shown = OpenCounted(size);
        const bool inBar = size == kWide;
        // Clicks the switch where the layout has it. In the menu it first makes sure that the menu
        // is open, so it can be called again whether or not the menu stayed open after the last
        // switch.
        const auto toggle = [&](std::string_view which) {
            if (inBar)
                return Click(fmt::format("panel-{}", which));
            if (!shown.IsToolsMenuOpen())
                EXPECT_TRUE(Click("tools-menu-button"));
            Settle();
            return Click(fmt::format("menu-panel-{}", which));
        };
        // The bar marks the switch itself, while the menu marks an indicator beside it, so the
        // same question needs two different classes.
        const auto marked = [&](std::string_view which) {
            return inBar ? Has(fmt::format("panel-{}", which), PanelToggleGroup::kActiveClass)
                         : Has(fmt::format("menu-panel-{}-indicator", which), ViewerView::kOnClass);
        };
        EXPECT_EQ(Displayed("panel-tools"), inBar);
        const StructureRecord record{.name = "Femur (r)", .names = {"Бедро", "Femur"}};
        shown.ShowStructureInfo(&record, {});
        shown.ShowInfoSheet();
        Settle();
        ASSERT_TRUE(Displayed(ViewerView::kInfoSheetName));
        EXPECT_TRUE(marked("sheet"));
        EXPECT_TRUE(marked("tools"));

        // The tools go first and the sheet must stay; then the sheet goes and the tools must stay
        // away. Together the two steps show that neither switch acts on the other's panel.
        ASSERT_TRUE(toggle("tools"));
        EXPECT_FALSE(Displayed(ViewerView::kToolsColumnName));
        EXPECT_FALSE(marked("tools"));
        EXPECT_TRUE(Displayed(ViewerView::kInfoSheetName)) << "the sheet keeps its state";
        ASSERT_TRUE(toggle("sheet"));
        EXPECT_FALSE(Displayed(ViewerView::kInfoSheetName));
        EXPECT_FALSE(shown.IsSheetPanelOpen());
        EXPECT_FALSE(Displayed(ViewerView::kToolsColumnName));

        // Full view hides everything and brings back only what the user had open.
        shown.HideToolsMenuNow();
        // Both panels are closed when full view begins, so leaving it must not bring the tools
        // back. The switches then open them one at a time, again without touching the other.
        shown.SetFullViewMode(true);
        Settle();
        EXPECT_FALSE(Displayed("panel-tools"));
        shown.SetFullViewMode(false);
        Settle();
        EXPECT_FALSE(Displayed(ViewerView::kToolsColumnName));
        ASSERT_TRUE(toggle("tools"));
        EXPECT_TRUE(Displayed(ViewerView::kToolsColumnName));
        EXPECT_TRUE(marked("tools"));
        EXPECT_FALSE(Displayed(ViewerView::kInfoSheetName));
        ASSERT_TRUE(toggle("sheet"));
        EXPECT_TRUE(Displayed(ViewerView::kInfoSheetName));
        EXPECT_THAT(Raised(), IsEmpty()) << "the panels are the view's own";
        view->Destroy();
        ui.Close(view->GetDocument());
        view.reset();
    }
}

TEST_F(ViewerViewTest, TheResetQuestionIsAnsweredByItsButtonsAndNoWhenTheScreenIsCoveredOrGoes) {
    ViewerView& shown = OpenCounted();
    // The task is held and not awaited, so the test can go on, answer the question with a click
    // and look at the result afterwards.
    Task<bool> answer = shown.AskToResetAsync();
    Settle();
    EXPECT_TRUE(shown.IsResetQuestionOpen());
    ASSERT_TRUE(Click("reset-confirm-yes"));
    ASSERT_TRUE(answer.IsDone());
    EXPECT_TRUE(answer.Result());
    Settle();
    EXPECT_FALSE(Displayed(ViewerView::kResetConfirmName));

    answer = shown.AskToResetAsync();
    Settle();
    shown.Hide();
    // Covering the screen has to finish the task. A question left open would keep its caller
    // waiting for an answer that can no longer be given, so it ends as a no.
    ASSERT_TRUE(answer.IsDone());
    EXPECT_FALSE(answer.Result());

    shown.Show();
    answer = shown.AskToResetAsync();
    // Destroyed with the question still open, without a hide before it, so this path has to give
    // its own answer.
    view->Destroy();
    ASSERT_TRUE(answer.IsDone());
    EXPECT_FALSE(answer.Result());
    ui.Close(view->GetDocument());
    view.reset();
}

TEST_F(ViewerViewTest, TheLayersPanelFoldsToItsHeadShowingTheLayersThatAreOnAndUnfoldsToTheLayoutsHeight) {
    for (const glm::ivec2 size : {kWide, glm::ivec2{360, 640}}) {
        SCOPED_TRACE(fmt::format("{}x{}", size.x, size.y));
        ViewerView& shown = OpenCounted(size);
        LayerStates available;
        LayerStates on;
        for (const ViewerLayer layer : kViewerLayerOrder)
            available[layer] = layer != ViewerLayer::Lymph;
        // Two layers are switched on, and the others are absent from the states, which reads as
        // off.
        on[ViewerLayer::Bone] = true;
        on[ViewerLayer::Muscle] = true;
        shown.SetLayerRowsAvailable(available);
        shown.SetLayerRowsOn(false, on);
        shown.SetLayersPanelOpen(true, false);
        Settle();
        const float open = Height(ViewerView::kLayersPanelName);
        EXPECT_GT(open, 150);
        EXPECT_FALSE(shown.IsLayersPanelFolded());
        EXPECT_FALSE(Displayed("layers-fold-count") || Displayed("layers-fold-dots"));

        ASSERT_TRUE(Click(ViewerView::kLayersFoldName));
        Settle();
        EXPECT_TRUE(shown.IsLayersPanelFolded());
        EXPECT_LT(Height(ViewerView::kLayersPanelName), 70);
        EXPECT_TRUE(Displayed("layers-fold-count"));
        // Two are on, out of the ten layers that are available: the panel has eleven rows, and the
        // lymph layer was left out above.
        EXPECT_EQ(static_cast<ui::Label*>(Find("layers-fold-count"))->Text(), "2 / 10");
        EXPECT_TRUE(Displayed("layer-bone-dot") && Displayed("layer-muscle-dot"));
        // Skin has no dot because it is off, lymph because it is not available.
        EXPECT_FALSE(Displayed("layer-skin-dot") || Displayed("layer-lymph-dot"));
        // A layer switched on elsewhere shows in the folded head at once.
        on[ViewerLayer::Skin] = true;
        // The count is read with no frames in between, so the head has to be brought up to date
        // inside this call.
        shown.SetLayerRowsOn(false, on);
        EXPECT_EQ(static_cast<ui::Label*>(Find("layers-fold-count"))->Text(), "3 / 10");

        // Closed and opened again, it is still folded; unfolded, the layout has its height again.
        shown.SetLayersPanelOpen(false, false);
        shown.SetLayersPanelOpen(true, false);
        Settle();
        EXPECT_TRUE(shown.IsLayersPanelFolded());
        ASSERT_TRUE(Click(ViewerView::kLayersFoldName));
        EXPECT_FALSE(Displayed("layers-fold-count"));
        Settle();
        EXPECT_FALSE(shown.IsLayersPanelFolded());
        // The fold sets an inline height that overrides the style sheet. It has to be removed once
        // the panel is open again, or the panel would stay at a fixed height whatever the layout
        // asks for.
        EXPECT_EQ(Find(ViewerView::kLayersPanelName)->InlineStyle("height"), std::nullopt);
        EXPECT_NEAR(Height(ViewerView::kLayersPanelName), open, 0.5);
        EXPECT_THAT(Raised(), IsEmpty()) << "the fold is the view's own";
        view->Destroy();
        view.reset();
    }
}

TEST_F(ViewerViewTest, FullViewsTwoIconsCrossFadeAsItGoesInAndOut) {
    ViewerView& shown = OpenCounted();
    const auto opacity = [this](std::string_view name) {
        // An icon without an inline opacity counts as fully shown.
        return std::stof(Find(name)->InlineStyle("opacity").value_or("1"));
    };
    EXPECT_EQ(opacity("full-view-enter"), 1);
    EXPECT_EQ(opacity("full-view-leave"), 0);
    ASSERT_TRUE(Click("full-view"));
    ASSERT_TRUE(shown.IsFullViewMode());
    // Read part of the way through the fade: the bounds of 0.2 and 0.8 show a value in between
    // without tying the test to an exact curve.
    RunFor(Seconds(0.15));
    EXPECT_GT(opacity("full-view-enter"), 0.2);
    EXPECT_LT(opacity("full-view-enter"), 0.8);
    Settle();
    EXPECT_EQ(opacity("full-view-enter"), 0);
    EXPECT_EQ(opacity("full-view-leave"), 1);
    // The way back is started by the operation and not by the button, so the fade belongs to the
    // change of mode and not to the click.
    shown.SetFullViewMode(false);
    Settle();
    EXPECT_EQ(opacity("full-view-enter"), 1);
    EXPECT_EQ(opacity("full-view-leave"), 0);
}

TEST_F(ViewerViewTest, TheGuidesStageShowsEachGestureAgainAndAgainUntilTheStepEnds) {
    ViewerView& shown = OpenCounted();
    shown.ShowGuide("Skip");
    shown.ShowGuideStep("Step 1 of 3", "Turn the model", "Drag", GuideMotion::Turn);
    Step(2);
    const Rect start = Find(ViewerView::kGuideTouchName)->LayoutRect();
    // A rectangle that has not been laid out yet may not hold finite numbers, and the comparisons
    // below would then mean nothing.
    ASSERT_TRUE(std::isfinite(start.x));
    // Across the stage within its time, then back at the start for the next time round.
    RunFor(ViewerView::kGuideMotionTime);
    Step(2);
    const Rect across = Find(ViewerView::kGuideTouchName)->LayoutRect();
    // The touch mark travels along the stage for the turn gesture, keeping its size; for the zoom
    // gesture further down it is the width that changes, to twice the first one.
    EXPECT_GT(across.x, start.x + 200);
    EXPECT_EQ(across.width, start.width);
    // The motion starts over after its pause, and the extra 0.05 s puts the reading just after the
    // restart, when the mark is within 20 pixels of where it began.
    RunFor(ViewerView::kGuideMotionPause + Seconds(0.05));
    EXPECT_LT(Find(ViewerView::kGuideTouchName)->LayoutRect().x, start.x + 20);

    shown.ShowGuideStep("Step 3 of 3", "Zoom", "Wheel", GuideMotion::Zoom);
    RunFor(ViewerView::kGuideMotionTime);
    Step(2);
    EXPECT_NEAR(Find(ViewerView::kGuideTouchName)->LayoutRect().width, start.width * 2, 1);

    shown.ShowGuideCompletion("Well done", "Now explore", "Start");
    Step();
    EXPECT_FALSE(Displayed("guide-stage"));
    // Taken after the completion hid the stage. The same rectangle half a second later shows that
    // the motion has ended and does not run on unseen.
    const Rect still = Find(ViewerView::kGuideTouchName)->LayoutRect();
    RunFor(Seconds(0.5));
    EXPECT_EQ(Find(ViewerView::kGuideTouchName)->LayoutRect(), still);
}

} // namespace
} // namespace soma
