// Speech: the names and sentences by espeak-ng, quick enough to say thousands at every build, and the lessons'
// narration by Festival.
#pragma once

#include "engine/audio/audio_clip.h"

#include <span>
#include <string_view>

namespace soma::content {

struct SpokenLine {
    std::string_view text;
    std::string_view language;
};

// Where a word of a line is heard: the index of its first character (a code point, from 0) in the line's text, and
// the time at which it begins in the clip.
struct WordMark {
    std::size_t character = 0;
    double seconds = 0;
};

struct SpokenClip {
    AudioClip audio;
    // In the order of the text.
    std::vector<WordMark> words;
};

// Cuts the silence at each end of mono samples down to a stretch of 0.1 s, always the same, and gives how many samples
// the start moved by.
std::ptrdiff_t PadWithSilence(std::vector<std::int16_t>& samples, int sampleRate);

// A mono clip for each line, in order, each brought to the loudness of speech. The library keeps one voice for a
// process, and what it said before changes its next samples slightly, so the lines are spoken in a fixed number of
// runs, each in a process of its own that starts afresh: the same lines give the same samples, on any number of cores.
// Call it while no other thread of this process runs. Throws std::runtime_error when the library or its voices cannot
// be found.
std::vector<SpokenClip> Speak(std::span<const SpokenLine> lines, unsigned processes);

// A lesson's narration: each line in Festival's more natural voices, in a process of its own, so that a line sounds
// the same whatever is spoken with it and is kept from one build to the next; brought to the loudness of speech.
std::vector<SpokenClip> Narrate(std::span<const SpokenLine> lines, unsigned processes);

// Names what Narrate speaks with, for the keys of what is kept.
std::string_view NarrationVoice(std::string_view language);

} // namespace soma::content
