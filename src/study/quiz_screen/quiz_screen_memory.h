// The run that the quiz screen was showing when it was closed while running. The screen is built again whenever the
// window turns between landscape and portrait, with the request it was opened with; this lets it go on with the same
// run instead of starting the quiz over. One for the program; main thread only.
#pragma once

#include "engine/scene/scene_object.h"

#include <string>
#include <vector>

namespace soma {

class QuizScreenMemory {
public:
    void Remember(std::string progressId, std::vector<Handle<SceneObject>> targets, std::string mode) {
        left = {std::move(progressId), std::move(targets), std::move(mode)};
    }
    void Forget() { left = {}; }
    // The run left by a screen opened with these targets and this name mode; empty when none was.
    const std::string& RunFor(const std::vector<Handle<SceneObject>>& targets, std::string_view mode) const {
        static const std::string none;
        return !left.progressId.empty() && left.targets == targets && left.mode == mode ? left.progressId : none;
    }

private:
    struct Left {
        std::string progressId;
        std::vector<Handle<SceneObject>> targets;
        std::string mode;
    };
    Left left;
};

} // namespace soma
