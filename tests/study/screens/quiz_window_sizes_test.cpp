// The quiz in windows from wide to the smallest upright one, in both languages and themes: a typed answer's
// suggestion is one line measured as it is drawn, inside its row, and the menu's choices are never cut.
#include "content/model/part_states.h"
#include "engine/ui/label.h"
#include "engine/ui/text_field.h"
#include "home/home_view.h"
#include "services/localization/localization_service.h"
#include "study/quiz_screen/quiz_presenter.h"
#include "tests/support/program/program_screens.h"
#include "tests/support/screens/screen_stack.h"
#include "ui/content_loading_args.h"
#include "ui/navigation_service.h"
#include "ui/theme_service.h"
#include "viewer/viewer_context.h"

#include <gtest/gtest.h>

namespace soma {

// Drives the whole program from its home screen into a quiz about one bone, then measures the
// quiz's labels in each window size and language. The fixture's constructor brings the program to
// the home screen, StartQuizOnTheHumerus opens the quiz over the viewer, and the Expect helpers
// read bounds from the live UI. Changes of size, language and theme take effect over frames, so
// the test runs some before it measures. One program and one quiz serve all the passes, so each
// pass closes the menu and puts the light theme back for the next.
class ContentLoadingView;

namespace {

using namespace testing;

struct WindowSize {
    glm::ivec2 size;
    // Goes into failure messages and screenshot names, so it has to be distinct for each size.
    std::string_view name;
};

constexpr std::array kSizes{WindowSize{{1280, 800}, "1280x800"}, WindowSize{{900, 900}, "900x900"},
                            WindowSize{{360, 640}, "360x640"}};

// The order of the bases matters: ProgramScreens is built before WholeProgram, whose constructor
// argument already reads it.
struct QuizWindows : Test, ProgramScreens, WholeProgram {
    // Static, because it runs while the fixture is still under construction and may use only the
    // base handed to it.
    static WholeProgramOptions WithBody(const ProgramScreens& screens) {
        WholeProgramOptions options = screens.Options();
        options.testBody = true;
        return options;
    }

    QuizWindows() : WholeProgram(WithBody(*this)) {
        Frames().RunUntil([&] { return Launch().IsDone(); }, 120s);
        Frames().RunUntil([&] { return TopName() == "HomeView"; });
        // The walkthrough is looked for just once, below, so these frames give it time to appear
        // first.
        Frames().RunFor(3.5s);
        // The cast gives null when another view is on top, and the skip is then passed over. The
        // check inside is an EXPECT because a constructor cannot hold gtest's ASSERT macros, which
        // return a value.
        if (auto* home = dynamic_cast<HomeView*>(&Get<NavigationService>().Top()->View());
            home && home->IsWalkthroughActive())
            EXPECT_TRUE(Ui().Click("walkthrough-skip"));
        Frames().RunFor(0.5s);
    }

    std::string TopName() { return TopScreenName(Get<NavigationService>()); }
    // Valid only while the quiz is the top screen: a cast of a reference throws std::bad_cast for
    // any other presenter.
    QuizPresenter& Quiz() { return dynamic_cast<QuizPresenter&>(Get<NavigationService>().Top()->Presenter()); }
    void StartQuizOnTheHumerus() {
        Get<INavigationService>().Open<ContentLoadingView>(
            ContentLoadingArgs{.key = "bone_arm(r)", .resetViewAfterLoad = true});
        // The request below captures part states from the viewer's model, so the viewer has to be
        // on top before it is filled in.
        Frames().RunUntil([&] { return TopName() == "ViewerView"; }, 120s);
        QuizRequest request;
        // Inactive::Include lets the search find the bone even if it is switched off in the scene.
        request.targets.emplace_back(GetEngine().scene.Find("Humerus (r)", Inactive::Include));
        request.partStates = CapturePartStates(Get<IViewerContext>().Model().Scene(), GetEngine().loop.GetClock());
        request.mode = "en";
        Get<INavigationService>().Open<QuizView>(QuizArgs{.request = request});
        Frames().RunFor(1s);
        ASSERT_EQ(TopName(), "QuizView");
    }
    // Shown whole in the window, and none of its text cut.
    void ExpectWhole(std::string_view name, std::string_view where) {
        // Null both when no element has this name and when the element is not a label. The ASSERT
        // then ends this call alone, and the caller goes on to the next name.
        auto* label = dynamic_cast<ui::Label*>(Ui().Find(name));
        ASSERT_NE(label, nullptr) << name;
        // World bounds are in style units, so the window's pixels are divided by the UI scale: 720
        // pixels at a scale of 2 are 360 units.
        const Vec2 window = Vec2(GetEngine().window.PixelSize()) / GetEngine().ui.Scale();
        const Rect bound = label->WorldBound();
        EXPECT_TRUE(label->IsDisplayed()) << where << ": " << name;
        EXPECT_GE(bound.x, 0) << where << ": " << name;
        EXPECT_LE(bound.Max().x, window.x) << where << ": " << name;
        EXPECT_LE(bound.Max().y, window.y) << where << ": " << name;
        EXPECT_FALSE(label->IsEllipsized()) << where << ": " << label->Text();
    }
    // Each suggestion's text is as wide as it is drawn, lies inside its row's padding, and ends in an ellipsis only
    // where its row is too narrow for it.
    void ExpectSuggestionsMeasuredAsDrawn(std::string_view where) {
        const std::vector<ui::Element*> rows =
            Ui().Find(QuizView::kAnswerListName)->FindAll({.className = QuizView::kListItemClass});
        // With no rows the loop below would check nothing and the test would pass.
        ASSERT_FALSE(rows.empty()) << where;
        const float scale = GetEngine().ui.Scale();
        for (ui::Element* row : rows) {
            auto* label = row->Find<ui::Label>(QuizView::kSuggestionTextName);
            ASSERT_NE(label, nullptr);
            // Lays the same text out again, independently of the label. It is rich because
            // suggestions carry markup whose tags must not count as width, and its size is in
            // scaled pixels, hence the divisions by scale below.
            const ui::TextLayout drawn(label->Text(), label->Style(), {.rich = true, .scale = scale});
            const Rect box = label->WorldBound();
            const Rect rowBox = row->WorldBound();
            const float padding = row->Style().padding.left.Resolve(0) + row->Style().padding.right.Resolve(0);
            const float room = rowBox.width - padding;
            // The equality works both ways: a text that is too wide must be cut, and one that fits
            // must not be. With a room of 280 at a scale of 2, 562 pixels make 281 units, over
            // 280.5, so an ellipsis is due; 560 pixels make 280 and fit.
            EXPECT_EQ(label->IsEllipsized(), drawn.Size().x / scale > room + 0.5f) << where << ": " << label->Text();
            // A cut label is narrower than its text, so only whole ones are compared. The width is
            // rounded up to a full pixel: 200.3 pixels at a scale of 2 become 201, or 100.5 units,
            // give or take one pixel.
            if (!label->IsEllipsized())
                EXPECT_NEAR(box.width, std::ceil(drawn.Size().x) / scale, 1 / scale) << where << ": " << label->Text();
            EXPECT_GE(box.x, rowBox.x + row->Style().padding.left.Resolve(0) - 0.5f) << where;
            EXPECT_LE(box.Max().x, rowBox.Max().x - row->Style().padding.right.Resolve(0) + 0.5f) << where;
            EXPECT_LE(box.height, rowBox.height) << where << ": one line";
        }
    }
};

TEST_F(QuizWindows, SuggestionsAreMeasuredAsDrawnAndTheMenuIsNeverCut) {
    StartQuizOnTheHumerus();
    // The button toggles the menu. It is opened, the typed mode is chosen and the menu is closed
    // again, so the first click on the button in each pass below opens it.
    ASSERT_TRUE(Ui().Click(QuizView::kPopupButtonName));
    ASSERT_TRUE(Ui().Click(QuizView::kTypedModeName));
    ASSERT_TRUE(Ui().Click(QuizView::kPopupButtonName));
    Frames().RunFor(0.3s);
    for (const WindowSize& size : kSizes) {
        GetEngine().window.Resize(size.size);
        Frames().RunFor(1s);
        ASSERT_EQ(TopName(), "QuizView");
        for (const std::string_view language : {"en", "ru"}) {
            Get<ILocalizationService>().SetLanguage(language);
            Frames().RunFor(0.5s);
            const std::string where = fmt::format("{} in {}", size.name, language);
            // What a person types first: a word's start, which matches inside the name as well.
            const std::string correct = Quiz().CurrentQuestion()->correct;
            // The field lives on from pass to pass, so the last pass's text is cleared before
            // typing.
            dynamic_cast<ui::TextField&>(*Ui().Find(QuizView::kAnswerFieldName)).SetValue("");
            // The four are bytes, not letters: "Humerus" gives "Hume", while a Cyrillic name in
            // UTF-8 gives two whole letters.
            ASSERT_TRUE(
                Ui().Type(QuizView::kAnswerFieldName, correct.substr(0, std::min<std::size_t>(4, correct.size()))));
            Frames().RunFor(0.3s);
            ExpectSuggestionsMeasuredAsDrawn(where);
            for (const auto& [theme, tone] : {std::pair{Theme::Light, "light"}, {Theme::Dark, "dark"}}) {
                Get<ThemeService>().SetTheme(theme);
                Frames().RunFor(0.5s);
                Ui().SaveScreenshot(fmt::format("study/sizes-typed-{}-{}-{}", size.name, language, tone));
            }
            // The dark theme, last in the loop, is still set here, so this repeats the measuring
            // under the other theme's styles.
            ExpectSuggestionsMeasuredAsDrawn(where);

            // The menu of modes, its choices whole in either language.
            ASSERT_TRUE(Ui().Click(QuizView::kPopupButtonName));
            Frames().RunFor(0.3s);
            for (std::string_view name : {QuizView::kLanguageModeName, QuizView::kObjectModeName,
                                          QuizView::kChoiceModeName, QuizView::kTypedModeName})
                ExpectWhole(name, where);
            Ui().SaveScreenshot(fmt::format("study/sizes-menu-{}-{}", size.name, language));
            ASSERT_TRUE(Ui().Click(QuizView::kPopupButtonName));
            Frames().RunFor(0.3s);
            // The menu was shown in the dark theme; the next pass measures its suggestions in the
            // light one first.
            Get<ThemeService>().SetTheme(Theme::Light);
        }
        Get<ILocalizationService>().SetLanguage("en");
    }
    EXPECT_THAT(Frames().errors, IsEmpty());
}

} // namespace
} // namespace soma
