#pragma once

#include "content/catalogues/pose_table.h"

namespace soma {

// How a lesson's cue treats the group that a part belongs to.
struct PartGroupFlags {
    bool wholeGroup = false;
    bool groupOnly = false;
};

// One part that a narrated lesson names, as the lesson's text gives it.
struct PartCue {
    enum class Kind { Part = 0, Group = 1, Pattern = 2 };

    std::string name;
    std::vector<std::string> tokens;
    std::string sourceText;
    Kind kind = Kind::Part;
    std::optional<std::string> targetName;
    std::optional<std::string> rawName;
    std::optional<double> cueTimeMs;
    bool select = true;
    std::optional<CameraPose> pose;
    PartGroupFlags groupFlags;
};

} // namespace soma
