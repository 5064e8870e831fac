// Long texts spoken by Festival, whose voices are recorded speech and sound far less mechanical than espeak-ng's.
#pragma once

#include "tools/content/speech.h"

#include <string>

namespace soma::content {

// Festival's voice of a content language, and its words that the voice's own lexicon says wrongly.
struct FestivalVoice {
    std::string_view language;
    // The Scheme function that selects it.
    std::string_view select;
    // The Debian package that holds it, named in the error when it is missing.
    std::string_view package;
};

const FestivalVoice& FestivalVoiceOf(std::string_view language);

// A line as the voice is given it: each blank-separated token keeps one word or number, with its punctuation; a
// token without a letter or a digit (a dash standing alone), which a voice may fail to read, becomes a pause on the
// token before it; a range of numbers ("125–130") is said as one. `from` holds, for each token given, the index of
// the code point at which the token it came from begins in the line. `utterances` holds the same tokens line by line
// of the text, each line one utterance: the voice's time grows faster than its text, so a lesson said line by line
// costs a third less than said whole, with the same pause at each line's end.
struct FestivalText {
    std::string text;
    std::vector<std::size_t> from;
    std::vector<std::string> utterances;
};
FestivalText FestivalTextOf(std::string_view line, std::string_view language);

// The Scheme program that says each utterance in the voice, with the table's pronunciations, writes its clip to
// `wave` followed by its number and ".wav", and, for each token, the second of its utterance at which its first sound
// begins (or "-" when it says nothing) to `marks`, with a line "=" after each utterance.
std::string FestivalScript(const FestivalVoice& voice, std::span<const std::string> utterances, const std::string& wave,
                           const std::string& marks);

// Each line spoken in a Festival process of its own, up to `processes` at once (all cores for 0), with the time at
// which each of its words begins. The program is run from an argument vector, never through a shell. Throws
// std::runtime_error, naming the line and what Festival said, when Festival or its voice is missing or a line cannot
// be spoken.
std::vector<SpokenClip> SpeakWithFestival(std::span<const SpokenLine> lines, unsigned processes);

} // namespace soma::content
