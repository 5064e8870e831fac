/*
 * Turns a text into mono 16-bit samples with espeak-ng. The public methods take the mutex and call
 * InitializeLocked, which starts the library once and keeps its sample rate. Speak then sets the
 * voice and parameters, gathers the samples through Collect and trims them if asked. The library's
 * state belongs to the whole process, so the lock is held throughout.
 */
#include "tools/backend/card_speech.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace soma::backend {

namespace {

// user_data is the vector that Speak hands to espeak_Synth. The library ends with a call without
// samples, and returning 0 lets it go on.
int Collect(short* samples, int count, espeak_EVENT* events) {
    auto* into = static_cast<std::vector<std::int16_t>*>(events->user_data);
    if (samples && count > 0)
        into->insert(into->end(), samples, samples + count);
    return 0;
}

// Cuts what is quieter than a whisper from both ends, leaving a tenth of a second of silence at each.
void TrimSilence(std::vector<std::int16_t>& samples, int sampleRate) {
    constexpr std::int16_t kQuiet = 64;
    const auto loud = [](std::int16_t sample) { return std::abs(sample) > kQuiet; };
    const auto first = std::ranges::find_if(samples, loud);
    // base() points just past the last loud sample. If all are quiet, first is the end and last
    // the beginning; std::max then makes the range empty, and only the added silence remains.
    const auto last = std::ranges::find_if(samples.rbegin(), samples.rend(), loud).base();
    std::vector<std::int16_t> trimmed(sampleRate / 10, 0);
    trimmed.insert(trimmed.end(), first, std::max(first, last));
    trimmed.insert(trimmed.end(), sampleRate / 10, 0);
    samples = std::move(trimmed);
}

} // namespace

bool CardSpeech::InitializeLocked() {
    if (!sampleRate) {
        // A failure is kept as well, so it isn't tried again. The option makes the library return
        // an error instead of ending the process when its data is missing.
        const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        sampleRate = rate;
        if (rate > 0)
            espeak_SetSynthCallback(Collect);
    }
    return *sampleRate > 0;
}

bool CardSpeech::IsReady() {
    const std::lock_guard lock(mutex);
    return InitializeLocked();
}

std::optional<AudioClip> CardSpeech::Speak(std::string_view text, const SpeechSettings& settings) {
    const std::lock_guard lock(mutex);
    if (!InitializeLocked())
        throw std::runtime_error("espeak-ng or its voices are not installed");
    if (espeak_SetVoiceByName(settings.voice.c_str()) != EE_OK)
        return std::nullopt;
    // Parameters persist between calls, so each is set anew. A volume of 0.75 becomes 150.
    espeak_SetParameter(espeakRATE, std::clamp(settings.rate, 80, 450), 0);
    espeak_SetParameter(espeakPITCH, static_cast<int>(std::lround(std::clamp(settings.pitch, 0.0, 1.0) * 100)), 0);
    espeak_SetParameter(espeakVOLUME, static_cast<int>(std::lround(std::clamp(settings.volume, 0.0, 1.0) * 200)), 0);
    // The library counts the gap in tens of milliseconds at the normal rate.
    espeak_SetParameter(espeakWORDGAP, static_cast<int>(std::lround(std::clamp(settings.wordGap, 0.0, 1.0) * 100)), 0);
    std::vector<std::int16_t> samples;
    const std::string line(text);
    // The size counts the terminating zero.
    if (espeak_Synth(line.c_str(), line.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &samples) !=
            EE_OK ||
        espeak_Synchronize() != EE_OK)
        throw std::runtime_error("espeak-ng could not speak the text");
    if (settings.trimSilence)
        TrimSilence(samples, *sampleRate);
    return AudioClip{.sampleRate = *sampleRate, .channels = 1, .samples = std::move(samples)};
}

} // namespace soma::backend
