/*
 * Decodes audio files into interleaved 16-bit samples and encodes such samples as WAV, Ogg or MP3,
 * without touching the disk. In both directions the sound library works on a MemoryFile, whose
 * callbacks let it read, write and seek in a string as in a file.
 */
#include "engine/audio/audio_clip.h"

#include <fmt/format.h>
#include <sndfile.h>

namespace soma {

namespace {

// An hour of stereo at 48 kHz.
constexpr std::size_t kMaxSamples = 48'000 * 2 * 3600;

// A file in memory, for the library to read or write.
struct MemoryFile {
    std::string bytes;
    sf_count_t position = 0;

    // The library keeps this object's address for its callbacks, so the object must stay in place
    // and outlive the returned pointer, whose last copy closes the file.
    std::shared_ptr<SNDFILE> Open(int mode, SF_INFO& info) {
        static SF_VIRTUAL_IO access{Length, Seek, Read, Write, Tell};
        SNDFILE* file = sf_open_virtual(&access, mode, &info, this);
        if (!file)
            throw std::runtime_error(fmt::format("Bad audio: {}", sf_strerror(nullptr)));
        return {file, sf_close};
    }

    static MemoryFile& Of(void* file) { return *static_cast<MemoryFile*>(file); }
    static sf_count_t Length(void* file) { return std::ssize(Of(file).bytes); }
    static sf_count_t Tell(void* file) { return Of(file).position; }

    static sf_count_t Seek(sf_count_t offset, int from, void* file) {
        const sf_count_t start = from == SEEK_SET ? 0 : from == SEEK_CUR ? Tell(file) : Length(file);
        // The offset is clamped before it is added, which keeps the position within the bytes. At
        // position 40 of 100, a seek of 500 from there is cut to 60 and ends at 100.
        return Of(file).position = start + std::clamp(offset, -start, Length(file) - start);
    }

    static sf_count_t Read(void* to, sf_count_t count, void* file) {
        const auto copied = static_cast<sf_count_t>(Of(file).bytes.copy(static_cast<char*>(to), count, Tell(file)));
        Of(file).position += copied;
        return copied;
    }

    static sf_count_t Write(const void* from, sf_count_t count, void* file) {
        // Overwrites what lies under the position and grows the string beyond its end: 8 bytes
        // written at 96 of 100 replace 4 and leave 104.
        Of(file).bytes.replace(Tell(file), count, static_cast<const char*>(from), count);
        Of(file).position += count;
        return count;
    }
};

} // namespace

AudioClip DecodeAudio(std::string_view bytes) {
    MemoryFile memory{std::string(bytes)};
    SF_INFO info{};
    const auto file = memory.Open(SFM_READ, info);
    AudioClip clip{info.samplerate, info.channels};

    // The header's own count is not trusted, and lossy formats overshoot, which the library would let wrap around.
    std::vector<float> block(4096 * info.channels);
    while (const sf_count_t count = sf_read_float(file.get(), block.data(), std::ssize(block))) {
        if (count < 0 || clip.samples.size() > kMaxSamples)
            throw std::runtime_error("Bad audio: it is too long");
        // A sample of 0.5 becomes 16384, and 1.0 would be 32768, so it is cut to 32767. The fmax
        // also turns a NaN into -32768, which can be converted.
        for (const float sample : std::span(block).first(count))
            clip.samples.push_back(
                static_cast<std::int16_t>(std::fmin(std::fmax(sample * 32768, -32768.0f), 32767.0f)));
    }
    if (clip.samples.empty())
        throw std::runtime_error("Bad audio: it has no samples");
    return clip;
}

std::string EncodeAudio(const AudioClip& clip, AudioFormat format) {
    // Indexed by AudioFormat, so the order must follow that enum.
    constexpr int kFormats[] = {SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_OGG | SF_FORMAT_VORBIS,
                                SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III};
    MemoryFile memory;
    SF_INFO info{
        .samplerate = clip.sampleRate, .channels = clip.channels, .format = kFormats[static_cast<int>(format)]};
    // The file is closed at the end of this condition, so the library has finished writing before
    // the bytes are moved out.
    if (sf_write_short(memory.Open(SFM_WRITE, info).get(), clip.samples.data(), std::ssize(clip.samples)) !=
        std::ssize(clip.samples))
        throw std::runtime_error("The audio could not be encoded");
    return std::move(memory.bytes);
}

} // namespace soma
