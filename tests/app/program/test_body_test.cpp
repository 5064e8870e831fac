// The whole program over the small test body that the content tool builds from tests/data: the launch finds its
// tables, and a model of it loads into the viewer and can be selected.
#include "content/model/model_loader.h"
#include "model/selection_controller.h"
#include "services/vocabulary/structure_record.h"
#include "tests/support/program/whole_program.h"

#include <gtest/gtest.h>

namespace soma {
namespace {

using namespace testing;

struct SmallBodyProgram : Test, WholeProgram {
    SmallBodyProgram() : WholeProgram({.testBody = true}) {}
};

TEST_F(SmallBodyProgram, TheLaunchReadsItsTablesAndAModelOfItLoads) {
    Frames().RunUntil([&] { return Launch().IsDone(); }, 120s);
    ASSERT_TRUE(Launch().Succeeded());
    EXPECT_EQ(Get<IStructureCatalog>().Find("Humerus (r)")->names.otherText, "Humerus (right)");

    Await(Get<IModelLoader>().LoadAsync({.key = "bone_arm(r)"}, {}));
    std::vector<std::string> parts;
    for (const SceneObject* part : Get<IModelScene>().ChildObjects())
        parts.push_back(part->Name());
    EXPECT_THAT(parts, IsSupersetOf({"Humerus (r)", "Radius (r)", "Scapula (r)"}));
    EXPECT_THAT(parts, Not(Contains("Humerus (l)")));

    SceneObject* humerus = GetEngine().scene.Find("Humerus (r)");
    ASSERT_TRUE(humerus);
    Get<ISelectionController>().SelectPart(humerus);
    EXPECT_THAT(Get<ISelectionController>().Selected(), ElementsAre(humerus));
}

} // namespace
} // namespace soma
