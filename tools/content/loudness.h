// Speech brought to one loudness, so that no name or lesson sounds louder than the one before it.
#pragma once

#include "engine/audio/audio_clip.h"

namespace soma::content {

// In decibels of full scale: the gated mean power of speech, and the highest peak a clip may reach.
inline constexpr double kSpeechLoudness = -20;
inline constexpr double kPeakCeiling = -1;

// The mean power of the clip's 400 ms blocks (a step of 100 ms) that are neither silence (under -70 dB) nor more
// than 10 dB quieter than the mean of those that are not; a clip shorter than a block is one block. Minus infinity
// for silence.
double LoudnessOf(const AudioClip& clip);

// Scales the clip to kSpeechLoudness, or less where that would lift a peak above kPeakCeiling. Silence stays as it is.
void NormaliseLoudness(AudioClip& clip);

} // namespace soma::content
