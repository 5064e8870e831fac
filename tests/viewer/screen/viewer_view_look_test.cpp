// The viewer's look in every shape, theme and language: nothing cut short, nothing left untranslated, and the
// pictures under build/screens/viewer/ to look at.
#include "engine/scene/scene_object.h"
#include "services/vocabulary/structure_record.h"
#include "tests/viewer/screen/viewer_view_fixture.h"

namespace soma {
namespace {

// Opens the real viewer documents in several window shapes, themes and languages, fills them with
// long texts and checks that no shown label is cut short or still shows its key. Each round opens
// a fresh view, sets its content through the presenter's operations, lets the layout settle,
// collects the faulty labels and saves pictures. It then destroys the view and closes its document
// before the next round opens another. The first test covers the sheet, the menu and the layers
// panel; the second covers the guide, the search and the notices.
struct Shape {
    std::string_view name;
    glm::ivec2 size;
};

// The order matters: the second test picks the landscape and small shapes by their positions, 0
// and 3.
constexpr std::array kShapes{Shape{"landscape", {1280, 800}}, Shape{"portrait", {400, 800}},
                             Shape{"square", {800, 760}}, Shape{"small", {360, 640}}};

StructureRecord Femur() {
    StructureRecord record;
    record.name = "bone_Femur (r)";
    record.names = {"Бедренная кость (правая)", "Femur (right)"};
    record.secondNames = {"Самая длинная и крепкая кость тела; соединяет таз с коленом.",
                          "The longest and strongest bone of the body; it joins the hip to the knee."};
    return record;
}

struct ViewerLookTest : ViewerViewFixture {};

TEST_F(ViewerLookTest, EveryShapeThemeAndLanguageShowsItsTextsWhole) {
    const StructureRecord femur = Femur();
    for (const Shape& shape : kShapes)
        for (const Theme theme : {Theme::Light, Theme::Dark})
            for (const std::string_view language : {"en", "ru", "de", "es", "tr"}) {
                // Whether a text fits does not depend on the theme: the other languages are checked in one.
                const bool pictured = language == "en" || language == "ru";
                // Each shape thus runs seven times: five languages in light and two in dark, which
                // makes 28 rounds for the four shapes.
                if (!pictured && theme == Theme::Dark)
                    continue;
                SCOPED_TRACE(fmt::format("{} {} {}", shape.name, theme == Theme::Dark ? "dark" : "light", language));
                ViewerView& shown = Open(shape.size, language, theme);
                shown.ShowStructureInfo(&femur, {});
                shown.SetSheetContent(true);
                shown.SetHintText(texts.GetText("viewer.hint.mouse", ""));
                Settle();
                EXPECT_THAT(FaultyLabels(), testing::IsEmpty());
                const std::string name =
                    fmt::format("viewer/{}-{}-{}", shape.name, theme == Theme::Dark ? "dark" : "light", language);
                // The pictures are of the two scripts.
                if (pictured)
                    viaInput.SaveScreenshot(name);
                // The layers open first because opening them hides the tools menu; in the other
                // order the menu's labels would not be displayed, and the label check passes over
                // what is not displayed.
                shown.SetLayersPanelOpen(true, false);
                shown.OpenToolsMenuNow();
                Settle();
                EXPECT_THAT(FaultyLabels(), testing::IsEmpty());
                if (pictured)
                    viaInput.SaveScreenshot(name + "-menus");
                // Folded to its head, the layers panel shows its arrow, its dots and its count whole.
                shown.HideToolsMenuNow();
                Settle(2);
                ASSERT_TRUE(viaInput.Click(ViewerView::kLayersFoldName));
                Settle();
                EXPECT_TRUE(shown.IsLayersPanelFolded());
                EXPECT_THAT(FaultyLabels(), testing::IsEmpty());
                if (pictured)
                    viaInput.SaveScreenshot(name + "-layers-folded");
                // The document is reached through the view, so the view is destroyed first, the
                // document closed next and the pointer dropped last. With the pointer empty, the
                // fixture's destructor does not destroy the view a second time.
                view->Destroy();
                ui.Close(view->GetDocument());
                view.reset();
                Settle(2);
            }
}

TEST_F(ViewerLookTest, TheGuideTheSearchAndTheNoticesShowWholeInBothShapes) {
    const std::vector<SearchResultRow> rows{
        {"Structures", "<b>Бедр</b>енная кость (справа)", "bone_body|Femur (r)"},
        {"Structures", "<b>Бедр</b>енная кость (слева)", "bone_body|Femur (l)"},
        {"Structures", "<b>Бедр</b>енная вена (справа)", "vessel_body|Vena femoralis (r)"}};
    for (const Shape& shape : {kShapes[0], kShapes[3]})
        for (const Theme theme : {Theme::Light, Theme::Dark}) {
            SCOPED_TRACE(fmt::format("{} {}", shape.name, theme == Theme::Dark ? "dark" : "light"));
            const std::string suffix = fmt::format("{}-{}", shape.name, theme == Theme::Dark ? "dark" : "light");
            ViewerView& shown = Open(shape.size, "ru", theme);
            shown.ShowGuide(texts.GetText("viewer.guide.close", ""));
            // The step line is written out in Russian here, while the title and the pointer text
            // come from the text table, so a missing entry would show up as a key.
            shown.ShowGuideStep(fmt::format("Шаг {} из {}", 1, 3), texts.GetText("viewer.guide.step1.title", ""),
                                texts.GetText("viewer.guide.step1.pointer", ""));
            shown.SetGuideProgress(0.4f);
            Settle();
            EXPECT_THAT(FaultyLabels(), testing::IsEmpty());
            viaInput.SaveScreenshot("viewer/guide-" + suffix);
            shown.HideGuide();
            // Showing the guide also switched the guided view mode on, so that mode is ended
            // before the search panel is opened.
            shown.SetGuidedViewMode(false);
            shown.OpenSearchPanel();
            Settle(2);
            ASSERT_TRUE(viaInput.Type(ViewerView::kSearchFieldName, "бедр"));
            // No presenter listens to the typed text in this fixture, so the rows are handed to
            // the view directly.
            shown.ShowSearchResults(rows);
            shown.ShowNotice(texts.GetText("viewer.related.failed", ""), Seconds(4.2));
            shown.ShowContentProgress(true);
            shown.SetContentProgress(0.6f, texts.GetText("viewer.contentSet.loading", ""));
            Settle();
            // The results, the notice and the progress bar are on screen together here, so they
            // are checked while they compete for the same room.
            EXPECT_THAT(FaultyLabels(), testing::IsEmpty());
            viaInput.SaveScreenshot("viewer/search-" + suffix);
            view->Destroy();
            ui.Close(view->GetDocument());
            view.reset();
            Settle(2);
        }
}

} // namespace
} // namespace soma
