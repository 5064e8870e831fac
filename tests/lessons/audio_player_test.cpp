#include "engine/io/files.h"
#include "lessons/audio_player_service.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/services/memory_settings.h"
#include "tests/support/services/table_texts.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using namespace testing;

std::shared_ptr<const AudioClip> Silence(Seconds length) {
    auto clip = std::make_shared<AudioClip>();
    clip->samples.resize(static_cast<std::size_t>(length.count() * clip->sampleRate));
    return clip;
}

// Clips by key; a key it does not hold fails as the packages fail. A key may be held back until the test lets it go.
struct ClipPackages final : IAssetLoader {
    Task<ClipPointer> LoadAsync(std::string key, CancellationToken) override {
        asked.push_back(key);
        if (held.contains(key))
            return held.at(key).GetTask();
        if (const auto found = clips.find(key); found != clips.end())
            return CompletedTask(found->second);
        TaskCompletionSource<ClipPointer> failed;
        failed.SetFailure(std::make_exception_ptr(UnknownKeyError(key)));
        return failed.GetTask();
    }

    std::map<std::string, ClipPointer> clips;
    std::map<std::string, TaskCompletionSource<ClipPointer>> held;
    std::vector<std::string> asked;
};

struct Narration : EngineFixture {
    Narration() {
        packages.clips["lesson-1_en"] = Silence(20s);
        packages.clips["lesson-2_en.mp3"] = Silence(3s);
        connections +=
            player.progressChanged.Connect([this](const NarrationProgress& progress) { reports.push_back(progress); });
        connections += player.completed.Connect([this] { ++completions; });
    }

    bool Load(std::string item, CancellationToken token = {}) {
        return Await(player.LoadAsync(std::move(item), token));
    }

    ClipPackages packages;
    MemorySettings settings;
    TableTexts texts;
    TemporaryFolder builtIn;
    Resources resources{{builtIn.Path()}};
    struct : ILogService {
        void Log(LogLevel, std::string_view, std::source_location) override {}
    } log;
    std::shared_ptr<AudioPlayerService> playerObject =
        std::make_shared<AudioPlayerService>(packages, settings, texts, resources, engine.scene, log);
    AudioPlayerService& player = *playerObject;
    std::vector<NarrationProgress> reports;
    int completions = 0;
    Connections connections;
};

TEST_F(Narration, ClipsAreFoundByItemAndLanguageInThePackagesThenAmongTheBuiltInOnes) {
    texts.language = " EN ";
    EXPECT_EQ(player.ClipKeyOf(" lesson-1 "), "lesson-1_en");
    texts.language = " ru";
    EXPECT_EQ(player.ClipKeyOf("lesson-1"), "lesson-1_ru");
    // The content has Russian and English only: other interfaces, and none, read the English narration.
    texts.language = "";
    EXPECT_EQ(player.ClipKeyOf("lesson-1"), "lesson-1_en");
    texts.language = "de";
    EXPECT_EQ(player.ClipKeyOf("lesson-1"), "lesson-1_en");
    texts.language = "en";

    EXPECT_FALSE(Load("  "));
    EXPECT_TRUE(packages.asked.empty());
    EXPECT_TRUE(Load("lesson-2"));
    EXPECT_THAT(packages.asked, ElementsAre("lesson-2_en", "lesson-2_en.ogg", "lesson-2_en.mp3"));
    EXPECT_EQ(player.Duration(), Seconds(3));

    files::Replace(builtIn / "narration/lesson-3_en.ogg", EncodeAudio(*Silence(2s), AudioFormat::Ogg));
    EXPECT_TRUE(Load("lesson-3"));
    EXPECT_NEAR(player.Duration().count(), 2, 0.01);

    // Nothing anywhere: no clip at all, not the one before.
    EXPECT_FALSE(Load("lesson-4"));
    EXPECT_FALSE(player.HasClip());
    EXPECT_EQ(player.Duration(), Seconds(0));
}

TEST_F(Narration, PlaysWithReportsEveryQuarterSecondToItsEndOnce) {
    ASSERT_TRUE(Load("lesson-2"));
    reports.clear();
    player.Play();
    ASSERT_THAT(reports, SizeIs(1));
    RunFor(1.1s);
    EXPECT_THAT(reports, SizeIs(5));
    EXPECT_NEAR(reports.back().position.count(), 1, 0.02);
    EXPECT_NEAR(reports.back().remaining.count(), 2, 0.02);
    RunFor(3s);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FLOAT_EQ(reports.back().fraction, 1);

    // Play at the end does not rewind.
    player.Play();
    RunFor(1s);
    EXPECT_EQ(player.Position(), player.Duration());
    EXPECT_EQ(completions, 2);
}

// What the cues follow: the position at each frame while it plays, none while paused or after the end, so that a cue
// fires within a frame of its time and not up to a quarter-second report later.
TEST_F(Narration, TellsItsPositionEveryFrameOnlyWhileItPlays) {
    std::vector<Seconds> positions;
    connections += player.positionAdvanced.Connect([&](Seconds at) { positions.push_back(at); });
    ASSERT_TRUE(Load("lesson-2"));
    player.Play();
    RunFor(0.5s);
    ASSERT_GE(positions.size(), 20u);
    EXPECT_TRUE(std::ranges::is_sorted(positions));
    for (std::size_t index = 1; index < positions.size(); ++index)
        EXPECT_LE((positions[index] - positions[index - 1]).count(), 0.05) << index;
    EXPECT_NEAR(positions.back().count(), 0.5, 0.05);

    player.Pause();
    const std::size_t paused = positions.size();
    RunFor(0.5s);
    EXPECT_EQ(positions.size(), paused);

    player.Play();
    RunFor(4s);
    EXPECT_GT(positions.size(), paused);
    EXPECT_EQ(completions, 1);
    const std::size_t ended = positions.size();
    EXPECT_LE(positions.back(), player.Duration());
    RunFor(1s);
    EXPECT_EQ(positions.size(), ended) << "the frames stop with the clip";
}

TEST_F(Narration, PauseSeekAndStopReportWhereTheyLeaveIt) {
    ASSERT_TRUE(Load("lesson-1"));
    player.Play();
    RunFor(12s);
    player.Pause();
    const Seconds paused = player.Position();
    EXPECT_NEAR(paused.count(), 12, 0.05);
    RunFor(2s);
    EXPECT_EQ(player.Position(), paused);
    EXPECT_FALSE(player.IsPlaying());

    player.Seek(-3s);
    EXPECT_EQ(reports.back().position, Seconds(0));
    player.Seek(99s);
    EXPECT_EQ(player.Position(), Seconds(20));
    player.Seek(12s);
    player.Stop();
    EXPECT_EQ(reports.back().position, Seconds(0));
    EXPECT_EQ(completions, 0);

    // Loading the same item again keeps it where it is, with one report.
    player.Seek(5s);
    reports.clear();
    EXPECT_TRUE(Load("lesson-1"));
    ASSERT_THAT(reports, SizeIs(1));
    EXPECT_NEAR(reports[0].position.count(), 5, 0.01);
}

TEST_F(Narration, ALoadLeftBeforeItsClipCameKeepsTheKeyWithTheClip) {
    ASSERT_TRUE(Load("lesson-1"));
    packages.held["lesson-2_en"];
    CancellationSource leaving;
    const Task<bool> load = player.LoadAsync("lesson-2", leaving.Token());
    leaving.Cancel();
    packages.held["lesson-2_en"].SetResult(Silence(3s));
    RunFrames(1);
    ASSERT_TRUE(load.IsDone());
    EXPECT_FALSE(load.Result());

    // Back on the first item, its own narration plays, not the other one's.
    packages.held.clear();
    EXPECT_TRUE(Load("lesson-1"));
    EXPECT_EQ(player.Duration(), Seconds(20));

    // A cancellation from the packages ends the load with it.
    packages.held["lesson-2_en"];
    const Task<bool> cancelled = player.LoadAsync("lesson-2", {});
    packages.held["lesson-2_en"].SetCancelled();
    RunFrames(1);
    EXPECT_TRUE(cancelled.IsCancelled());
}

} // namespace
} // namespace soma
