// The store of hidden structures over real preferences in a folder of the test's own.
#include "engine/io/preferences.h"
#include "services/log/log_service.h"
#include "tests/support/folders.h"
#include "viewer/screen/layer_visibility_store.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;

// Keeps the lines it is given.
struct RecordingLog final : ILogService {
    void Log(LogLevel level, std::string_view message, std::source_location) override {
        // The message is a view that may not outlive the call, so the line keeps its own copy.
        lines.emplace_back(level, message);
    }
    std::vector<std::pair<LogLevel, std::string>> lines;
};

struct LayerVisibilityStoreTest : testing::Test {
    std::filesystem::path File() const { return folder / "preferences.json"; }

    // Must stay the first member: File() reads it while the preferences are being built. It is
    // also destroyed last.
    TemporaryFolder folder;
    RecordingLog log;
    Preferences preferences{File()};
    LayerVisibilityStore store{preferences, log};
};

TEST(LayerVisibilityKeys, EverySpellingOfALayerSetReachesOneKey) {
    // In " A + b ++a" the tokens are trimmed and put in lower case, the empty one is dropped, the
    // repeated a is merged and the rest are sorted, giving "a+b". In the longer case both arm(L)
    // and arm(r) become "arm", so the two sides share one key.
    const struct {
        std::string_view key;
        std::string_view normalized;
    } cases[] = {
        {"b+a", "a+b"},
        {" A + b ++a", "a+b"},
        // A token that holds a region word is that word; a side suffix goes.
        {"bone_cartilage_arm(r)", "arm"},
        {"muscle1_trunk+bone_cartilage_arm(L)+artery_arm(r)", "arm+trunk"},
        {"Armpit", "arm"},
        {"skin(r)", "skin"},
        {"arm+trunk", "arm+trunk"},
        // Nothing but separators and blanks: the key itself, trimmed and in lower case.
        {" + + ", "+ +"},
        {"   ", ""},
        {"", ""},
    };
    for (const auto& [key, normalized] : cases) {
        EXPECT_EQ(LayerVisibilityStore::NormalizeVisibilityKey(key), normalized) << key;
        // Normalizing a normalized key must change nothing, or a record could not be reached by
        // the key it is stored under.
        EXPECT_EQ(LayerVisibilityStore::NormalizeVisibilityKey(normalized), normalized) << "again: " << normalized;
    }
}

TEST_F(LayerVisibilityStoreTest, ARecordSavedUnderOneSpellingIsLoadedUnderAnotherAfterARestart) {
    const LayerVisibilityRecord record{.modelKey = "bone_cartilage_arm(r)+muscle1_trunk",
                                       .layerSetKey = "arm+trunk",
                                       .hiddenIds = {"Humerus (r)", "Radius (r)"},
                                       .savedAtTicks = 638'712'345'678'901'234};
    // The key given here and "TRUNK + arm" below both normalize to "arm+trunk". The record's own
    // model key is stored as it was spelled.
    store.Save("muscle1_trunk+bone_cartilage_arm(r)", record);
    // Another layer set is another record.
    store.Save("bone_leg(l)", {.modelKey = "bone_leg(l)", .layerSetKey = "leg", .hiddenIds = {"Femur (l)"}});

    // A second object over the same file sees only what the first has written to disk, which
    // stands for a restart.
    Preferences reopened(File());
    LayerVisibilityStore again(reopened, log);
    EXPECT_EQ(again.Load("TRUNK + arm"), record);
    EXPECT_EQ(again.Load("leg")->hiddenIds, std::vector<std::string>{"Femur (l)"});
    EXPECT_FALSE(again.Load("head"));

    again.Delete("arm+trunk");
    // Deleting a record that does not exist is allowed and, as the empty log shows at the end,
    // goes unreported.
    again.Delete("head");
    {
        // Read through yet another object, so the answer comes from the file and not from the
        // memory of the one that deleted.
        Preferences third(File());
        EXPECT_FALSE(LayerVisibilityStore(third, log).Load("arm+trunk")) << "the deletion was saved";
    }
    EXPECT_TRUE(again.Load("leg"));
    EXPECT_THAT(log.lines, IsEmpty());
}

TEST_F(LayerVisibilityStoreTest, ADamagedRecordCountsAsNoneAndTheNextSaveReplacesIt) {
    // Four kinds of damage: JSON that breaks off, an array, a bare string, and an object whose
    // field has the wrong type.
    for (const std::string_view stored : {R"({"modelKey": "bone_arm)", "[1, 2]", R"("arm")", R"({"hiddenIds": 3})"}) {
        // Cleared each time, so that exactly one warning is counted for each damaged value.
        log.lines.clear();
        // Written past the store, under the key that "bone_arm(r)" normalizes to.
        preferences.SetString(std::string(LayerVisibilityStore::kKeyPrefix) + "arm", stored);
        EXPECT_FALSE(store.Load("bone_arm(r)")) << stored;
        ASSERT_EQ(log.lines.size(), 1u) << stored;
        EXPECT_EQ(log.lines[0].first, LogLevel::Warning);
        EXPECT_THAT(log.lines[0].second, HasSubstr("viewer.hidden.arm"));
        // Left as it was, in case it can be read by a later version.
        EXPECT_EQ(preferences.GetString("viewer.hidden.arm"), stored);
    }
    // The last damaged value is still stored under this key, so the save has to overwrite it.
    store.Save("arm", {.modelKey = "bone_arm(r)", .layerSetKey = "arm", .hiddenIds = {"Ulna (r)"}});
    EXPECT_EQ(store.Load("arm")->hiddenIds, std::vector<std::string>{"Ulna (r)"});
}

TEST_F(LayerVisibilityStoreTest, ThePendingRecordIsTakenOnce) {
    EXPECT_FALSE(store.TakePending());
    store.SetPending(LayerVisibilityRecord{.modelKey = "bone_arm(r)", .hiddenIds = {"Ulna (r)"}});
    // Taking empties the slot: the second call below must find nothing, or a view would be
    // restored twice.
    const std::optional<LayerVisibilityRecord> taken = store.TakePending();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->modelKey, "bone_arm(r)");
    EXPECT_FALSE(store.TakePending());
    // "arm" is the key this record would have if it had been saved.
    EXPECT_FALSE(preferences.HasKey("viewer.hidden.arm")) << "it lives in memory only";
}

} // namespace
} // namespace soma
