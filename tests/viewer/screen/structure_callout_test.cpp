// The callout beside the selected structure: its texts, its side of the structure, its distance from it, and when it
// shows.
#include "engine/render/camera.h"
#include "services/vocabulary/structure_record.h"
#include "tests/viewer/screen/viewer_view_fixture.h"

namespace soma {
namespace {

TEST(StructureCalloutTexts, TheShortNameAndTheOneLineDescription) {
    const std::pair<std::string_view, std::string_view> shortNames[] = {
        {"bone_Femur (r)", "Femur (r)"}, {"Femur (r)", "Femur (r)"}, {"bone_", "bone_"}, {"a_b_c", "b_c"}, {"  ", ""},
        {" muscle_ Biceps ", "Biceps"},
    };
    for (const auto& [identifier, expected] : shortNames)
        EXPECT_EQ(StructureCallout::ShortStructureName(identifier), expected) << identifier;
    const std::pair<std::string_view, std::string_view> flattened[] = {
        {"One\r\ntwo\nthree\rfour", "One two three four"},
        {"  runs    of   spaces  ", "runs of spaces"},
        {" \n ", ""},
    };
    for (const auto& [text, expected] : flattened)
        EXPECT_EQ(StructureCallout::FlattenText(text), expected) << text;
}

struct StructureCalloutTest : ViewerViewFixture {
    // The camera at the origin, looking along +z.
    Camera& Eye() {
        Camera& camera = viewer.GetCamera();
        camera.Owner().SetPosition({0, 0, 0});
        camera.Owner().SetRotation(Quat(1, 0, 0, 0));
        return camera;
    }
};

TEST_F(StructureCalloutTest, ItSitsBesideTheStructureOnTheSideAwayFromTheEdge) {
    Camera& camera = Eye();
    const Vec3 ahead{0, 0, 2};
    const CalloutPlacement centred = StructureCallout::Place(camera, Bounds::FromCenter(ahead, Vec3(0.001f)));
    EXPECT_EQ(centred.side, 1);
    // A thin structure still keeps a gap of 0.012 + 0.8 × 0.02 to the right.
    EXPECT_NEAR(glm::dot(centred.anchor - ahead, camera.Owner().Right()), 0.028f, 1e-4f);

    // Beyond 0.58 of the view's width it goes to the left.
    const Vec3 rightward = ahead + camera.Owner().Right() * 0.6f;
    ASSERT_GT(camera.WorldToViewportPoint(rightward).x, 0.58f);
    EXPECT_EQ(StructureCallout::Place(camera, Bounds::FromCenter(rightward, Vec3(0.01f))).side, -1);

    // Its scale follows the distance between the limits.
    EXPECT_FLOAT_EQ(StructureCallout::Place(camera, Bounds::FromCenter({0, 0, 0.5f}, Vec3(0.01f))).scale, 0.001f);
    EXPECT_FLOAT_EQ(StructureCallout::Place(camera, Bounds::FromCenter({0, 0, 100}, Vec3(0.01f))).scale, 0.007f);
}

TEST_F(StructureCalloutTest, ItShowsOnlyInFullViewWithContentAndATarget) {
    Eye();
    ViewerView& shown = Open();
    SceneObject& femur = scene.Create("Femur (r)");
    femur.SetPosition({0, 0, 3});
    StructureRecord record{.name = "bone_Femur (r)",
                           .names = {"Бедренная кость", "Femur"},
                           .secondNames = {"Длинная\nкость", "A long\nbone"}};
    shown.ShowStructureInfo(&record, Handle<SceneObject>(&femur));
    shown.ShowInfoSheet();
    Settle();
    EXPECT_FALSE(shown.Callout().IsActive()) << "the sheet shows it outside full view";
    EXPECT_EQ(shown.Callout().Body(), "A long bone");
    EXPECT_EQ(static_cast<ui::Label*>(Find("sheet-body"))->Text(), "A long\nbone") << "the sheet keeps the lines";

    shown.SetFullViewMode(true);
    Settle();
    ASSERT_TRUE(shown.Callout().IsActive());
    EXPECT_TRUE(shown.Callout().Card()->IsDisplayed());
    // Beside the femur, which lies straight ahead in the middle of the window.
    const Rect card = shown.Callout().Card()->WorldBound();
    EXPECT_NEAR(card.x, 640, 24);
    EXPECT_NEAR(card.y + card.height / 2, 400, 24);
    viaInput.SaveScreenshot("viewer/callout-landscape-light");
    // The sheet's tokens colour the card, and follow the theme.
    const auto colourOf = [&](std::string_view className) {
        return shown.Callout().Card()->FindFirst({.className = className})->Style().color;
    };
    EXPECT_EQ(colourOf("callout-title"), Color::FromHex(0x000000));
    EXPECT_EQ(colourOf("callout-body"), Color::FromHex(0x3C3C3C));
    themes.SetTheme(Theme::Dark);
    Settle();
    EXPECT_EQ(colourOf("callout-title").r, 1);
    EXPECT_NEAR(colourOf("callout-title").a, 0.98f, 0.002f);
    EXPECT_EQ(colourOf("callout-subtitle"), Color::FromHex(0x6E6E6E));
    themes.SetTheme(Theme::Light);
    Settle();
    guided.SetGuidedMode(true);
    Settle();
    EXPECT_FALSE(shown.Callout().IsActive());
    guided.SetGuidedMode(false);
    shown.ClearSheetContent();
    Settle();
    EXPECT_FALSE(shown.Callout().IsActive());
    EXPECT_FALSE(shown.Callout().Card()->IsDisplayed());
}

} // namespace
} // namespace soma
