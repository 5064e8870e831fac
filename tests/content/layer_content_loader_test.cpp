/*
 * Exercises a LayerContentLoader whose collaborators are mostly one recording fake, so a test can
 * see which packs it asks for, what it speaks and which signals it raises. Tests set flags, sizes
 * and the selected part on the fake, call the loader, then let frames run before they read the
 * results. Signals arrive as lines in one shared log, which keeps their order across signals. A
 * fake download stays pending until the test completes its source or the loader cancels it, which
 * is how the middle of a download is held still for checking.
 */
#include "content/audio/layer_content_loader.h"
#include "content/model/part_info.h"
#include "services/analytics/silent_event_reporter.h"
#include "tests/support/folders.h"
#include "tests/support/frames.h"
#include "tests/support/services/table_texts.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using namespace testing;

// The loader's neighbours, each doing the least that shows what the loader asked of it.
struct Neighbours final : Object,
                          IPartAudioPlayer,
                          IUserSettings,
                          ISelectedParts,
                          SilentEventReporter,
                          IPartAudioService,
                          IAssetLoader,
                          IPackDownloads {
    // Exclusive or flips just the bit passed in, so a second toggle of Primary switches it off
    // again and leaves Secondary as it was. The returned task is already complete, so the new
    // flags are in place when the caller gets it.
    Task<> ToggleKindAsync(PartAudioKinds kind) override {
        data.audioFlags = static_cast<PartAudioKinds>(static_cast<int>(data.audioFlags) ^ static_cast<int>(kind));
        return CompletedTask();
    }
    // The two overloads leave different records: this one the bare name, the other the name and
    // the number of the kinds, as in "Humerus (r) 1". An expectation on spoken thus also tells
    // which overload was called.
    void Play(SceneObject& part) override { spoken.push_back(part.Name()); }
    void Play(SceneObject& part, PartAudioKinds kinds) override {
        spoken.push_back(fmt::format("{} {}", part.Name(), static_cast<int>(kinds)));
    }
    void Stop() override {}
    bool IsKindEnabled(PartAudioKinds kind) const override { return HasKinds(data.audioFlags, kind); }

    const UserSettingsData& Values() const override { return data; }
    bool HasChosenTheme() const override { return false; }
    Task<> LoadAsync() override { return CompletedTask(); }
    Task<> SaveAsync() override { return CompletedTask(); }
    void Replace(UserSettingsData next) override { data = std::move(next); }

    SceneObject* GroupObject() const override { return group; }
    SceneObject* LastSelected() const override { return last; }

    void ReportAction(std::string_view action, std::string_view detail) override {
        actions.push_back(fmt::format("{} {}", action, detail));
    }
    void SetTimer(UsageTimer timer, bool on) override {
        if (timer == UsageTimer::Layer)
            layerTimer = on;
    }

    Task<std::vector<ClipPointer>> LoadPartAudioAsync(Handle<SceneObject>, PartAudioKinds, CancellationToken) override {
        return CompletedTask(std::vector<ClipPointer>{});
    }
    std::vector<std::string> GetAudioKeys(const SceneObject& part, PartAudioKinds) const override {
        return {part.Name() + "_name", part.Name() + "_about"};
    }

    Task<ClipPointer> LoadAsync(std::string key, CancellationToken) override {
        preloaded.push_back(key);
        return CompletedTask(ClipPointer{});
    }

    // A key without an entry in sizes has size 0, which the loader takes as nothing left to fetch.
    // Every key asked about is kept in sized, whether or not it has an entry.
    Task<std::uint64_t> DownloadSizeAsync(std::string key) override {
        sized.push_back(key);
        const auto found = sizes.find(key);
        return CompletedTask<std::uint64_t>(found == sizes.end() ? 0 : found->second);
    }
    // Reports one half, then waits on the shared source. Completing the source lets it run to its
    // end; cancelling the token ends the wait without reaching the lines below it.
    Task<bool> DownloadAsync(std::string key, FractionProgress progress, CancellationToken token) override {
        downloading.push_back(key);
        if (progress)
            progress(0.5f);
        // Must be connected before the wait, or a cancelled token would leave the task pending.
        // The local keeps the connection for as long as the coroutine is suspended.
        const Connection cancelling = token.OnCancel([this] { download.SetCancelled(); });
        co_await download.GetTask();
        // Marks the pack as present for later size questions. A cancelled download keeps its old
        // size, so the next attempt fetches it again.
        sizes[key] = 0;
        co_return true;
    }

    UserSettingsData data{.contentLanguage = "ru"};
    SceneObject* group = nullptr;
    SceneObject* last = nullptr;
    std::vector<std::string> spoken;
    std::vector<std::string> actions;
    bool layerTimer = false;
    std::vector<std::string> preloaded;
    std::map<std::string, std::uint64_t> sizes;
    std::vector<std::string> sized;
    std::vector<std::string> downloading;
    // One source serves every download of a test. Once cancelled it has to be replaced before
    // another download can wait on it.
    TaskCompletionSource<> download;
};

struct LayerPacks : testing::Test, TestLoop {
    LayerPacks() {
        model.SetRoot(&scene.Create("Model"));
        events += loader.downloadStarted.Connect([this] { log.push_back("started"); });
        events += loader.downloadEnded.Connect([this] { log.push_back("ended"); });
        events += loader.firstAudioEnabled.Connect([this] { log.push_back("first"); });
        events += loader.downloadProgress.Connect([this](const LayerLoadProgress& progress) {
            // Reads as fraction, packs done, packs in total and text: "0.5 0/1 0 of 1" is half of
            // the first pack of one.
            log.push_back(fmt::format("{} {}/{} {}", progress.fraction, progress.done, progress.total, progress.text));
        });
        events += loader.audioKindsChanged.Connect([this](const AudioKindStates& kinds) {
            log.push_back(fmt::format("kinds {} {}", kinds.primaryEnabled, kinds.secondaryEnabled));
        });
    }
    // The body runs before any member is destroyed, so pending work is dropped while the loader,
    // the fake and the log it might touch still exist.
    ~LayerPacks() override { loop.AbandonWork(); }

    // Makes a part under the model's root with its record and files it by name. The record is
    // passed by address, so it has to outlive the part's use; the tests pass fixture members. The
    // name is moved last because Create needs it first.
    SceneObject& Part(std::string name, const StructureRecord& record) {
        SceneObject& part = scene.Create(name, model.Root());
        part.AddComponent<PartInfo>(&record);
        model.Parts().Register(std::move(name), &part);
        return part;
    }
    // Runs two frames so that queued work can raise its signals, then hands over the log and
    // empties it. Each expectation therefore sees just what happened since the previous call.
    std::vector<std::string> Take() {
        RunFrames(2);
        return std::exchange(log, {});
    }

    TemporaryFolder folder;
    Preferences preferences{folder / "preferences"};
    Scene scene{loop};
    ModelScene model;
    CurrentModelKey modelKey;
    Neighbours neighbours;
    ConsoleLogger logger;
    TableTexts texts;
    // Members are built in the order they are declared, so the loader has to stay below everything
    // it is given here.
    LayerContentLoader loader{neighbours, neighbours, preferences, neighbours, modelKey, neighbours,
                              neighbours, neighbours, model,       neighbours, logger,   texts};
    std::vector<std::string> log;
    Connections events;
    StructureRecord bone{.name = "Humerus (r)", .categories = "bone,arm"};
    StructureRecord stomach{.name = "Gaster", .categories = "organ,digestive"};
    StructureRecord pin{.name = "Humerus (r)_Caput", .categories = "landmark"};
};

TEST(LayerKeys, ComeFromTheCategoriesAsTheContentFilesThem) {
    // Letter case and a trailing digit make no difference, as "Cartilage" and "muscle2" show, and
    // several categories may share a pack. Regions such as "arm", unknown words and the empty
    // string have no layer.
    const std::pair<const char*, std::optional<std::string_view>> cases[] = {
        {"bone", "bone"},       {"Cartilage", "bone"},  {"ligament", "joint"}, {"muscle2", "muscle"},
        {"vein", "vessel"},     {"digestive", "organ"}, {"nervous", "nerve"},  {"landmark", "landmark"},
        {"skin", std::nullopt}, {"", std::nullopt},     {"arm", std::nullopt}};
    for (const auto& [category, key] : cases)
        EXPECT_EQ(LayerContentLoader::LayerKeyOfCategory(category), key) << category;
    EXPECT_EQ(LayerContentLoader::PackKey("bone", "ru"), "audio_bone_ru");
}

TEST_F(LayerPacks, TheModelKeyAndThePartsNameTheirLayers) {
    EXPECT_THAT(loader.LayerKeysOfCurrentModel(), IsEmpty());
    modelKey.SetKey("arm");
    // An empty key gives no layers, but "arm", which names no layer itself, still brings in the
    // landmarks.
    EXPECT_THAT(loader.LayerKeysOfCurrentModel(), ElementsAre("landmark"));
    // Underscores, commas and blanks all separate words here. Bone and cartilage fold into one
    // layer, vein and artery into another, and unknown words drop out, which leaves two layers and
    // then the landmarks.
    modelKey.SetKey("x_bone_cartilage_vein,artery_ arm(r)");
    EXPECT_THAT(loader.LayerKeysOfCurrentModel(), ElementsAre("bone", "vessel", "landmark"));

    SceneObject& humerus = Part("Humerus (r)", bone);
    SceneObject& caput = scene.Create("Caput", &humerus);
    caput.SetTag(std::string(kGroupTag));
    caput.SetActive(false);
    Part("Gaster", stomach);
    EXPECT_THAT(loader.LayerKeysOfLoadedParts(), UnorderedElementsAre("bone", "landmark", "organ"));
    EXPECT_THAT(loader.LayerKeysOfPart(&humerus), ElementsAre("bone"));
    // Without a record there is nothing to tell its layer from, so the answer widens to the layers
    // of all the loaded parts.
    SceneObject& loose = scene.Create("Loose");
    EXPECT_THAT(loader.LayerKeysOfPart(&loose), UnorderedElementsAre("bone", "landmark", "organ"));
}

TEST_F(LayerPacks, TheFirstKindOnShowsProgressEvenWithNothingToFetch) {
    SceneObject& humerus = Part("Humerus (r)", bone);
    neighbours.last = &humerus;
    loader.TogglePrimaryAudio();
    // What is selected is spoken at once, so the notice that asks for a selection is not given.
    EXPECT_THAT(Take(), ElementsAre("kinds true false", "started", "0 0/1 Checking the spoken names…", "ended"));
    EXPECT_THAT(neighbours.spoken, ElementsAre("Humerus (r) 1"));
    EXPECT_THAT(neighbours.actions, ElementsAre("audio_names Humerus (r)"));
    EXPECT_TRUE(neighbours.layerTimer);
    // No size was set for this pack, so it counts as loaded without a download.
    EXPECT_TRUE(loader.IsKnownLoaded("audio_bone_ru"));
    // The clips of the parts and their children are preloaded, and the other packs asked about.
    EXPECT_THAT(neighbours.preloaded, ElementsAre("Humerus (r)_name", "Humerus (r)_about"));
    EXPECT_THAT(neighbours.sized, Contains("audio_heart_ru"));

    // The second kind, with nothing left to fetch, loads without a word; the notice is not given later either.
    loader.ToggleSecondaryAudio();
    EXPECT_THAT(Take(), ElementsAre("kinds true true"));
}

TEST_F(LayerPacks, DownloadsReportProgressAndTurningOffCancelsThem) {
    Part("Humerus (r)", bone);
    // Upper case on purpose: the pack keys below are expected to end in "_en".
    neighbours.data.contentLanguage = "EN";
    neighbours.sizes = {{"audio_bone_en", 2048}};
    loader.TogglePrimaryAudio();
    // The flow stops at one half because the fake's source is still open, so neither "ended" nor
    // "first" may appear yet.
    EXPECT_THAT(Take(), ElementsAre("kinds true false", "started", "0 0/1 Checking the spoken names…", "0 0/1 0 of 1",
                                    "0.5 0/1 0 of 1"));
    EXPECT_THAT(neighbours.downloading, ElementsAre("audio_bone_en"));

    // Off in the middle: one end, no speaking, no prefetch.
    loader.TogglePrimaryAudio();
    EXPECT_THAT(Take(), ElementsAre("kinds false false", "ended"));
    EXPECT_FALSE(loader.IsKnownLoaded("audio_bone_en"));
    EXPECT_FALSE(neighbours.layerTimer);
    EXPECT_THAT(neighbours.downloading, ElementsAre("audio_bone_en"));

    // On again: the pack is fetched to its end, and the progress reaches it. The cancelled flow never gave its notice.
    neighbours.download = {};
    loader.TogglePrimaryAudio();
    // The fake reports one half before it waits, so that line is still expected below although the
    // source is completed before the frames run.
    neighbours.download.SetResult();
    EXPECT_THAT(Take(), ElementsAre("kinds true false", "started", "0 0/1 Checking the spoken names…", "0 0/1 0 of 1",
                                    "0.5 0/1 0 of 1", "1 1/1 1 of 1", "ended", "first"));
    EXPECT_TRUE(loader.IsKnownLoaded("audio_bone_en"));
}

TEST_F(LayerPacks, APartIsLoadedAndSpokenOnlyWhileAKindIsOn) {
    SceneObject& pinObject = Part("Humerus (r)_Caput", pin);
    loader.LoadForPart(&pinObject);
    RunFrames();
    EXPECT_THAT(neighbours.spoken, IsEmpty());
    // Set directly on the fake instead of through the loader's toggle, so no "kinds" line is
    // expected in the log at the end.
    neighbours.data.audioFlags = PartAudioKinds::Secondary;
    loader.LoadForPart(&pinObject);
    RunFrames();
    EXPECT_THAT(neighbours.spoken, ElementsAre("Humerus (r)_Caput"));
    EXPECT_TRUE(loader.IsKnownLoaded("audio_landmark_ru"));
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(LayerPacks, ProgressWithoutATotalIsZero) {
    neighbours.sizes = {{"audio_landmark_ru", 5}};
    neighbours.data.audioFlags = PartAudioKinds::Primary;
    modelKey.SetKey("arm");
    loader.LoadForScene();
    EXPECT_EQ(loader.FormatCount(2, 5), "2 of 5");
    EXPECT_THAT(Take(), ElementsAre("started", "0 0/1 0 of 1", "0.5 0/1 0 of 1"));
    // Cancelling ends the running download with a single "ended" and leaves the kinds alone, as
    // the lack of a "kinds" line shows.
    loader.CancelAll();
    EXPECT_THAT(Take(), ElementsAre("ended"));
}

} // namespace
} // namespace soma
