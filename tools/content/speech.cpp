#include "tools/content/speech.h"

#include <espeak-ng/speak_lib.h>
#include <fmt/format.h>

#include <mutex>
#include <stdexcept>
#include <string>

namespace soma::content {

namespace {

std::mutex turn;
int users = 0;
int sampleRate = 0;

int Collect(short* samples, int count, espeak_EVENT* events) {
    if (samples && count > 0)
        static_cast<std::vector<std::int16_t>*>(events->user_data)
            ->insert(static_cast<std::vector<std::int16_t>*>(events->user_data)->end(), samples, samples + count);
    return 0;
}

// The voices of the content languages; English as the British speak it.
const char* VoiceOf(std::string_view language) {
    return language == "ru" ? "ru" : "en-gb";
}

} // namespace

Speech::Speech() {
    const std::lock_guard lock(turn);
    if (users++ > 0)
        return;
    sampleRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (sampleRate <= 0) {
        --users;
        throw std::runtime_error("espeak-ng could not start: are its voices (espeak-ng-data) installed?");
    }
    espeak_SetSynthCallback(Collect);
}

Speech::~Speech() {
    const std::lock_guard lock(turn);
    if (--users == 0)
        espeak_Terminate();
}

AudioClip Speech::Say(std::string_view text, std::string_view language) {
    const std::lock_guard lock(turn);
    if (espeak_SetVoiceByName(VoiceOf(language)) != EE_OK)
        throw std::runtime_error(fmt::format("espeak-ng has no voice for '{}'", language));
    espeak_SetParameter(espeakRATE, 150, 0);
    AudioClip clip{.sampleRate = sampleRate, .channels = 1};
    const std::string line(text);
    if (espeak_Synth(line.c_str(), line.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &clip.samples) !=
            EE_OK ||
        espeak_Synchronize() != EE_OK)
        throw std::runtime_error(fmt::format("espeak-ng could not say '{}'", text));
    return clip;
}

} // namespace soma::content
