#pragma once

#include "engine/core/clock.h"

#include <cstdint>
#include <string>
#include <vector>

namespace soma {

struct AudioClip {
    int sampleRate = 22050;
    int channels = 1;
    // The channels take turns.
    std::vector<std::int16_t> samples;

    Seconds Length() const { return Seconds(static_cast<double>(samples.size()) / channels / sampleRate); }
};

enum class AudioFormat { Wav, Ogg, Mp3 };

// Both throw std::runtime_error, and suit any thread.
AudioClip DecodeAudio(std::string_view bytes);
std::string EncodeAudio(const AudioClip& clip, AudioFormat format);

} // namespace soma
