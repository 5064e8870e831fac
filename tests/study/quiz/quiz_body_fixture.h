// The whole program over the small test body, with a model of the right arm loaded into the viewer.
#pragma once

#include "content/model/model_loader.h"
#include "engine/core/random.h"
#include "engine/physics/colliders.h"
#include "study/quiz/part_info_provider.h"
#include "study/quiz/quiz_session_factory.h"
#include "tests/study/quiz/records_fixture.h"
#include "tests/support/program/whole_program.h"
#include "viewer/viewer_context.h"

#include <gmock/gmock.h>

namespace soma {

struct QuizBodyFixture : testing::Test, WholeProgram {
    QuizBodyFixture() : WholeProgram({.testBody = true}) {}

    // The bones, the muscles and the nerves of the right arm.
    static constexpr std::string_view kArmModel = "bone_muscle1_muscle2_muscle3_nerve_arm(r)";

    void LoadArm() {
        Frames().RunUntil([&] { return Launch().IsDone(); }, 120s);
        ASSERT_TRUE(Launch().Succeeded());
        Await(Get<IModelLoader>().LoadAsync({.key = std::string(kArmModel)}, {}));
        Frames().RunFrames(2);
        Get<Random>().Seed(11);
    }
    SceneObject& Part(std::string_view name) {
        SceneObject* part = GetEngine().scene.Find(name, Inactive::Include);
        if (!part)
            throw std::runtime_error("No part " + std::string(name));
        return *part;
    }
    const IViewerContext& Viewer() { return Get<IViewerContext>(); }
    // A factory of the program's services that logs into `log`.
    QuizSessionFactory Factory() {
        return QuizSessionFactory(Get<ILocalizationService>(), Get<IStructureCatalog>(), Get<IPartInfoProvider>(),
                                  Viewer(), Get<Physics>(), log, Get<Random>());
    }

    RecordingLog log;
};

} // namespace soma
