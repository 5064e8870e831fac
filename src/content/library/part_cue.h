#pragma once

#include "content/catalogues/pose_table.h"

namespace soma {

// What a named group of parts asks of the cues that show it.
struct PartGroupFlags {
    // What the cue makes visible is hidden again when the next cue starts.
    bool transient = false;
    // The rest of the model is shown through while the cue's parts stay solid.
    bool spotlight = false;

    bool operator==(const PartGroupFlags&) const = default;
};

// One link of a narrated lesson's text: what it shows on the model, and when.
struct PartCue {
    enum class Kind { Part = 0, Landmark = 1, Group = 2 };

    std::string name;                // The link id.
    std::vector<std::string> tokens; // A group's member patterns.
    std::string sourceText;          // The link's visible text.
    Kind kind = Kind::Part;
    std::optional<std::string> targetName; // The structure looked for; a landmark's host.
    std::optional<std::string> rawName;    // The target without its options and transient prefix.
    std::optional<double> cueTimeMs;       // None: it fires only when its link is tapped.
    bool select = true;
    std::optional<CameraPose> pose;
    PartGroupFlags groupFlags;
};

} // namespace soma
