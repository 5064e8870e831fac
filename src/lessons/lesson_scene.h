// The one service through which a lesson drives the 3D model: the narrated lesson screen and the reader load an item
// into it, feed it the narration's position, and show the links the user taps.
#pragma once

#include "content/catalogues/pose_table.h"
#include "content/library/content_document.h"
#include "engine/core/clock.h"
#include "engine/core/signal.h"
#include "engine/text/ordered_map.h"

#include <optional>
#include <string>
#include <string_view>

namespace soma {

// Milliseconds of the narration by link id, ignoring case.
using CueTimes = OrderedMap<std::string, double, IgnoreCase>;

// Main thread only. Nothing it starts ever fails towards its callers; a cue overtaken by a newer one, a new lesson or
// a reset stops at its next wait.
class ILessonSceneController {
public:
    virtual ~ILessonSceneController() = default;

    // Makes the item the lesson, builds its cues from the links of its body and shows its opening structures. An id
    // without an item is logged and changes nothing.
    virtual void Load(std::string_view itemId) = 0;
    // Which of a key's poses the cues take: Second in a wide window, First otherwise. Call it before Load.
    virtual void SetPoseVariant(PoseVariant variant) = 0;
    // Ends the lesson and puts the scene back.
    virtual void Reset() = 0;
    // Shows a link at once, whether or not its time has come, without marking it fired.
    virtual void ShowLinkedPart(std::string_view linkId) = 0;
    // Starts every cue whose time the position has reached and that has not fired yet in this lesson; the last of
    // them wins. Going back fires nothing again.
    virtual void UpdatePosition(Seconds position) = 0;
    // Kept for the life of the controller, and applied at once when the item is the lesson.
    virtual void RegisterCueTable(std::string_view itemId, const CueTimes& times) = 0;

    Signal<const ContentItem&> lessonLoaded;
    Signal<> lessonCleared;
    // The key of the one structure a cue showed, or none when it showed several.
    Signal<const std::optional<std::string>&> cueShown;
};

} // namespace soma
