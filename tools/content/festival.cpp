/*
 * Turns each line of text into a mono clip and the times at which its words begin, by running one
 * Festival process per line. A line becomes tokens and utterances, then a Scheme script in a
 * temporary folder; the process writes one wave per utterance and a single marks file, which are
 * read back, joined and matched to the tokens by position. The scheduler fills its free places
 * with new processes and collects one that has ended. Jobs share no state, so the order in which
 * they finish does not change the result, which follows the order of the lines given.
 */
#include "tools/content/festival.h"

#include "engine/audio/audio_clip.h"
#include "engine/io/files.h"
#include "engine/text/text.h"
#include "services/vocabulary/content_keys.h"
#include "tools/content/pronunciations.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// POSIX leaves this declaration to the program; it is handed to posix_spawnp so that Festival runs
// in the tool's own environment.
extern char** environ;

namespace soma::content {

namespace fs = std::filesystem;

namespace {

// The Russian voice is a man's recorded speech with a stress lexicon; the English one a woman's, modelled on
// recordings. Both say where each word begins.
constexpr FestivalVoice kRussianVoice{"ru", "voice_msu_ru_nsh_clunits", "festvox-ru"};
constexpr FestivalVoice kEnglishVoice{"en", "voice_cmu_us_slt_arctic_hts", "festvox-us-slt-hts"};
// What one Festival process may take, measured on the Russian voice (510 MB) with some room.
constexpr double kMemoryOfAVoice = 640.0 * 1024 * 1024;

// The no-break space counts too, so words joined by it become separate tokens with start times of
// their own.
bool IsBlank(char32_t character) {
    return character == U' ' || character == U'\t' || character == U'\n' || character == U'\r' ||
           character == U'\u00A0';
}

// Covers the typographic dashes and the minus sign beside the plain hyphen; Readable turns them
// into hyphens, so later steps look for one character only.
bool IsDash(char32_t character) {
    return character == U'-' || character == U'\u2010' || character == U'\u2012' || character == U'\u2013' ||
           character == U'\u2014' || character == U'\u2212';
}

// What a voice reads of a character: letters, digits and the punctuation it pauses at. Quotes and other signs are
// left out, a dash inside a word becomes a hyphen.
std::u32string Readable(std::u32string_view token) {
    // For example, “wrist—hand…” comes out as "wrist-hand.", and a token made of quotes alone
    // comes out empty, which FestivalTextOf takes as a pause.
    std::u32string kept;
    for (const char32_t character : token) {
        if (text::IsLetterOrDigit(character) ||
            std::u32string_view(U".,;:!?()'").find(character) != std::u32string_view::npos)
            kept += character;
        else if (IsDash(character))
            kept += U'-';
        else if (character == U'\u2026')
            kept += U'.';
        else if (character == U'\u2019')
            kept += U'\'';
    }
    return kept;
}

bool HasLetterOrDigit(std::u32string_view token) {
    return std::ranges::any_of(token, [](char32_t character) { return text::IsLetterOrDigit(character); });
}

// "125-130" and "3-5": two numbers with a dash between them.
std::optional<std::pair<std::u32string, std::u32string>> NumberRange(std::u32string_view token) {
    // Readable has already made the dashes hyphens, so one search is enough. A hyphen in front, as
    // in "-5", has no number before it and makes no range.
    const std::size_t dash = token.find(U'-');
    if (dash == 0 || dash == token.npos)
        return std::nullopt;
    const std::u32string_view first = token.substr(0, dash), second = token.substr(dash + 1);
    const auto digits = [](std::u32string_view part) {
        return !part.empty() && std::ranges::all_of(part, [](char32_t c) { return c >= U'0' && c <= U'9'; });
    };
    // Trailing punctuation is set aside for the test only and stays in the returned second number:
    // "125-130," gives "125" and "130,", so the pause survives. "1-2-3" is no range, since "2-3"
    // is not all digits.
    std::u32string_view end = second;
    while (!end.empty() && !(end.back() >= U'0' && end.back() <= U'9'))
        end.remove_suffix(1);
    if (!digits(first) || !digits(end))
        return std::nullopt;
    return std::pair{std::u32string(first), std::u32string(second)};
}

// Makes a Scheme string literal. A backslash goes before each quote and backslash of the text, so
// that a quote does not end the literal early and a backslash does not start an escape.
std::string SchemeString(std::string_view value) {
    std::string quoted = "\"";
    for (const char c : value) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// A token's first sound: its first word that has syllables (a bracket or a quote is a word without them).
constexpr std::string_view kFirstStart = R"((define (soma-first-start token)
  (let ((found nil) (word (item.daughter1 token)))
    (while (and word (not found))
      (let ((syllables (item.relation word 'SylStructure)))
        (if (and syllables (item.daughter1 syllables) (item.daughter1 (item.daughter1 syllables)))
            (set! found (item.feat (item.daughter1 (item.daughter1 syllables)) "segment_start"))))
      (set! word (item.next word)))
    found))
)";

// Shortens Festival's output to fit an error of one line: with a count of 3, the lines a to e
// become "c / d / e", and a shorter output is kept whole.
std::string LastLines(const std::string& said, std::size_t count) {
    std::vector<std::string> lines = text::Split(text::Trim(said), '\n');
    if (lines.size() > count)
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(count));
    return text::Join(lines, " / ");
}

// A file that is missing or cannot be opened gives an empty string, not an error; Finish relies on
// this to notice waves or marks that Festival did not write.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A line in a folder of its own that only this process can read.
struct Job {
    // Points into the caller's lines, which have to outlive the job.
    const SpokenLine* line = nullptr;
    FestivalText text;
    fs::path folder;
    pid_t pid = 0;
};

void Start(Job& job) {
    std::string pattern = (fs::temp_directory_path() / "soma-speech-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X, so afterwards the pattern holds the real path
    // of the folder.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error(fmt::format("no folder for the speech: {}", std::strerror(errno)));
    job.folder = pattern;
    const FestivalVoice& voice = FestivalVoiceOf(job.line->language);
    const fs::path script = job.folder / "say.scm";
    files::Replace(script, FestivalScript(voice, job.text.utterances, (job.folder / "said-").string(),
                                          (job.folder / "marks.txt").string()));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = (job.folder / "festival.txt").string();
    // The child carries out these actions in order: output goes to the log first, then errors are
    // joined to it, so Finish can quote both. With /dev/null as input, Festival cannot wait for
    // something typed at the terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::string program = "festival", batch = "-b", path = script.string();
    // posix_spawnp takes pointers to char that are not const, hence the named strings, and the
    // vector has to end with a null pointer.
    char* arguments[] = {program.data(), batch.data(), path.data(), nullptr};
    const int failed = ::posix_spawnp(&job.pid, "festival", &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (failed)
        throw std::runtime_error(fmt::format("Festival could not be started ({}): is the package festival installed?",
                                             std::strerror(failed)));
}

// Collects the process, reads what it wrote and removes the folder before any check, so the
// failures thrown below need no cleanup of their own.
SpokenClip Finish(Job& job) {
    int status = 0;
    // A signal can interrupt the wait while the process still runs, so the wait is repeated.
    while (::waitpid(job.pid, &status, 0) < 0 && errno == EINTR) {
    }
    const std::string said = ReadAll(job.folder / "festival.txt");
    const std::string marks = ReadAll(job.folder / "marks.txt");
    std::vector<std::string> waves;
    for (std::size_t index = 0; index < job.text.utterances.size(); ++index)
        waves.push_back(ReadAll(job.folder / fmt::format("said-{}.wav", index)));
    std::error_code ignored;
    fs::remove_all(job.folder, ignored);

    const FestivalVoice& voice = FestivalVoiceOf(job.line->language);
    const std::string_view opening = text::Left(job.line->text, 60);
    // An exit code of zero is not enough: a wave or marks file that reads as empty is a failure as
    // well. So is a line that gave no utterances, such as one of dashes alone.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || waves.empty() ||
        std::ranges::any_of(waves, &std::string::empty) || marks.empty())
        throw std::runtime_error(
            fmt::format("Festival could not say \"{}…\" in '{}' (is the package {} installed?): {}", opening,
                        voice.language, voice.package, LastLines(said, 3)));
    // The utterances one after another, each token's time counted from the start of the whole.
    SpokenClip clip;
    std::vector<double> starts;
    std::vector<std::string> utteranceMarks = text::Split(text::Trim(marks), '\n');
    std::size_t utterance = 0;
    double offset = 0;
    for (const std::string& wave : waves) {
        const AudioClip part = DecodeAudio(wave);
        if (part.channels != 1)
            throw std::runtime_error("Festival's voice is not mono");
        // The first samples set the rate of the whole clip; later utterances have to match it,
        // because they are joined without resampling.
        if (clip.audio.samples.empty())
            clip.audio = {.sampleRate = part.sampleRate, .channels = 1};
        else if (part.sampleRate != clip.audio.sampleRate)
            throw std::runtime_error("Festival's voice changed its rate between utterances");
        clip.audio.samples.insert(clip.audio.samples.end(), part.samples.begin(), part.samples.end());
        // The length in seconds of what came before this part. After 32000 samples at 16000 a
        // second, a mark of 0.5 in this part becomes 2.5.
        offset = static_cast<double>(clip.audio.samples.size() - part.samples.size()) / part.sampleRate;
        // Reads marks up to the "=" that closes this utterance; the increment after the loop steps
        // over it. A token that says nothing keeps its place as -1, so that starts stays parallel
        // to job.text.from.
        for (; utterance < utteranceMarks.size() && utteranceMarks[utterance] != "="; ++utterance)
            starts.push_back(utteranceMarks[utterance] == "-"
                                 ? -1
                                 : offset + std::strtod(utteranceMarks[utterance].c_str(), nullptr));
        ++utterance;
    }
    // Times belong to tokens by position alone, so a token that Festival split or dropped would
    // shift those after it; a differing count is refused.
    if (starts.size() != job.text.from.size())
        throw std::runtime_error(fmt::format("Festival read \"{}…\" as {} words where it was given {}", opening,
                                             starts.size(), job.text.from.size()));
    // Each start below is shifted by the number of samples that the padding reports, and the
    // length is measured after padding, so that both refer to the final clip.
    const std::ptrdiff_t moved = PadWithSilence(clip.audio.samples, clip.audio.sampleRate);
    const double length = static_cast<double>(clip.audio.samples.size()) / clip.audio.sampleRate;
    for (std::size_t index = 0; index < starts.size(); ++index) {
        // A silent token gets no word. If it is the first of a number range, the next token of the
        // range that sounds gives the time instead.
        if (starts[index] < 0)
            continue;
        const double seconds = starts[index] + static_cast<double>(moved) / clip.audio.sampleRate;
        const std::size_t character = job.text.from[index];
        // Two tokens from one ("125-130") are heard at the first.
        if (!clip.words.empty() && clip.words.back().character == character)
            continue;
        clip.words.push_back({character, std::clamp(seconds, 0.0, length)});
    }
    return clip;
}

// The place in `running` of a process that has ended, waiting for the first to end; its exit is left for Finish to
// collect. Only these processes are waited for, never other children of the tool. Without a way to watch them all,
// the first one.
std::size_t NextToEnd(const std::vector<Job>& jobs, const std::vector<std::size_t>& running) {
    // A pidfd becomes readable when its process ends, and polling it does not reap the process, so
    // the waitpid in Finish still finds it.
    std::vector<pollfd> watched;
    for (const std::size_t index : running) {
        const int handle = static_cast<int>(::syscall(SYS_pidfd_open, jobs[index].pid, 0));
        if (handle < 0)
            break;
        watched.push_back({.fd = handle, .events = POLLIN, .revents = 0});
    }
    std::size_t ended = 0;
    // If even one handle could not be opened, polling the others could miss the process that ends
    // first, so index 0 stands and Finish blocks on that process.
    if (watched.size() == running.size()) {
        while (::poll(watched.data(), watched.size(), -1) < 0 && errno == EINTR) {
        }
        const auto first = std::ranges::find_if(watched, [](const pollfd& entry) { return entry.revents != 0; });
        ended = first == watched.end() ? 0 : static_cast<std::size_t>(first - watched.begin());
    }
    // Runs on the fallback path too, since some handles may have been opened before one failed.
    for (const pollfd& entry : watched)
        ::close(entry.fd);
    return ended;
}

// In bytes, as the kernel counts what could be given out without swapping; none where it does not say.
std::optional<double> AvailableMemory() {
    std::ifstream in("/proc/meminfo");
    constexpr std::string_view kName = "MemAvailable:";
    // From a line such as "MemAvailable: 4194304 kB", strtod skips the blanks and stops at the
    // unit; times 1024 that is 4 GiB in bytes.
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(kName))
            if (const double kilobytes = std::strtod(line.c_str() + kName.size(), nullptr); kilobytes > 0)
                return kilobytes * 1024;
    return std::nullopt;
}

} // namespace

// Any language other than Russian gets the English voice.
const FestivalVoice& FestivalVoiceOf(std::string_view language) {
    return language == kRussian ? kRussianVoice : kEnglishVoice;
}

// Each token stored adds one entry to tokens, lines and made.from, which have to stay parallel for
// Finish to match times with words. "Bend 3–5 times" gives the tokens Bend, 3, to, 5, times and
// the indices 0, 5, 5, 5, 9.
FestivalText FestivalTextOf(std::string_view line, std::string_view language) {
    const std::u32string characters = text::Decode(line);
    std::vector<std::u32string> tokens;
    // For each token, the line of the text it stands on.
    std::vector<std::size_t> lines;
    std::size_t lineNumber = 0;
    FestivalText made;
    const std::u32string to = language == kRussian ? U"до" : U"to";
    for (std::size_t at = 0; at < characters.size();) {
        if (IsBlank(characters[at])) {
            // Only a change of this number matters later, so empty lines make no utterance of
            // their own.
            lineNumber += characters[at] == U'\n';
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < characters.size() && !IsBlank(characters[end]))
            ++end;
        const std::u32string token = Readable(std::u32string_view(characters).substr(at, end - at));
        // A token that already ends in a pause sign gets no second one, and a sign before the
        // first word is dropped, having no token to carry its pause. No empty token is ever
        // stored, so back() has a character to look at.
        if (!HasLetterOrDigit(token)) {
            // A dash between words, or a sign alone, is a pause.
            if (!tokens.empty() && std::u32string_view(U".,;:!?").find(tokens.back().back()) == std::u32string::npos)
                tokens.back() += U',';
        } else if (const auto range = NumberRange(token)) {
            for (const std::u32string& part : {range->first, to, range->second}) {
                tokens.push_back(part);
                lines.push_back(lineNumber);
                made.from.push_back(at);
            }
        } else {
            tokens.push_back(token);
            lines.push_back(lineNumber);
            made.from.push_back(at);
        }
        at = end;
    }
    std::vector<std::string> encoded;
    for (std::size_t index = 0; index < tokens.size(); ++index) {
        encoded.push_back(text::Encode(tokens[index]));
        // Tokens from different lines have different numbers, so the later one opens a new
        // utterance; the others join the current one after a blank.
        if (index == 0 || lines[index] != lines[index - 1])
            made.utterances.push_back(encoded.back());
        else
            made.utterances.back() += " " + encoded.back();
    }
    made.text = text::Join(encoded, " ");
    return made;
}

// Festival runs the script from top to bottom, so the voice, the lexicon entries, the helper
// function and the open marks file have to stand before the utterances that use them.
std::string FestivalScript(const FestivalVoice& voice, std::span<const std::string> utterances, const std::string& wave,
                           const std::string& marks) {
    // Selecting the voice also selects its lexicon, the one that lex.add.entry then adds to.
    std::string script = fmt::format("({})\n", voice.select);
    // The word goes in as a string literal, while its syllables are inserted as they stand and
    // have to be valid Scheme.
    if (voice.language != kRussian)
        for (const Pronunciation& entry : EnglishPronunciations())
            script += fmt::format("(lex.add.entry '({} nil {}))\n", SchemeString(entry.word), entry.syllables);
    script += kFirstStart;
    script += fmt::format("(set! soma-marks (fopen {} \"w\"))\n", SchemeString(marks));
    for (std::size_t index = 0; index < utterances.size(); ++index) {
        script +=
            fmt::format("(set! soma-utterance (utt.synth (Utterance Text {})))\n", SchemeString(utterances[index]));
        script += fmt::format("(utt.save.wave soma-utterance {} 'riff)\n",
                              SchemeString(fmt::format("{}{}.wav", wave, index)));
        // The Token relation also holds the words beneath each token. Items with a parent are
        // skipped, so that one mark is written per token, the count that Finish checks.
        script += "(mapcar (lambda (token)\n"
                  "          (if (not (item.parent token))\n"
                  "              (let ((start (soma-first-start token)))\n"
                  "                (format soma-marks \"%s\\n\" (if start start \"-\")))))\n"
                  "        (utt.relation.items soma-utterance 'Token))\n"
                  "(format soma-marks \"=\\n\")\n";
    }
    // Closing the file writes out any marks still held in its buffer.
    script += "(fclose soma-marks)\n";
    return script;
}

std::vector<SpokenClip> SpeakWithFestival(std::span<const SpokenLine> lines, unsigned processes) {
    // hardware_concurrency may return 0, and the clamp below needs an upper bound of at least 1.
    // With 4 GiB available, 4096 / 640 allows 6 processes; with less than one voice needs, one
    // still runs.
    if (processes == 0)
        processes = std::max(1u, std::thread::hardware_concurrency());
    // A process holds its voice in memory, the Russian one half a gigabyte: no more run at once than the memory
    // available now has room for.
    if (const std::optional<double> available = AvailableMemory())
        processes = std::clamp<unsigned>(static_cast<unsigned>(*available / kMemoryOfAVoice), 1, processes);
    std::vector<Job> jobs(lines.size());
    for (std::size_t index = 0; index < lines.size(); ++index)
        jobs[index] = {.line = &lines[index], .text = FestivalTextOf(lines[index].text, lines[index].language)};
    // The longest first, since the time to speak grows with the text, so that none of them is left to run alone at
    // the end; and each finished one makes room for the next, whichever it is.
    std::vector<std::size_t> order(jobs.size());
    for (std::size_t index = 0; index < order.size(); ++index)
        order[index] = index;
    // Sorts indices and leaves the jobs in place, so that each clip can be stored at its own
    // line's position. Lines of equal length keep their order.
    std::ranges::stable_sort(order, std::greater<>(), [&](std::size_t index) { return jobs[index].text.text.size(); });
    std::vector<SpokenClip> clips(lines.size());
    std::vector<std::size_t> running;
    std::size_t started = 0;
    try {
        while (started < order.size() || !running.empty()) {
            while (started < order.size() && running.size() < processes) {
                Start(jobs[order[started]]);
                running.push_back(order[started++]);
            }
            const std::size_t at = NextToEnd(jobs, running);
            const std::size_t index = running[at];
            // Taken off the list before Finish, which reaps the process and removes the folder
            // itself; if it throws, the handler below must not do so a second time.
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(at));
            clips[index] = Finish(jobs[index]);
        }
    } catch (...) {
        // The processes still running are not stopped but waited for, so that none writes into its
        // folder while it is being removed. The failure is then passed on and no clips are
        // returned.
        for (const std::size_t index : running) {
            if (jobs[index].pid > 0)
                ::waitpid(jobs[index].pid, nullptr, 0);
            std::error_code ignored;
            fs::remove_all(jobs[index].folder, ignored);
        }
        throw;
    }
    return clips;
}

} // namespace soma::content
