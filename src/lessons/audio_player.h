// The one narration player of the program, shared by the narrated lesson screen and the reader.
#pragma once

#include "engine/core/cancellation.h"
#include "engine/core/clock.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"

#include <string>

namespace soma {

struct NarrationProgress {
    Seconds position{};
    Seconds remaining{};
    float fraction = 0; // 0..1
};

// Holds one clip at a time: the narration of an item in the content language. Reports its progress every quarter of
// a second while it plays, and when the clip has played to its end; and its position once a frame, which is what the
// lesson's cues follow, so that a structure shows as its word is heard and not up to a report later. Main thread only.
class IAudioPlayer {
public:
    virtual ~IAudioPlayer() = default;

    // Zero without a clip.
    virtual Seconds Duration() const = 0;
    virtual Seconds Position() const = 0;
    virtual bool HasClip() const = 0;
    virtual bool IsPlaying() const = 0;

    // True when the item's narration is ready. The clip already loaded keeps playing where it is. False, and no clip,
    // when the item has no narration; fails only by cancellation.
    virtual Task<bool> LoadAsync(std::string itemId, CancellationToken token) = 0;
    // From where it stands; nothing without a clip.
    virtual void Play() = 0;
    virtual void Pause() = 0;
    // Clamped to the clip; whether it plays does not change.
    virtual void Seek(Seconds position) = 0;
    // Also rewinds.
    virtual void Stop() = 0;

    Signal<const NarrationProgress&> progressChanged;
    // Once a frame while it plays.
    Signal<Seconds> positionAdvanced;
    Signal<> completed;
};

} // namespace soma
