/*
 * Speaks lines of text and returns, for each, a mono 16-bit clip with the times at which its words
 * begin. Speak splits the lines into runs and forks a child for each; the child synthesises its
 * run into a temporary file, which the parent reads back once the child has exited. SpeakRun and
 * Finish must therefore agree on the order and size of every value in that file. Narrate gets its
 * clips from Festival instead and shares only the loudness step.
 */
#include "tools/content/speech.h"

#include "tools/content/festival.h"
#include "tools/content/loudness.h"
#include "tools/content/parallel.h"

#include <espeak-ng/speak_lib.h>
#include <fmt/format.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace soma::content {

namespace {

// Fixed, so that the runs and with them the samples do not depend on the machine.
constexpr std::size_t kRuns = 16;

// A word's mark as the library gives it: its 1-based character and the sample at which it begins.
struct RawMark {
    std::int32_t character = 0;
    std::int32_t sample = 0;
};

struct Collected {
    std::vector<std::int16_t> samples;
    std::vector<RawMark> marks;
};

// The library calls this repeatedly while it speaks a text, so samples and marks are appended to
// the Collected passed to espeak_Synth. The samples are null on the closing call, though events
// may still come with it. Returning 0 lets the synthesis go on.
int Collect(short* samples, int count, espeak_EVENT* events) {
    auto* into = static_cast<Collected*>(events->user_data);
    if (samples && count > 0)
        into->samples.insert(into->samples.end(), samples, samples + count);
    for (const espeak_EVENT* event = events; event->type != espeakEVENT_LIST_TERMINATED; ++event)
        if (event->type == espeakEVENT_WORD)
            into->marks.push_back({event->text_position, event->sample});
    return 0;
}

// The voices of the content languages: English is the British voice.
const char* VoiceOf(std::string_view language) {
    // Any language other than "ru" falls back to English rather than failing.
    return language == "ru" ? "ru" : "en";
}

} // namespace

// Replaces the quiet at both ends with a tenth of a second of zeros and returns how far the sound
// moved, for shifting sample positions. At 22050 Hz with the first loud sample at 500, that is
// 2205 - 500 = 1705; a longer lead gives a negative number.
std::ptrdiff_t PadWithSilence(std::vector<std::int16_t>& samples, int sampleRate) {
    constexpr std::int16_t kSilence = 64;
    const auto loud = [](std::int16_t sample) { return std::abs(sample) > kSilence; };
    const auto first = std::ranges::find_if(samples, loud);
    const auto last = std::ranges::find_if(samples.rbegin(), samples.rend(), loud).base();
    std::vector<std::int16_t> sound(sampleRate / 10, 0);
    // In a clip with nothing loud, first is the end and last the beginning; the max turns that
    // into an empty range, leaving only the padding.
    sound.insert(sound.end(), first, std::max(first, last));
    sound.insert(sound.end(), sampleRate / 10, 0);
    const std::ptrdiff_t moved = sampleRate / 10 - (first - samples.begin());
    samples = std::move(sound);
    return moved;
}

namespace {

// In the child: says the lines and writes rate, then count and samples of each clip. Never returns.
[[noreturn]] void SpeakRun(std::span<const SpokenLine> lines, std::FILE* out) {
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    // Each step that can fail has its own exit code, which the parent puts in its error message.
    if (rate <= 0)
        std::_Exit(2);
    espeak_SetSynthCallback(Collect);
    std::fwrite(&rate, sizeof rate, 1, out);
    for (const SpokenLine& line : lines) {
        Collected collected;
        const std::string text(line.text);
        if (espeak_SetVoiceByName(VoiceOf(line.language)) != EE_OK)
            std::_Exit(3);
        espeak_SetParameter(espeakRATE, 150, 0);
        if (espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &collected) !=
                EE_OK ||
            espeak_Synchronize() != EE_OK)
            std::_Exit(4);
        std::vector<std::int16_t>& samples = collected.samples;
        const std::ptrdiff_t moved = PadWithSilence(samples, rate);
        // Marks follow the sound; one that lay in the trimmed quiet could fall outside the clip,
        // hence the clamp.
        for (RawMark& mark : collected.marks)
            mark.sample = static_cast<std::int32_t>(
                std::clamp<std::ptrdiff_t>(mark.sample + moved, 0, static_cast<std::ptrdiff_t>(samples.size())));
        const std::uint64_t count = samples.size(), marks = collected.marks.size();
        std::fwrite(&count, sizeof count, 1, out);
        std::fwrite(samples.data(), sizeof(std::int16_t), samples.size(), out);
        std::fwrite(&marks, sizeof marks, 1, out);
        std::fwrite(collected.marks.data(), sizeof(RawMark), collected.marks.size(), out);
    }
    // _Exit skips the parent's inherited exit handlers but flushes no streams, so the file is
    // flushed by hand.
    std::_Exit(std::fflush(out) == 0 ? 0 : 5);
}

struct Run {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file{nullptr, std::fclose};
    pid_t pid = 0;
};

void Read(std::FILE* file, void* into, std::size_t bytes) {
    if (bytes && std::fread(into, 1, bytes, file) != bytes)
        throw std::runtime_error("the speech of a run was cut short");
}

void Finish(Run& run, std::vector<SpokenClip>& clips) {
    int status = 0;
    if (::waitpid(run.pid, &status, 0) != run.pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(fmt::format("espeak-ng failed (status {}): are its voices (espeak-ng-data) "
                                             "installed?",
                                             WIFEXITED(status) ? WEXITSTATUS(status) : -1));
    // The child shares the parent's file offset, which now stands at the end of what it wrote.
    std::rewind(run.file.get());
    int rate = 0;
    Read(run.file.get(), &rate, sizeof rate);
    for (std::size_t index = run.begin; index < run.end; ++index) {
        std::uint64_t count = 0;
        Read(run.file.get(), &count, sizeof count);
        AudioClip& audio = clips[index].audio;
        audio = {.sampleRate = rate, .channels = 1, .samples = std::vector<std::int16_t>(count)};
        Read(run.file.get(), audio.samples.data(), count * sizeof(std::int16_t));
        std::uint64_t marks = 0;
        Read(run.file.get(), &marks, sizeof marks);
        std::vector<RawMark> raw(marks);
        Read(run.file.get(), raw.data(), marks * sizeof(RawMark));
        // Characters become 0-based and samples become seconds: a mark at sample 2205 of a 22050
        // Hz clip is at 0.1 s.
        for (const RawMark& mark : raw)
            clips[index].words.push_back(
                {static_cast<std::size_t>(std::max(1, mark.character) - 1), static_cast<double>(mark.sample) / rate});
    }
}

std::vector<SpokenClip> SpeakInRuns(std::span<const SpokenLine> lines, unsigned processes, std::size_t runCount) {
    if (processes == 0)
        processes = std::max(1u, std::thread::hardware_concurrency());
    std::vector<SpokenClip> clips(lines.size());
    std::vector<Run> runs;
    // Integer division spreads the lines evenly without gaps: of 20 lines in 16 runs, run 3 takes
    // 3 up to 5. With fewer lines than runs, the empty ranges are dropped.
    for (std::size_t run = 0; run < runCount; ++run)
        if (const std::size_t begin = run * lines.size() / runCount, end = (run + 1) * lines.size() / runCount;
            begin < end)
            runs.push_back({begin, end});

    std::size_t started = 0, finished = 0;
    try {
        while (finished < runs.size()) {
            // At most `processes` children are outstanding, and the oldest is always awaited
            // first.
            while (started < runs.size() && started - finished < processes) {
                Run& run = runs[started];
                run.file.reset(std::tmpfile());
                if (!run.file)
                    throw std::runtime_error("no room for the speech");
                // Output still buffered here would be copied into the child.
                std::fflush(nullptr);
                run.pid = ::fork();
                if (run.pid < 0)
                    throw std::runtime_error("no process could be started for the speech");
                if (run.pid == 0)
                    SpeakRun(lines.subspan(run.begin, run.end - run.begin), run.file.get());
                ++started;
            }
            Finish(runs[finished++], clips);
        }
    } catch (...) {
        // A run that failed in Finish is already counted as finished, so only the other children
        // are awaited, leaving no zombies.
        for (; finished < started; ++finished)
            ::waitpid(runs[finished].pid, nullptr, 0);
        throw;
    }
    return clips;
}

} // namespace

std::vector<SpokenClip> Speak(std::span<const SpokenLine> lines, unsigned processes) {
    std::vector<SpokenClip> clips = SpeakInRuns(lines, processes, kRuns);
    ForEachIndex(clips.size(), processes, [&](std::size_t index) { NormaliseLoudness(clips[index].audio); });
    return clips;
}

std::vector<SpokenClip> Narrate(std::span<const SpokenLine> lines, unsigned processes) {
    std::vector<SpokenClip> clips = SpeakWithFestival(lines, processes);
    ForEachIndex(clips.size(), processes, [&](std::size_t index) { NormaliseLoudness(clips[index].audio); });
    return clips;
}

std::string_view NarrationVoice(std::string_view language) {
    return FestivalVoiceOf(language).select;
}

} // namespace soma::content
