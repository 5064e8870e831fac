/*
 * Checks two sources of the camera's pivot, one taken from the selection and one from what the
 * camera sees. The fixture builds both over the same scene and selection, and the tests place
 * balls at known points, so the expected centre can be worked out by hand. Either source may put a
 * named pivot object among the scene's roots. Counting the roots of that name shows whether
 * repeated requests reuse one object.
 */
#include "tests/viewer/viewer_fixture.h"
#include "viewer/camera/pivot_sources.h"

namespace soma {
namespace {

using namespace testing;

struct PivotSources : ViewerFixture {
    // Frames run first, so the count is of a settled scene. Only roots are searched: a pivot
    // placed under a parent would not be counted.
    std::size_t Count(std::string_view name) {
        RunFrames();
        std::size_t count = 0;
        for (const SceneObject* root : engine.scene.Roots())
            count += root->Name() == name;
        return count;
    }

    CurrentModelKey modelKey;
    SelectionPivot bySelection{selection, engine.scene};
    VisibleModelPivot byView{camera, modelKey, selection};
};

TEST_F(PivotSources, TheSelectionPivotIsTheCentreOfTheLastPartLeavingOutGroupObjects) {
    SceneObject& bone = AddBall("Os", {0, 1, 0}, 0.1f);
    SceneObject& muscle = AddBall("Musculus", {1, 1, 0}, 0.1f);
    SceneObject& child = AddBall("Belly", {1, 2, 0}, 0.1f, &muscle);
    SceneObject& pin = AddBall("Caput", {5, 5, 5}, 0.1f, &muscle);
    pin.SetTag(std::string(kGroupTag));
    AddBall("Pin head", {9, 9, 9}, 0.1f, &pin);

    selection.Add(&pin);
    EXPECT_FALSE(bySelection.IsAvailable());
    selection.Add(&bone);
    selection.Add(&muscle);
    ASSERT_TRUE(bySelection.IsAvailable());
    // The muscle was added last, so the bone plays no part. Its own ball at y = 1 and Belly at y =
    // 2 give 1.5; Caput at 5, or the untagged Pin head beneath it at 9, would pull the centre
    // away.
    SceneObject* pivot = bySelection.GetPivot();
    ASSERT_NE(pivot, nullptr);
    EXPECT_NEAR(glm::distance(pivot->Position(), Vec3(1, 1.5f, 0)), 0, 1e-4f);

    // An inactive child is not searched.
    child.SetActive(false);
    EXPECT_NEAR(glm::distance(bySelection.GetPivot()->Position(), Vec3(1, 1, 0)), 0, 1e-4f);
    EXPECT_EQ(Count(SelectionPivot::kPivotName), 1u);
}

TEST_F(PivotSources, APartWhoseGeometryIsAllTaggedIsItsOwnPivot) {
    SceneObject& host = engine.scene.Create("Host");
    SceneObject& pin = AddBall("Caput", {0, 1, 0}, 0.1f, &host);
    pin.SetTag(std::string(kGroupTag));
    selection.Add(&host);
    EXPECT_EQ(bySelection.GetPivot(), &host);
    EXPECT_EQ(Count(SelectionPivot::kPivotName), 0u);

    // The test never takes the host out of the selection, so the source itself must notice that
    // the object is gone.
    host.Destroy();
    RunFrames();
    EXPECT_EQ(bySelection.GetPivot(), nullptr);
}

TEST_F(PivotSources, TheVisiblePivotServesWholeBodyModelsWithSomethingInView) {
    for (const auto& [key, qualifies] :
         std::initializer_list<std::pair<const char*, bool>>{{"bone_cartilage_body", true},
                                                             {"MUSCLE_BODY", true},
                                                             {"Bone", true},
                                                             {"organ", true},
                                                             {"bone_arm(r)", false},
                                                             {"organs", false},
                                                             {"", false}})
        EXPECT_EQ(VisibleModelPivot::Qualifies(key), qualifies) << key;

    AddBall("Os", {0, 1, 0}, 0.1f);
    AddBall("Os2", {0.4f, 1, 0}, 0.1f);
    // Behind the camera, so out of the picture.
    AddBall("Behind", {0, 1, -10}, 0.1f);
    modelKey.SetKey("bone_arm(r)");
    EXPECT_FALSE(byView.IsAvailable());
    modelKey.SetKey("bone_body");
    ASSERT_TRUE(byView.IsAvailable());
    // Asked twice on purpose: the count below would find a second pivot object if each call made
    // its own. The centre is halfway between x = 0 and x = 0.4.
    byView.GetPivot();
    SceneObject* pivot = byView.GetPivot();
    EXPECT_NEAR(glm::distance(pivot->Position(), Vec3(0.2f, 1, 0)), 0, 1e-4f);
    EXPECT_EQ(Count(VisibleModelPivot::kPivotName), 1u);

    SceneObject& bone = AddBall("Selected", {0, 1, 0}, 0.1f);
    selection.Add(&bone);
    EXPECT_FALSE(byView.IsAvailable());
    selection.Clear();

    // With the camera turned away nothing is in view.
    cameraObject.SetRotation(LookRotation(-kForward));
    // The turned camera faces the ball at z = -10, which would otherwise count as something in
    // view.
    for (SceneObject* root : engine.scene.Roots())
        if (root->Name() == "Behind")
            root->SetActive(false);
    EXPECT_FALSE(byView.IsAvailable());
    EXPECT_EQ(byView.GetPivot(), nullptr);
}

} // namespace
} // namespace soma
