#include "tools/content/festival.h"
#include "tools/content/loudness.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

namespace soma::content {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

struct TextCase {
    std::string_view what;
    std::string_view language;
    std::string_view line;
    std::string_view given;
    std::vector<std::size_t> from;
};

TEST(FestivalText, KeepsEachTokenAtTheCharacterItCameFrom) {
    const TextCase cases[] = {
        {"plain words", "en", "The femur is long.", "The femur is long.", {0, 4, 10, 13}},
        {"a dash alone is a pause", "ru", "Кость — самая длинная", "Кость, самая длинная", {0, 8, 14}},
        {"no second pause after a comma", "en", "bone, — and", "bone, and", {0, 8}},
        {"a range of numbers is said whole",
         "ru",
         "около 125–130 градусов",
         "около 125 до 130 градусов",
         {0, 6, 6, 6, 14}},
        {"a range keeps its punctuation", "en", "ribs 8-10.", "ribs 8 to 10.", {0, 5, 5, 5}},
        {"quotes are not read", "ru", "«шейка» бедра", "шейка бедра", {0, 8}},
        {"a hyphenated word stays one", "ru", "S-образная кость", "S-образная кость", {0, 11}},
        {"blanks of any kind separate", "en", "  two\n\nlines\u00a0here ", "two lines here", {2, 7, 13}},
        {"a sign alone at the start says nothing", "en", "— first", "first", {2}},
    };
    for (const TextCase& one : cases) {
        const FestivalText made = FestivalTextOf(one.line, one.language);
        EXPECT_EQ(made.text, one.given) << one.what;
        EXPECT_THAT(made.from, ElementsAreArray(one.from)) << one.what;
    }
    // Each line of the text is an utterance of its own; blank lines are none.
    EXPECT_THAT(FestivalTextOf("  two\n\nlines\u00a0here \n", "en").utterances, ElementsAre("two", "lines here"));
    EXPECT_THAT(FestivalTextOf("Кость —\nсамая 5–6", "ru").utterances, ElementsAre("Кость,", "самая 5 до 6"));
}

TEST(FestivalText, QuotesTheTextAndPathsForTheVoice) {
    const std::vector<std::string> utterances{"say \"this\" \\ now", "and that"};
    const std::string script = FestivalScript(FestivalVoiceOf("en"), utterances, "/tmp/a\"b-", "/tmp/marks.txt");
    EXPECT_THAT(script, testing::StartsWith("(voice_cmu_us_slt_arctic_hts)\n"));
    EXPECT_THAT(script, testing::HasSubstr("(Utterance Text \"say \\\"this\\\" \\\\ now\")"));
    EXPECT_THAT(script, testing::HasSubstr("(utt.save.wave soma-utterance \"/tmp/a\\\"b-0.wav\" 'riff)"));
    EXPECT_THAT(script, testing::HasSubstr("(utt.save.wave soma-utterance \"/tmp/a\\\"b-1.wav\" 'riff)"));
    // The teacher's pronunciations go to the English voice only.
    EXPECT_THAT(script, testing::HasSubstr("(lex.add.entry '(\"caecum\" nil (((s iy) 1) ((k ax m) 0))))"));
    EXPECT_THAT(FestivalScript(FestivalVoiceOf("ru"), std::vector<std::string>{"кость"}, "a-", "m.txt"),
                testing::Not(testing::HasSubstr("lex.add.entry")));
}

// Where the clip first rises above a whisper.
double FirstSound(const AudioClip& clip) {
    const auto found = std::ranges::find_if(clip.samples, [](std::int16_t sample) { return std::abs(sample) > 500; });
    return static_cast<double>(found - clip.samples.begin()) / clip.sampleRate;
}

TEST(Narration, SaysEachLanguageWithWordTimesFromTheVoice) {
    const SpokenLine lines[] = {
        {"Look at the caecum: the \"pouch\" at the start of the colon, 5-6 cm long.", "en"},
        {"Посмотрите на слепую кишку — начало толстой кишки, длиной 5–6 сантиметров.", "ru"},
        // Two lines, two utterances: the second's words are timed from the start of the whole.
        {"Where it lies.\nThe femur is the longest bone.", "en"},
    };
    const std::vector<SpokenClip> clips = Narrate(lines, 2);
    ASSERT_EQ(clips.size(), 3u);
    for (std::size_t index = 0; index < clips.size(); ++index) {
        const SpokenClip& clip = clips[index];
        const FestivalText given = FestivalTextOf(lines[index].text, lines[index].language);
        SCOPED_TRACE(lines[index].language);
        EXPECT_EQ(clip.audio.channels, 1);
        EXPECT_NEAR(LoudnessOf(clip.audio), kSpeechLoudness, 0.5);
        // Each word of the text once, a range of numbers once, in order and in the clip.
        std::vector<std::size_t> characters;
        for (const WordMark& word : clip.words)
            characters.push_back(word.character);
        std::vector<std::size_t> expected = given.from;
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        EXPECT_THAT(characters, ElementsAreArray(expected));
        for (std::size_t word = 1; word < clip.words.size(); ++word)
            EXPECT_GT(clip.words[word].seconds, clip.words[word - 1].seconds) << word;
        EXPECT_LT(clip.words.back().seconds, clip.audio.Length().count() - 0.2);
        // The first word begins where the sound does, after the clip's short lead-in.
        EXPECT_NEAR(clip.words.front().seconds, FirstSound(clip.audio), 0.06);
        EXPECT_NEAR(clip.words.front().seconds, 0.1, 0.06);
    }
    // The second line's first word begins where the sound comes back after the pause between the lines.
    const SpokenClip& twoLines = clips[2];
    ASSERT_EQ(twoLines.words.size(), 9u);
    const double second = twoLines.words[3].seconds;
    const auto rate = twoLines.audio.sampleRate;
    EXPECT_GT(second - twoLines.words[2].seconds, 0.4) << "the pause at the end of the first line";
    AudioClip after = twoLines.audio;
    after.samples.erase(after.samples.begin(),
                        after.samples.begin() + static_cast<std::ptrdiff_t>(second * rate) - rate / 50);
    EXPECT_NEAR(FirstSound(after), 0.02, 0.05);
}

AudioClip Tone(double seconds, double amplitude, int rate = 16000) {
    AudioClip clip{.sampleRate = rate, .channels = 1};
    for (int index = 0; index < static_cast<int>(seconds * rate); ++index)
        clip.samples.push_back(static_cast<std::int16_t>(
            std::lround(amplitude * 32767 * std::sin(2 * std::numbers::pi * 220 * index / rate))));
    return clip;
}

AudioClip Joined(std::initializer_list<AudioClip> parts) {
    AudioClip clip{.sampleRate = parts.begin()->sampleRate};
    for (const AudioClip& part : parts)
        clip.samples.insert(clip.samples.end(), part.samples.begin(), part.samples.end());
    return clip;
}

TEST(Loudness, BringsSpeechToOneLevelWithoutClipping) {
    struct Case {
        std::string_view what;
        AudioClip clip;
        // How near the level it comes: the blocks at the edge of a pause are part silence.
        double within;
    };
    AudioClip spiked = Tone(2, 0.01);
    spiked.samples[1000] = 30000;
    const double ceiling = 32768 * std::pow(10, kPeakCeiling / 20);
    const Case cases[] = {
        {"a quiet voice is raised", Tone(2, 0.01), 0.05},
        {"a loud voice is lowered", Tone(2, 0.9), 0.05},
        // Pauses and a faint tail count for nothing: the level is that of the voice.
        {"pauses do not lower the level",
         Joined({Tone(1, 0), Tone(3, 0.05), Tone(3, 0), Tone(3, 0.05), Tone(1, 0.0001)}), 1},
        {"a clip shorter than a block", Tone(0.1, 0.3), 0.05},
    };
    for (Case one : cases) {
        NormaliseLoudness(one.clip);
        EXPECT_NEAR(LoudnessOf(one.clip), kSpeechLoudness, one.within) << one.what;
    }
    AudioClip pauses = cases[2].clip;
    const double voice = LoudnessOf(Tone(1, 0.05));
    EXPECT_NEAR(LoudnessOf(pauses), voice, 1);

    // A click may not be lifted over the ceiling, even if the voice stays quieter.
    NormaliseLoudness(spiked);
    const auto [low, high] = std::ranges::minmax(spiked.samples);
    EXPECT_LE(std::max(-static_cast<double>(low), static_cast<double>(high)), ceiling + 1);
    EXPECT_GE(high, ceiling - 2);
    EXPECT_LT(LoudnessOf(spiked), kSpeechLoudness - 10);

    AudioClip silence = Tone(1, 0);
    NormaliseLoudness(silence);
    EXPECT_TRUE(std::ranges::all_of(silence.samples, [](std::int16_t sample) { return sample == 0; }));
    EXPECT_TRUE(std::isinf(LoudnessOf(silence)));
}

} // namespace
} // namespace soma::content
