// The viewer's look in every shape, theme and language: nothing cut short, nothing left untranslated, and the
// pictures under build/screens/viewer/ to look at.
#include "engine/scene/scene_object.h"
#include "services/vocabulary/structure_record.h"
#include "tests/viewer/screen/viewer_view_fixture.h"

namespace soma {
namespace {

struct Shape {
    std::string_view name;
    glm::ivec2 size;
};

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
            for (const std::string_view language : {"en", "ru"}) {
                SCOPED_TRACE(fmt::format("{} {} {}", shape.name, theme == Theme::Dark ? "dark" : "light", language));
                ViewerView& shown = Open(shape.size, language, theme);
                shown.ShowStructureInfo(&femur, {});
                shown.SetSheetContent(true);
                shown.SetHintText(texts.GetText("viewer.hint.mouse", ""));
                Settle();
                EXPECT_THAT(FaultyLabels(), testing::IsEmpty());
                const std::string name =
                    fmt::format("viewer/{}-{}-{}", shape.name, theme == Theme::Dark ? "dark" : "light", language);
                viaInput.SaveScreenshot(name);
                shown.SetLayersPanelOpen(true, false);
                shown.OpenToolsMenuNow();
                Settle();
                EXPECT_THAT(FaultyLabels(), testing::IsEmpty());
                viaInput.SaveScreenshot(name + "-menus");
                view->Destroy();
                ui.Close(view->GetDocument());
                view.reset();
                Settle(2);
            }
}

} // namespace
} // namespace soma
