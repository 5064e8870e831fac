/*
 * Drives a VariantMatcher with a loader that records its requests and sets the current key at
 * once, so that a test reads the outcome of a step from the key or from the request list. Show()
 * sets the keys and refreshes the matcher, after which its index and its step methods speak of
 * that model. The content loader yields no items and reports everything as loaded.
 */
#include "content/model/labelled_asset_loader.h"
#include "content/model/model_loader.h"
#include "model/layers/layer_variants.h"
#include "services/records/current_model_key.h"
#include "tests/engine/engine_fixture.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using namespace testing;

// Takes the key as the real loader does, reporting what the test asks for.
struct ScriptedLoader : IModelLoader {
    explicit ScriptedLoader(ICurrentModelKey& currentKey) : currentKey(currentKey) {}

    // The request is recorded first, so a failed load counts too. The failure comes after the
    // progress and status but before the keys change, so the current key stays as it was. As this
    // is no coroutine, the exception leaves the call itself and not the task.
    Task<> LoadAsync(LayerLoadRequest request, CancellationToken) override {
        requests.push_back(request);
        for (const float value : progress)
            progressChanged.Raise(value);
        if (status)
            statusChanged.Raise(*status);
        if (fail)
            throw std::runtime_error("the package is damaged");
        // Must come before SetKey, which overwrites the key that is to be remembered.
        currentKey.SetPreviousKey(currentKey.Key());
        currentKey.SetKey(request.key);
        return CompletedTask();
    }
    Task<> AddKeysAsync(std::vector<std::string>, FractionProgress, CancellationToken) override {
        return CompletedTask();
    }

    ICurrentModelKey& currentKey;
    std::vector<LayerLoadRequest> requests;
    std::vector<float> progress;
    std::optional<std::string> status;
    bool fail = false;
};

struct Content : ILabelledAssetLoader {
    Task<std::vector<LoadedItem>> LoadLabelAsync(std::string, FractionProgress, CancellationToken) override {
        return CompletedTask(std::vector<LoadedItem>());
    }
    Task<std::vector<LoadedItem>> LoadKeysAsync(std::vector<std::string>, FractionProgress,
                                                CancellationToken) override {
        return CompletedTask(std::vector<LoadedItem>());
    }
    Task<std::vector<LoadedItem>> LoadAllAsync(std::vector<std::string>, FractionProgress, TextProgress,
                                               CancellationToken) override {
        return CompletedTask(std::vector<LoadedItem>());
    }
    Task<bool> AreLoadedAsync(std::vector<std::string>, CancellationToken) override { return CompletedTask(true); }
};

struct Variants : EngineFixture {
    void Show(std::string key, std::string shortKey = "") {
        currentKey.SetKey(std::move(key));
        currentKey.SetShortKey(std::move(shortKey));
        // Brings the matcher in line with both keys, so it has to follow the two setters.
        matcher.Refresh();
    }
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (const LayerLoadRequest& request : loader.requests)
            keys.push_back(request.key);
        return keys;
    }

    // The members down to the content loader are passed to the matcher's constructor, so they have
    // to be declared before it.
    LayerKeys layerKeys;
    CurrentModelKey currentKey;
    ScriptedLoader loader{currentKey};
    ModelKeyExpander expander;
    Content content;
    std::shared_ptr<VariantMatcher> owner =
        std::make_shared<VariantMatcher>(layerKeys, currentKey, loader, expander, content);
    VariantMatcher& matcher = *owner;
};

TEST_F(Variants, FindTheNearestVariantOfTheRegion) {
    // The number is the index in the region's table, from zero. For bone_cartilage_muscle1_body,
    // index 3 holds bone, cartilage, joint and muscle1, one layer too many; index 1 would lose
    // muscle1. A key without layers gives 0, and with an empty key the short key names the region.
    const std::tuple<const char*, const char*, int> cases[] = {
        {"bone_arm(r)", "", 0},
        {"bone_cartilage_joint_arm(r)", "", 2},
        // Everything asked for and one more wins over one less.
        {"bone_cartilage_muscle1_body", "", 3},
        {"bone_cartilage_joint_organ_trunk", "", 3},
        {"arm(r)", "", 0},
        {"", "trunk", 0},
        // Two regions take the table of the whole body, whose fifth variant has no organ.
        {"bone_cartilage_joint_muscle1_muscle2_arm(r)+bone_cartilage_joint_muscle1_muscle2_trunk", "", 4},
    };
    for (const auto& [key, shortKey, index] : cases) {
        Show(key, shortKey);
        EXPECT_EQ(matcher.VariantIndex(), index) << key;
    }
    Show("bone_body");
    // The question is about the variants the region offers, not the layers on show: the key has
    // bone alone, yet the body can show organs. The arm cannot, and an empty name matches nothing.
    EXPECT_TRUE(matcher.ContainsAnyLayer(std::vector<std::string>{" ORGAN "}));
    Show("bone_arm(r)");
    EXPECT_FALSE(matcher.ContainsAnyLayer(std::vector<std::string>{"organ", ""}));
}

TEST_F(Variants, StepUpAndDownKeepingEveryPartAndItsSide) {
    Show("bone_arm(r)+bone_arm(l)");
    EXPECT_FALSE(matcher.CanStepDown());
    // At the lowest variant the step finishes without asking the loader for anything.
    Await(matcher.StepDownAsync({}));
    EXPECT_THAT(loader.requests, IsEmpty());
    Await(matcher.StepUpAsync({}));
    EXPECT_EQ(currentKey.Key(), "bone_cartilage_arm(r)+bone_cartilage_arm(l)");
    // An ordinary step leaves the view and the history alone, unlike the return from a detail
    // model, which asks for focus.
    EXPECT_FALSE(loader.requests.back().focusAfterLoad);
    EXPECT_FALSE(loader.requests.back().resetHistory);
    EXPECT_EQ(matcher.VariantIndex(), 1);
    Await(matcher.StepDownAsync({}));
    EXPECT_EQ(currentKey.Key(), "bone_arm(r)+bone_arm(l)");

    Show("bone_cartilage_joint_muscle1_muscle2_muscle3_artery_vein_brain_nerve_leg(l)");
    EXPECT_FALSE(matcher.CanStepUp());
    Await(matcher.StepUpAsync({}));
    // Still the two requests of the steps above, as the leg is at its last variant.
    EXPECT_EQ(loader.requests.size(), 2u);

    // This key is barred from stepping up.
    Show(std::string(VariantMatcher::kStepLockedKey));
    EXPECT_FALSE(matcher.CanStepUp());
}

TEST_F(Variants, StepUpFromADetailModelReturnsToTheModelBefore) {
    Show("Skull_DETAIL");
    EXPECT_FALSE(matcher.CanStepUp());
    Await(matcher.StepUpAsync({}));
    EXPECT_THAT(loader.requests, IsEmpty());
    // A detail model has no higher variant, so the way up is the previous key; while that was
    // empty, the step was refused. No refresh is needed for the change to count.
    currentKey.SetPreviousKey("bone_head");
    EXPECT_TRUE(matcher.CanStepUp());
    Await(matcher.StepUpAsync({}));
    EXPECT_THAT(Keys(), ElementsAre("bone_head"));
    EXPECT_TRUE(loader.requests.back().focusAfterLoad);
}

TEST_F(Variants, ApplyAndEnsureLayerSets) {
    Show("bone_trunk");
    EXPECT_TRUE(Await(matcher.ApplyLayerSetAsync({"BONE"}, {})));
    // The trunk already shows just this set, whatever the case of the name, so the call succeeds
    // without a load.
    EXPECT_THAT(loader.requests, IsEmpty());
    EXPECT_TRUE(Await(matcher.ApplyLayerSetAsync({"vein", " Bone", "vein"}, {})));
    // The new key follows the order of the list, not that of the table; spaces, capitals and the
    // second "vein" are dropped.
    EXPECT_EQ(currentKey.Key(), "vein_bone_trunk");

    Show("bone_trunk");
    Await(matcher.EnsureLayersAsync({"organ", "cartilage"}, {}));
    // Ensuring goes by the table: the first trunk variant with both organ and cartilage also
    // contains joint, so joint comes along.
    EXPECT_EQ(currentKey.Key(), "bone_cartilage_joint_organ_trunk");
    Await(matcher.EnsureLayersAsync({"bone"}, {}));
    Await(matcher.EnsureLayersAsync({"eye"}, {}));
    // One request from the applied set and one from the first ensured set. A layer already on show
    // and one that cannot be supplied load nothing.
    EXPECT_EQ(loader.requests.size(), 2u);
}

TEST_F(Variants, ReportProgressAndBusyAlsoWhenTheLoadFails) {
    std::vector<std::string> events;
    Connections watching;
    watching += matcher.busyChanged.Connect([&](bool busy) { events.push_back(busy ? "busy" : "idle"); });
    watching += matcher.progressChanged.Connect(
        [&](float progress, const std::string& status) { events.push_back(fmt::format("{} '{}'", progress, status)); });
    watching += matcher.availabilityChanged.Connect(
        [&](bool down, bool up) { events.push_back(fmt::format("down {} up {}", down, up)); });
    Show("bone_arm(r)");
    // Drops what Show() itself may have raised, so that the list starts with the step.
    events.clear();
    loader.progress = {-0.2f, 1.3f};
    loader.status = "Placing";
    Await(matcher.StepUpAsync({}));
    // The first zero is reported before the loader speaks. Then -0.2 is clamped to 0 and 1.3 to 1,
    // and the status arrives with the last progress. Availability is raised before the matcher
    // turns idle.
    EXPECT_THAT(events, ElementsAre("busy", "0 ''", "0 ''", "1 ''", "1 'Placing'", "down true up true", "idle"));

    events.clear();
    loader.fail = true;
    EXPECT_THROW(Await(matcher.StepUpAsync({})), std::runtime_error);
    // A failed load must still end the busy state, but as the key did not change, no new
    // availability is raised.
    EXPECT_EQ(events.back(), "idle");
    EXPECT_THAT(events, Not(Contains(HasSubstr("down"))));
    loader.fail = false;
    Await(matcher.StepUpAsync({}));
    // One success, one failure and this retry: the failure did not leave the matcher blocked.
    EXPECT_EQ(loader.requests.size(), 3u);
}

} // namespace
} // namespace soma
