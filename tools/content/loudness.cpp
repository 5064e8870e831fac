/*
 * Measures the loudness of a clip of 16-bit samples and scales the clip to the speech level. The
 * measurement cuts the samples into overlapping blocks and averages their powers through two
 * gates, the second set from the result of the first. The scaling relies on it to give minus
 * infinity for empty or silent input, and leaves the clip alone then.
 */
#include "tools/content/loudness.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace soma::content {

namespace {

constexpr double kFullScale = 32768.0;
constexpr double kSilence = -70;
constexpr double kRelativeGate = -10;

double Decibels(double meanSquare) {
    return meanSquare > 0 ? 10 * std::log10(meanSquare / (kFullScale * kFullScale))
                          : -std::numeric_limits<double>::infinity();
}

} // namespace

double LoudnessOf(const AudioClip& clip) {
    const std::vector<std::int16_t>& samples = clip.samples;
    if (samples.empty())
        return -std::numeric_limits<double>::infinity();
    const std::size_t rate = static_cast<std::size_t>(std::max(1, clip.sampleRate * std::max(1, clip.channels)));
    // Counted in samples of all channels together: 16000 Hz mono gives blocks of 6400 and steps of
    // 1600, so neighbours share three quarters.
    const std::size_t block = std::min(samples.size(), rate * 4 / 10), step = std::max<std::size_t>(1, rate / 10);
    std::vector<double> powers;
    for (std::size_t start = 0; start + block <= samples.size(); start += step) {
        double sum = 0;
        for (std::size_t index = start; index < start + block; ++index)
            sum += static_cast<double>(samples[index]) * samples[index];
        powers.push_back(sum / static_cast<double>(block));
    }
    const auto gatedMean = [&](double threshold) {
        double sum = 0;
        std::size_t count = 0;
        for (const double power : powers)
            if (Decibels(power) > threshold) {
                sum += power;
                ++count;
            }
        return count ? sum / static_cast<double>(count) : 0.0;
    };
    const double loud = gatedMean(kSilence);
    if (loud <= 0)
        return -std::numeric_limits<double>::infinity();
    // The loudest block passes this gate, as it is no quieter than the mean, so the count is not
    // zero here.
    return Decibels(gatedMean(Decibels(loud) + kRelativeGate));
}

void NormaliseLoudness(AudioClip& clip) {
    const double loudness = LoudnessOf(clip);
    // Also keeps an empty clip from std::ranges::minmax, which needs at least one sample.
    if (!std::isfinite(loudness))
        return;
    const auto [low, high] = std::ranges::minmax(clip.samples);
    const double peak = std::max(std::abs(static_cast<double>(low)), std::abs(static_cast<double>(high))) / kFullScale;
    // The smaller gain wins: at -30 dB with a peak of 0.5, loudness asks for 3.16 but the ceiling
    // allows 0.891 / 0.5 = 1.78.
    const double gain = std::min(std::pow(10.0, (kSpeechLoudness - loudness) / 20),
                                 std::pow(10.0, kPeakCeiling / 20) / std::max(peak, 1e-9));
    for (std::int16_t& sample : clip.samples)
        sample = static_cast<std::int16_t>(std::clamp(std::lround(sample * gain), -32768L, 32767L));
}

} // namespace soma::content
