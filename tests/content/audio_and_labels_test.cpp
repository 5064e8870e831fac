/*
 * Checks how label records are read from JSON, and how spoken clips are chosen, loaded and played
 * for a part of the scene. The label test hands text straight to the parser and needs no engine.
 * The audio tests share a fixture that writes a small package of clips, then work the audio
 * service directly or through a player built on it.
 */
#include "content/audio/part_audio_player.h"
#include "content/catalogues/structure_catalog.h"
#include "content/labels/label_catalog.h"
#include "tests/engine/engine_fixture.h"

namespace soma {
namespace {

using namespace testing;

TEST(Labels, BadEntriesAreCountedAndTheRestRead) {
    const std::string entry = R"json({"label": "Caput humeri", "partName": "Humerus (r)", "number": 2,
                                  "position": {"x": 1, "y": 2, "z": 3}, "secondPoint": {"x": 0, "y": 0, "z": 1}})json";
    // A point that is not whole, and numbers beyond what their fields hold.
    const std::string broken = R"({"position": {"x": 1, "y": 2, "z": null}, "secondPoint": {"x": 0, "y": 0, "z": 1}},)"
                               R"({"position": {"x": 1e39, "y": 2, "z": 3}, "secondPoint": {"x": 0, "y": 0, "z": 1}},)"
                               R"({"number": 1e10, "position": {"x": 1, "y": 2, "z": 3},)"
                               R"( "secondPoint": {"x": 0, "y": 0, "z": 1}})";
    for (const std::string& text :
         {"[" + entry + "," + broken + ", 7]", R"({"entries": [)" + entry + "," + broken + ", 7]}"}) {
        const ParsedLabels parsed = ParseJsonRecordList(text);
        ASSERT_EQ(parsed.entries.size(), 1u) << text;
        EXPECT_EQ(parsed.entries[0].number, 2);
        EXPECT_EQ(parsed.entries[0].position.z, 3);
        // Four are skipped: the three broken records and the bare 7, which is no object. 1e39 is
        // past the largest float, about 3.4e38, and 1e10 past the largest 32-bit int.
        EXPECT_EQ(parsed.skipped, 4);
    }
    EXPECT_EQ(
        ParseJsonRecordList(R"([{"position": {"x": 0, "y": 0, "z": 0}, "secondPoint": {"x": 0, "y": 0, "z": 0}}])")
            .entries[0]
            .label,
        "");
    // Blank text is an empty list, while an object without entries and a text cut short throw:
    // only faults within a single record are counted.
    EXPECT_TRUE(ParseJsonRecordList("  ").entries.empty());
    EXPECT_THROW(ParseJsonRecordList(R"({"other": []})"), JsonError);
    EXPECT_THROW(ParseJsonRecordList("[1,"), JsonError);
}

// SaveAsync drops what it is handed, so a setting changed in a test never reaches data.
struct MemorySettingsStore : ISettingsStore {
    bool HasChosenTheme() const override { return false; }
    Task<UserSettingsData> LoadAsync() override { return CompletedTask(data); }
    Task<> SaveAsync(const UserSettingsData&) override { return CompletedTask(); }
    UserSettingsData data;
};

struct PartAudio : EngineFixture {
    PartAudio() {
        AudioClip clip;
        clip.samples.assign(2205, 0);
        const std::string wav = EncodeAudio(clip, AudioFormat::Wav);
        // The last file has a known key but holds no sound, so it fails on loading. The pin's
        // about clip is left out altogether, which is the other way to fail.
        const PackageWriter::File files[] = {{"Humerus (r)_name_ru", AssetType::Clip, wav, {"audio_bone_ru"}},
                                             {"Humerus (l)_name_ru", AssetType::Clip, wav, {"audio_bone_ru"}},
                                             {"Humerus (l)_Caput humeri_name_ru", AssetType::Clip, wav, {}},
                                             {"Humerus (r)_about_ru", AssetType::Clip, "not audio", {}}};
        writer.AddFiles("audio.pack", files);
        writer.WriteCatalogue();
        settings.Set(&UserSettingsData::contentLanguage, std::string(kRussian));
    }

    // The order of these members matters: settings is built from store, loader from cache and log,
    // and audio from most of the others, so each must stand below what it is handed.
    const StructureCatalog catalogue{"", "", ""};
    MemorySettingsStore store;
    UserSettingsModel settings{store};
    ConsoleLogger log;
    ClipCache cache;
    ClipLoader loader{cache, log, engine.packages, engine.loop};
    PartAudioService audio{cache, loader, catalogue, settings, log, engine.packages};
};

TEST_F(PartAudio, EachSideSaysItsOwnNameAndSharesTheRightSidesSentence) {
    SceneObject& left = engine.scene.Create("Humerus (l)");
    SceneObject& pin = engine.scene.Create("Caput humeri", &left);
    pin.SetTag(std::string(kGroupTag));
    // The name key keeps the side, while the about key turns (l) into (r). For the tagged pin, the
    // parent's name comes before its own.
    EXPECT_THAT(audio.GetAudioKeys(left, PartAudioKinds::Both),
                ElementsAre("Humerus (l)_name_ru", "Humerus (r)_about_ru"));
    EXPECT_THAT(audio.GetAudioKeys(pin, PartAudioKinds::Both),
                ElementsAre("Humerus (l)_Caput humeri_name_ru", "Humerus (r)_Caput humeri_about_ru"));

    // One clip of two: the about clip fails with a warning, and the name is still returned.
    EXPECT_EQ(Await(audio.LoadPartAudioAsync(&left, PartAudioKinds::Both, {})).size(), 1u);
    EXPECT_THAT(warnings, Contains(HasSubstr("did not load")));
    EXPECT_TRUE(cache.Contains("Humerus (l)_name_ru"));
    EXPECT_FALSE(cache.Contains("Humerus (r)_name_ru")) << "the left side never says the right side's name";
    EXPECT_EQ(Await(audio.LoadPartAudioAsync(&pin, PartAudioKinds::Both, {})).size(), 1u);
    EXPECT_THAT(warnings, Contains(HasSubstr("no clip Humerus (r)_Caput humeri_about_ru")));
}

TEST_F(PartAudio, ThePlayerSpeaksUntilItsClipsEndOrItIsStopped) {
    PartAudioPlayer player(settings, audio, engine.scene, log);
    EXPECT_TRUE(player.IsKindEnabled(PartAudioKinds::None));
    Await(player.ToggleKindAsync(PartAudioKinds::Primary));
    EXPECT_TRUE(player.IsKindEnabled(PartAudioKinds::Primary));
    EXPECT_FALSE(player.IsKindEnabled(PartAudioKinds::Both));

    SceneObject& humerus = engine.scene.Create("Humerus (r)");
    player.Play(humerus);
    EXPECT_TRUE(player.IsPlaying());
    // Nothing calls Stop here, so playing has to end by itself once the clip has run out.
    RunUntil([&] { return !player.IsPlaying(); }, 2s);

    player.Play(humerus, PartAudioKinds::Primary);
    RunFrames(2);
    // Asking for no kind does not silence what is already under way; only Stop does that below.
    player.Play(humerus, PartAudioKinds::None);
    EXPECT_TRUE(player.IsPlaying());
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    Await(player.ToggleKindAsync(PartAudioKinds::Primary));
    player.Play(humerus);
    EXPECT_FALSE(player.IsPlaying());
}

} // namespace
} // namespace soma
