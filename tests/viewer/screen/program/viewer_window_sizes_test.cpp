// The viewer in windows from wide to the smallest upright one: every tool stays on screen and whole, and a change of
// size keeps the selection and frames it again in the area that the panels leave free. The home screen's offer of the
// saved view, the dialog before the viewer, keeps its buttons whole at every size too.
#include "engine/ui/label.h"
#include "home/home_view.h"
#include "services/localization/localization_service.h"
#include "tests/viewer/screen/program/viewer_program.h"
#include "ui/theme_service.h"

namespace soma {
namespace {

using namespace testing;

// The name goes into failure messages and into the screenshot paths, so two sizes must not share
// one.
struct WindowSize {
    glm::ivec2 size;
    std::string_view name;
};

// The order matters: the first entry is the wide window that the first test returns to from the
// smallest. Widths lie on both sides of 600, so that the panel switches are tried both in the bar
// (1280 and 900) and in the menu (420 and 360).
constexpr std::array kSizes{WindowSize{{1280, 800}, "1280x800"}, WindowSize{{900, 900}, "900x900"},
                            WindowSize{{420, 800}, "420x800"}, WindowSize{{360, 640}, "360x640"}};

// The checks read the layout as it stands at the call. After a change of size, language, theme or
// panel, run frames before using them, or they judge the state from before the change.
struct ViewerWindows : ViewerProgram {
    // The window's rectangle, in style pixels, that is left of an element's box by it and every ancestor that clips.
    static Rect VisiblePart(const ui::Element& element, Rect window) {
        // Begins with the whole box and cuts it down. A box from x 350 to 400 in a window 360 wide
        // keeps 350 to 360, and no longer equals its own bound.
        Rect shown = element.WorldBound();
        const auto clip = [&](const Rect& by) {
            const Vec2 low = glm::max(shown.Min(), by.Min());
            const Vec2 high = glm::min(shown.Max(), by.Max());
            // Boxes that merely touch have no overlap, since both comparisons are strict, and give
            // the default rectangle instead of one with a negative size.
            shown = high.x > low.x && high.y > low.y ? Rect{low.x, low.y, high.x - low.x, high.y - low.y} : Rect{};
        };
        clip(window);
        // The walk starts at the parent, so the element's own overflow setting plays no part. An
        // ancestor that lets its content overflow is skipped: a child may stick out of it and
        // still be seen.
        for (const ui::Element* above = element.Parent(); above; above = above->Parent())
            if (above->Style().overflow == ui::Overflow::Hidden)
                clip(above->WorldBound());
        return shown;
    }
    // Shown, inside the window and inside everything above it that clips, and the first thing under its middle.
    void ExpectWhole(const ui::Element& element, std::string_view where) {
        // WorldBound is in style pixels and the window's size in real ones, so the size is divided
        // by the scale. At a scale of 2, a window of 1280 pixels is 640 wide here.
        const Vec2 window = Vec2(GetEngine().window.PixelSize()) / GetEngine().ui.Scale();
        const Rect bound = element.WorldBound();
        EXPECT_TRUE(element.IsDisplayed()) << where << ": " << element.Name();
        // The two are equal only when neither the window nor a clipping ancestor has taken
        // anything off the box.
        EXPECT_EQ(VisiblePart(element, {0, 0, window.x, window.y}), bound) << where << ": " << element.Name();
        // ElementAt takes real pixels, hence the centre is multiplied back by the scale. The hit
        // has to be this very element, so another one found at its middle fails the check.
        EXPECT_EQ(GetEngine().ui.ElementAt(bound.Center() * GetEngine().ui.Scale()), &element)
            << where << ": " << element.Name() << " is covered";
    }
    // Every button of the tool strip is shown, whole, and the first thing under its middle.
    void ExpectToolsWhole(std::string_view where) {
        // The strip is reached from one tool known by name, climbing until the class matches, so
        // elements put between the two do not disturb the search.
        ui::Element* strip = Ui().Find("tool-select")->Parent();
        while (strip && !strip->HasClass(ViewerView::kToolStripClass))
            strip = strip->Parent();
        // A failed ASSERT leaves this helper alone; the test that called it goes on with its next
        // statement.
        ASSERT_NE(strip, nullptr);
        const std::vector<ui::Element*> tools = strip->FindAll({.className = "tool"});
        // Without the count, a tool missing from the tree would go unnoticed, as the loop below
        // would just have fewer elements to check. Adding or removing a tool means changing this
        // number.
        EXPECT_EQ(tools.size(), 11u) << where;
        for (const ui::Element* tool : tools)
            ExpectWhole(*tool, where);
    }
    // The selected structure's box, as the camera shows it, lies in the window's area that the panels leave free.
    void ExpectFramedInFreeArea(std::string_view where) {
        // This stays in real pixels, unlike the size in ExpectWhole, because the insets and the
        // projected points are compared with it unscaled.
        const glm::vec2 window(GetEngine().window.PixelSize());
        const float left = View()->SideInset();
        const float top = View()->TopInset();
        // The bottom inset is measured up from the window's lower edge: in a window 800 high, an
        // inset of 300 puts the limit at 500. There is no inset on the right, where the window's
        // edge is the limit.
        const float bottom = window.y - View()->BottomInset();
        // If the panels left no height between them, the corner checks below would have no
        // meaning, so the helper stops here.
        ASSERT_LT(top, bottom) << where;
        const Bounds bounds = *FramingService::RendererBounds(*Part(kBiceps));
        // The three bits of the number choose the signs for x, y and z. Corner 5, binary 101, is
        // +x, -y, +z, and 0 to 7 give all eight corners.
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 point = bounds.Center() +
                               bounds.Extents() * Vec3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
            const Vec2 seen = WindowPointOf(point);
            // One pixel of slack on each of the four limits keeps rounding in the projection from
            // failing a structure that just fits.
            EXPECT_GE(seen.x, left - 1) << where << ", corner " << corner;
            EXPECT_LE(seen.x, window.x + 1) << where << ", corner " << corner;
            EXPECT_GE(seen.y, top - 1) << where << ", corner " << corner;
            EXPECT_LE(seen.y, bottom + 1) << where << ", corner " << corner;
        }
    }
};

// Nothing here asks for a new framing after a resize, so the viewer has to do it by itself for the
// corner checks to pass.
TEST_F(ViewerWindows, EveryToolStaysWholeAndAResizeKeepsTheSelectionFramedInTheFreeArea) {
    OpenViewer(kArmModel, kBiceps);
    ASSERT_THAT(SelectedNames(), ElementsAre(kBiceps));
    for (const WindowSize& size : kSizes) {
        GetEngine().window.Resize(size.size);
        Frames().RunFor(2s);
        const std::string where(size.name);
        EXPECT_THAT(SelectedNames(), ElementsAre(kBiceps)) << where;
        EXPECT_THAT(LabelText("sheet-title"), HasSubstr("Biceps")) << where;
        ExpectToolsWhole(where);
        ExpectFramedInFreeArea(where);
        for (const std::string_view language : {"en", "ru"}) {
            Get<ILocalizationService>().SetLanguage(language);
            for (const auto& [theme, tone] : {std::pair{Theme::Light, "light"}, {Theme::Dark, "dark"}}) {
                Get<ThemeService>().SetTheme(theme);
                Frames().RunFor(0.5s);
                Ui().SaveScreenshot(fmt::format("viewer/sizes-{}-{}-{}", size.name, language, tone));
            }
            // By now the theme loop has ended on dark, so the tools are checked once for each
            // language in that theme, and the light one is seen in the screenshots alone.
            ExpectToolsWhole(fmt::format("{} in {}", where, language));
        }
        // The next size begins by looking for "Biceps" in the title, which needs the English texts
        // back.
        Get<ILocalizationService>().SetLanguage("en");
        Get<ThemeService>().SetTheme(Theme::Light);
    }
    // And wide again, from the smallest window at once.
    GetEngine().window.Resize(kSizes.front().size);
    Frames().RunFor(2s);
    EXPECT_THAT(SelectedNames(), ElementsAre(kBiceps));
    ExpectToolsWhole("wide again");
    ExpectFramedInFreeArea("wide again");
    EXPECT_THAT(Frames().errors, IsEmpty());
}

// Each round must end as it began, with both panels open and the sheet at its medium size, because
// the next size repeats the same clicks and a click on "sheet-size" means the opposite from the
// other state.
TEST_F(ViewerWindows, TheSidePanelSwitchesTheSheetsSizesAndTheResetQuestionStayWholeInEveryWindow) {
    OpenViewer(kArmModel, kBiceps);
    for (const WindowSize& size : kSizes) {
        GetEngine().window.Resize(size.size);
        Frames().RunFor(2s);
        const std::string where(size.name);
        // In the bar where it has room, else in the menu.
        const bool inBar = Ui().Find("panel-tools")->IsDisplayed();
        // Presses a panel's switch wherever this window has it, checks first that it is whole, and
        // returns whether the click succeeded. It reads inBar by reference, which is fixed for the
        // round after the resize has settled.
        const auto toggle = [&](std::string_view which) {
            const std::string bar = fmt::format("panel-{}", which);
            if (inBar) {
                ExpectWhole(*Ui().Find(bar), where);
                return Click(bar);
            }
            if (!View()->IsToolsMenuOpen())
                EXPECT_TRUE(Click("tools-menu-button"));
            Frames().RunFor(0.5s);
            const std::string row = fmt::format("menu-panel-{}", which);
            ExpectWhole(*Ui().Find(row), where);
            const bool clicked = Click(row);
            // The menu is put away at once so that it does not lie over what the caller checks
            // next. The click's result is stored beforehand, since the row is needed for it.
            View()->HideToolsMenuNow();
            return clicked;
        };
        EXPECT_EQ(inBar, size.size.x > 600) << where;
        for (std::string_view name : {"sheet-size", "sheet-toggle", "window-quit", "full-view"})
            ExpectWhole(*Ui().Find(name), fmt::format("{}: {}", where, name));

        // Full, then back to medium; folded, then open again, to full.
        ASSERT_TRUE(Click("sheet-size")) << where;
        Frames().RunFor(0.5s);
        EXPECT_EQ(View()->SheetSize(), ExpandablePanelState::Full) << where;
        ExpectWhole(*Ui().Find("sheet-subtitle"), where);
        // The full height differs from window to window, so it is measured here and the medium one
        // is only required to be smaller.
        const float full = Ui().Find(ViewerView::kInfoSheetName)->LayoutRect().height;
        ASSERT_TRUE(Click("sheet-size"));
        Frames().RunFor(0.5s);
        EXPECT_LT(Ui().Find(ViewerView::kInfoSheetName)->LayoutRect().height, full) << where;
        ASSERT_TRUE(Click("sheet-toggle"));
        Frames().RunFor(0.5s);
        EXPECT_TRUE(View()->IsSheetCollapsed()) << where;
        ASSERT_TRUE(Click("sheet-toggle"));
        Frames().RunFor(0.5s);
        // Unfolding gives the full size although the sheet was folded from medium. That is why one
        // more click on "sheet-size" follows, to get back to medium.
        EXPECT_EQ(View()->SheetSize(), ExpandablePanelState::Full) << where;
        ASSERT_TRUE(Click("sheet-size"));
        Frames().RunFor(0.5s);
        ExpectToolsWhole(where);

        // Each switch closes its own panel only.
        ASSERT_TRUE(toggle("tools"));
        Frames().RunFor(0.5s);
        EXPECT_FALSE(Ui().Find(ViewerView::kToolsColumnName)->IsDisplayed()) << where;
        EXPECT_TRUE(Ui().Find(ViewerView::kInfoSheetName)->IsDisplayed()) << where;
        ASSERT_TRUE(toggle("sheet"));
        Frames().RunFor(0.5s);
        EXPECT_FALSE(Ui().Find(ViewerView::kInfoSheetName)->IsDisplayed()) << where;
        for (const auto& [theme, tone] : {std::pair{Theme::Light, "light"}, {Theme::Dark, "dark"}}) {
            Get<ThemeService>().SetTheme(theme);
            Frames().RunFor(0.5s);
            Ui().SaveScreenshot(fmt::format("viewer/panels-closed-{}-{}", size.name, tone));
        }
        // The same switches open the panels again. The tool check after them would fail if the
        // column had stayed closed.
        ASSERT_TRUE(toggle("tools"));
        ASSERT_TRUE(toggle("sheet"));
        Frames().RunFor(0.5s);
        ExpectToolsWhole(where);
        ASSERT_TRUE(Click("sheet-size"));
        Frames().RunFor(0.5s);
        // The reset sits in the menu at all sizes, so the menu button is used here even where the
        // switches are in the bar.
        ASSERT_TRUE(Click("tools-menu-button"));
        ASSERT_TRUE(Click("menu-reload"));
        Frames().RunFor(0.5s);
        for (std::string_view name : {"reset-confirm-yes", "reset-confirm-no"})
            ExpectWhole(*Ui().Find(name), where);
        for (const auto& [theme, tone] : {std::pair{Theme::Light, "light"}, {Theme::Dark, "dark"}}) {
            Get<ThemeService>().SetTheme(theme);
            Frames().RunFor(0.5s);
            Ui().SaveScreenshot(fmt::format("viewer/reset-question-sheet-full-{}-{}", size.name, tone));
        }
        Get<ThemeService>().SetTheme(Theme::Light);
        ASSERT_TRUE(Click("reset-confirm-no"));
        Frames().RunFor(0.5s);
        EXPECT_THAT(SelectedNames(), ElementsAre(kBiceps)) << where << ": refused, nothing is reset";
        ASSERT_TRUE(Click("sheet-size"));
        Frames().RunFor(0.5s);
    }
    EXPECT_THAT(Frames().errors, IsEmpty());
}

// A resize must not apply the opening arguments again, which name the biceps. For that the user's
// choice has to differ from them before the size changes.
TEST_F(ViewerWindows, ABuildForANewShapeKeepsWhatTheUserSelectedNotWhatTheViewerWasOpenedWith) {
    OpenViewer(kArmModel, kBiceps);
    Get<IFramingService>().FrameAll();
    Frames().RunFor(2s);
    // Another structure, picked where it shows clear of the muscle.
    for (const std::string& name : ShownParts())
        if (name != kBiceps && SelectedNames() == std::vector<std::string>{std::string(kBiceps)})
            ClickOnBody(name);
    const std::vector<std::string> picked = SelectedNames();
    // The clicks stop as soon as the selection is no longer the biceps alone, which includes a
    // click that leaves nothing selected. This demands exactly one other structure, so such a miss
    // ends the test here.
    ASSERT_THAT(picked, ElementsAre(Ne(kBiceps)));
    const std::string title = LabelText("sheet-title");
    GetEngine().window.Resize({420, 800});
    Frames().RunFor(2s);
    EXPECT_EQ(SelectedNames(), picked) << "not the structure the viewer was opened to show";
    EXPECT_EQ(LabelText("sheet-title"), title);
    EXPECT_THAT(Frames().errors, IsEmpty());
}

TEST_F(ViewerWindows, TheSavedViewsButtonsWrapOrGrowAndAreNeverCut) {
    // Top may be null, and casting a null pointer gives null again, so one ASSERT covers both no
    // screen and a different screen.
    auto* home =
        dynamic_cast<HomeView*>(Get<NavigationService>().Top() ? &Get<NavigationService>().Top()->View() : nullptr);
    ASSERT_NE(home, nullptr);
    // The busy overlay of the launch stays its least time.
    Frames().RunFor(3.5s);
    if (home->IsWalkthroughActive())
        ASSERT_TRUE(Click("walkthrough-skip"));
    for (const WindowSize& size : kSizes) {
        GetEngine().window.Resize(size.size);
        Frames().RunFor(1s);
        // The view is asked for again after the resize, so that no pointer from before it is used.
        home = dynamic_cast<HomeView*>(&Get<NavigationService>().Top()->View());
        ASSERT_NE(home, nullptr);
        // The prompt is shown once per size and stays open while the language changes, so its
        // buttons have to take the new texts and lay themselves out again in place.
        home->ShowSavedViewPrompt();
        for (const std::string_view language : {"en", "ru"}) {
            Get<ILocalizationService>().SetLanguage(language);
            for (const auto& [theme, tone] : {std::pair{Theme::Light, "light"}, {Theme::Dark, "dark"}}) {
                Get<ThemeService>().SetTheme(theme);
                Frames().RunFor(0.5s);
                Ui().SaveScreenshot(fmt::format("home/saved-view-{}-{}-{}", size.name, language, tone));
            }
            const std::string where = fmt::format("{} in {}", size.name, language);
            for (std::string_view name : {"saved-view-discard", "saved-view-restore"}) {
                // The cast is needed for IsEllipsized, and its null covers a missing button as
                // well as one that is not a label.
                auto* button = dynamic_cast<ui::Label*>(Ui().Find(name));
                ASSERT_NE(button, nullptr) << name;
                ExpectWhole(*button, where);
                // ExpectWhole looks at the box alone. A button can lie whole on screen and still
                // have its text shortened inside, so that is checked apart.
                EXPECT_FALSE(button->IsEllipsized()) << where << ": " << button->Text();
            }
        }
        Get<ILocalizationService>().SetLanguage("en");
        Get<ThemeService>().SetTheme(Theme::Light);
        home->HideSavedViewPrompt();
    }
    EXPECT_THAT(Frames().errors, IsEmpty());
}

} // namespace
} // namespace soma
