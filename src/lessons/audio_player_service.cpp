/*
 * Loads one narration clip, plays it through a scene audio source and reports on it from two
 * coroutines. LoadAsync silences the old clip, finds the new one and gives it to the source. Play
 * starts both loops under one cancellation source, which a pause, a stop, the load of another clip
 * or the destructor cancels. The progress loop reports, restarts interrupted sound and announces
 * the end, while the frame loop passes on the position. haltedByUser tells an intended halt from
 * an interruption.
 */
#include "lessons/audio_player_service.h"

#include "content/library/lesson_markup.h"
#include "content/library/narration_keys.h"
#include "engine/core/waits.h"

#include <fstream>

namespace soma {
namespace {

// Narrations that ship with the program, by key and file ending.
constexpr std::string_view kBuiltInFolder = "narration/";
constexpr std::array<std::string_view, 2> kKeySuffixes{".ogg", ".mp3"};

float SecondsOf(Seconds time) {
    return static_cast<float>(time.count());
}

} // namespace

AudioPlayerService::AudioPlayerService(IAssetLoader& clips, IUserSettings& settings, ILocalizationService& localization,
                                       const Resources& resources, Scene& scene, ILogService& log)
    : clips(clips), settings(settings), localization(localization), resources(resources), log(log) {
    SceneObject& object = scene.Create("Narration");
    source = &object.AddComponent<AudioSource>();
    host = object;
}

AudioPlayerService::~AudioPlayerService() {
    // Both coroutines use this object's members, so they are cancelled before anything is taken
    // down.
    CancelProgressLoop();
    if (host)
        host->Destroy();
}

std::string AudioPlayerService::ClipKeyOf(std::string_view itemId) const {
    // The language of the content document, which the narration reads: an interface in German, Spanish or Turkish
    // reads the English content.
    std::string language(text::Trim(localization.CurrentLanguage()));
    // The setting counts only when no current language is reported.
    if (language.empty() && IsLanguageChosen(settings.Values().contentLanguage))
        language = text::Trim(settings.Values().contentLanguage);
    return NarrationKey(itemId, ContentLanguageOf(language));
}

Seconds AudioPlayerService::Duration() const {
    return clip ? clip->Length() : Seconds{};
}

Seconds AudioPlayerService::Position() const {
    if (!clip || !source)
        return {};
    return std::clamp(source->Position(), Seconds{}, clip->Length());
}

Task<bool> AudioPlayerService::LoadAsync(std::string itemId, CancellationToken token) {
    if (text::IsBlank(itemId))
        co_return false;
    const std::string key = ClipKeyOf(itemId);
    // Neither the source nor the loops are touched, so playback goes on; one report brings
    // listeners up to date.
    if (key == clipKey && clip) {
        ReportProgress();
        co_return true;
    }
    // Silences the old clip before the wait. clip and clipKey keep the old pair until the load
    // returns.
    StopPlayback(true);
    std::shared_ptr<const AudioClip> loaded = co_await LoadClipAsync(key, token);
    // The key goes with its clip, so that an item never reopens on another one's narration.
    clip = std::move(loaded);
    clipKey = clip ? key : std::string();
    // Left before it came: the clip waits for Play to hand it over.
    if (token.IsCancelled())
        co_return false;
    if (!clip) {
        log.Warning("The lesson {} has no narration under {}", itemId, key);
        co_return false;
    }
    source->SetClip(clip);
    source->Seek({});
    ReportProgress();
    co_return true;
}

Task<std::shared_ptr<const AudioClip>> AudioPlayerService::LoadClipAsync(std::string key, CancellationToken token) {
    // For "lesson-bone-1_ru" the bare key is tried, then "lesson-bone-1_ru.ogg", then
    // "lesson-bone-1_ru.mp3". Each candidate is looked for in the packages and at once among the
    // built-in files, so a built-in file under an earlier name wins over a packaged one under a
    // later name.
    const std::array<std::string, 3> candidates{key, key + std::string(kKeySuffixes[0]),
                                                key + std::string(kKeySuffixes[1])};
    for (const std::string& candidate : candidates) {
        try {
            if (ClipPointer loaded = co_await clips.LoadAsync(candidate, token))
                co_return std::shared_ptr<const AudioClip>(loaded);
        } catch (const std::exception& failure) {
            log.Warning("No narration in the packages under {}: {}", candidate, failure.what());
        }
        if (std::shared_ptr<const AudioClip> builtIn = LoadBuiltInClip(candidate))
            co_return builtIn;
    }
    co_return nullptr;
}

std::shared_ptr<const AudioClip> AudioPlayerService::LoadBuiltInClip(std::string_view key) const {
    // Keys come from content documents: one that could leave the folder names no clip.
    if (key.empty() || key.find('/') != std::string_view::npos || key.find('\\') != std::string_view::npos ||
        key.find("..") != std::string_view::npos)
        return nullptr;
    try {
        const std::optional<std::filesystem::path> path =
            resources.Locate(std::string(kBuiltInFolder) + std::string(key));
        if (!path)
            return nullptr;
        std::ifstream file(*path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), {}};
        return std::make_shared<const AudioClip>(DecodeAudio(bytes));
    } catch (const std::exception& failure) {
        // A file that cannot be decoded counts as absent, and the caller goes on to its next
        // candidate.
        log.Warning("The narration {} cannot be read: {}", key, failure.what());
        return nullptr;
    }
}

void AudioPlayerService::Play() {
    if (!clip || !source)
        return;
    if (source->Clip() != clip)
        source->SetClip(clip);
    haltedByUser = false;
    // At the very end the source starts again from the start; the narration stays where it ended.
    if (!HasReachedEndPosition())
        source->Play();
    // Started even at the very end: the progress loop then leaves on its first pass and raises
    // completed again.
    StartProgressLoop();
}

void AudioPlayerService::Pause() {
    if (IsPlaying())
        source->Pause();
    // Set even when nothing sounds, since a pause during an interruption must also keep the sound
    // from being restarted.
    haltedByUser = true;
    CancelProgressLoop();
    ReportProgress();
}

void AudioPlayerService::Stop() {
    haltedByUser = true;
    StopPlayback(true);
}

void AudioPlayerService::Seek(Seconds position) {
    if (!clip || !source)
        return;
    source->Seek(std::clamp(position, Seconds{}, clip->Length()));
    ReportProgress();
}

void AudioPlayerService::StopPlayback(bool rewind) {
    CancelProgressLoop();
    if (source && source->Clip()) {
        // Read before the pause, so that a call without rewind can return to this place.
        const Seconds at = source->Position();
        source->Pause();
        source->Seek(rewind ? Seconds{} : at);
    }
    ReportProgress();
}

void AudioPlayerService::StartProgressLoop() {
    // Ends an earlier pair of loops first, so that a repeated Play does not double the reports.
    CancelProgressLoop();
    if (!clip)
        return;
    progressLoop.emplace();
    loop = ProgressLoopAsync(progressLoop->Token());
    frameLoop = FrameLoopAsync(progressLoop->Token());
}

void AudioPlayerService::CancelProgressLoop() {
    // The member is emptied before Cancel, so code that the cancellation resumes finds no old
    // source in it.
    if (std::optional<CancellationSource> running = std::exchange(progressLoop, std::nullopt))
        running->Cancel();
}

Task<> AudioPlayerService::ProgressLoopAsync(CancellationToken token) {
    try {
        while (!token.IsCancelled() && clip) {
            ReportProgress();
            if (IsPlaying()) {
                co_await Delay(kReportInterval, token);
            } else if (HasReachedEnd() || haltedByUser) {
                break;
            } else {
                // Stopped by no one: the sound was taken away for a while.
                source->Play();
                co_await Delay(kRestartInterval, token);
            }
        }
        // A stop near the end can also satisfy HasReachedEnd, so the token decides: a cancelled
        // loop does not announce completion.
        if (!token.IsCancelled() && HasReachedEnd()) {
            ReportProgress();
            completed.Raise();
        }
    } catch (const OperationCancelled&) {
    }
}

Task<> AudioPlayerService::FrameLoopAsync(CancellationToken token) {
    try {
        // Ends where the progress ends: at the clip's end, or when the user halted it.
        while (!token.IsCancelled() && clip && !HasReachedEnd() && !haltedByUser) {
            // An interruption only silences this loop: it keeps waiting frame by frame and reports
            // again once the sound is back.
            co_await NextFrame(token);
            if (source && source->IsPlaying())
                positionAdvanced.Raise(source->Position());
        }
    } catch (const OperationCancelled&) {
    }
}

void AudioPlayerService::ReportProgress() {
    if (!clip || !source)
        return;
    // The floor of 0.001 s keeps the division below from dividing by zero. At 2.5 s of a 10 s clip
    // the report holds 2.5, 7.5 and 0.25.
    const float length = std::max(0.001f, SecondsOf(clip->Length()));
    const float position = std::max(0.0f, SecondsOf(source->Position()));
    const float remaining = std::max(0.0f, length - position);
    progressChanged.Raise(NarrationProgress{.position = Seconds(position),
                                            .remaining = Seconds(remaining),
                                            .fraction = std::clamp(position / length, 0.0f, 1.0f)});
}

bool AudioPlayerService::HasReachedEndPosition() const {
    // A 10 s clip counts as ended from 9.95 s on, and one of 0.05 s or less from its start.
    return clip && source && source->Position() >= clip->Length() - kEndTolerance;
}

bool AudioPlayerService::HasReachedEnd() const {
    // The position alone is not enough, as the last 0.05 s may still be sounding.
    return clip && source && !source->IsPlaying() && HasReachedEndPosition();
}

} // namespace soma
