// The order of a structure quiz: a random walk over the parts that always steps to one of the nearest left.
#include "engine/render/renderers.h"
#include "study/quiz/quiz_target_sequence.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/ball.h"
#include "viewer/selection/selection_set.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using namespace testing;

// Lays parts out along the x axis of a scene and checks the order QuizTargetSequence gives them,
// then where StructurePosition places a part that has renderers, pins or neither. The order is
// drawn from a seeded Random, so the walks are judged by distance, or by a table with one walk for
// each start, and not by a recorded order. The start itself may be any part.
struct QuizTargetOrder : EngineFixture {
    // Parts along the x axis, at the given places.
    std::vector<SceneObject*> PartsAt(std::initializer_list<float> places) {
        std::vector<SceneObject*> parts;
        for (const float x : places) {
            SceneObject& part = engine.scene.Create(fmt::format("Part at {}", x));
            part.SetPosition({x, 0, 0});
            parts.push_back(&part);
        }
        return parts;
    }

    Random random;
};

TEST_F(QuizTargetOrder, EveryStepGoesToOneOfTheThreeNearestPartsLeft) {
    const std::vector<SceneObject*> parts = PartsAt({0, 1, 2, 3, 10, 11, 12, 13, 30});
    std::vector<SceneObject*> withRepeats = parts;
    // A repeat and a null go in with the nine parts; neither may add a step to the order.
    withRepeats.push_back(parts.front());
    withRepeats.push_back(nullptr);
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        random.Seed(seed);
        const std::vector<SceneObject*> order = QuizTargetSequence(withRepeats, StructurePosition, 3, random);
        ASSERT_THAT(order, UnorderedElementsAreArray(parts)) << "each part once";
        std::vector<SceneObject*> left(parts);
        // The first part is the free choice of a start, so no distance is checked for it and the
        // steps begin at 1.
        std::erase(left, order.front());
        for (std::size_t step = 1; step < order.size(); ++step) {
            const float from = order[step - 1]->Position().x;
            std::vector<float> distances;
            for (const SceneObject* part : left)
                distances.push_back(std::abs(part->Position().x - from));
            std::ranges::sort(distances);
            // Index 2 is the third nearest, and the clamp takes the farthest once fewer than three
            // are left. At 3 with 0, 1 and 2 already visited, the distances are 7, 8, 9, 10 and
            // 27, so a step to 12 passes and one to 13 fails.
            const float third = distances[std::min<std::size_t>(2, distances.size() - 1)];
            EXPECT_LE(std::abs(order[step]->Position().x - from), third) << "seed " << seed << ", step " << step;
            // Taken out only after its distance was compared, or the part stepped to would be
            // missing from its own choices.
            std::erase(left, order[step]);
        }
    }
}

TEST_F(QuizTargetOrder, ANearestCountBelowOneWalksToTheNearestPart) {
    const std::vector<SceneObject*> parts = PartsAt({0, 5, 1, 4, 2});
    random.Seed(3);
    // A count of 0 works as 1, which leaves only the start to chance.
    const std::vector<SceneObject*> order = QuizTargetSequence(parts, StructurePosition, 0, random);
    std::vector<float> places;
    for (const SceneObject* part : order)
        places.push_back(part->Position().x);
    // From wherever it starts, a walk to the nearest each time.
    const std::map<float, std::vector<float>> walks{
        {0, {0, 1, 2, 4, 5}}, {1, {1, 0, 2, 4, 5}}, {2, {2, 1, 0, 4, 5}}, {4, {4, 5, 2, 1, 0}}, {5, {5, 4, 2, 1, 0}}};
    // The start picks the walk. From 1, both 0 and 2 are one away, and the table expects 0, the
    // earlier in the input.
    EXPECT_EQ(places, walks.at(places.front()));
}

TEST_F(QuizTargetOrder, OnePartIsItsOwnOrder) {
    const std::vector<SceneObject*> parts = PartsAt({7});
    EXPECT_THAT(QuizTargetSequence(parts, StructurePosition, 3, random), ElementsAre(parts.front()));
    EXPECT_THAT(QuizTargetSequence({}, StructurePosition, 3, random), IsEmpty());
}

TEST_F(QuizTargetOrder, APartIsPlacedByItsShownRenderersAndNotByItsPins) {
    SceneObject& part = engine.scene.Create("Part");
    part.SetPosition({100, 0, 0});
    SceneObject& body = engine.scene.Create("Body", &part);
    // Positions are in world space: under a parent at x 100, the body is still expected at x 0.
    body.SetPosition({0, 4, 0});
    body.AddComponent<MeshRenderer>(Ball({}, 1, 8), Materials{std::make_shared<Material>("ivory", kWhite)});
    SceneObject& pin = engine.scene.Create("Pin", &part);
    // Only the tag tells the pin's ball from the body's. Were it counted, the middle of both would
    // lie at y 27 instead of 4.
    pin.SetTag(std::string(kGroupTag));
    pin.SetPosition({50, 50, 50});
    pin.AddComponent<MeshRenderer>(Ball({}, 1, 8), Materials{std::make_shared<Material>("ivory", kWhite)});
    RunFrames(1);
    EXPECT_NEAR(StructurePosition(&part).y, 4, 1e-4);
    EXPECT_NEAR(StructurePosition(&part).x, 0, 1e-4);

    body.SetActive(false);
    EXPECT_EQ(StructurePosition(&part), Vec3(100, 0, 0)) << "with only pins, its own position";
    EXPECT_EQ(StructurePosition(nullptr), Vec3(0));
}

} // namespace
} // namespace soma
