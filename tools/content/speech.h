// Spoken names and sentences, synthesised by espeak-ng.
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

// A mono clip for each line, in order. The library keeps one voice for a process, and what it said before changes its
// next samples slightly, so the lines are spoken in a fixed number of runs, each in a process of its own that starts
// afresh: the same lines give the same samples, on any number of cores. Call it while no other thread of this process
// runs. Throws std::runtime_error when the library or its voices cannot be found.
std::vector<SpokenClip> Speak(std::span<const SpokenLine> lines, unsigned processes);

// The same with each line in a process of its own, so that a line sounds the same whatever is spoken with it: for
// long lines that are kept from one build to the next and spoken again only when they change.
std::vector<SpokenClip> SpeakEachAlone(std::span<const SpokenLine> lines, unsigned processes);

} // namespace soma::content
