// Spoken names and sentences, synthesised by espeak-ng.
#pragma once

#include "engine/audio/audio_clip.h"

#include <string_view>

namespace soma::content {

// The library holds one voice for the whole process, so any thread may call, and calls take turns.
class Speech {
public:
    // Throws std::runtime_error when the library or its voices cannot be found.
    Speech();
    ~Speech();
    Speech(const Speech&) = delete;
    Speech& operator=(const Speech&) = delete;

    // A mono clip at the library's own rate. The same text gives the same samples. Throws std::runtime_error.
    AudioClip Say(std::string_view text, std::string_view language);
};

} // namespace soma::content
