// What a quiz on the 3D model is asked to be about, what one of its questions offers, and how it went.
#pragma once

#include "engine/scene/scene_object.h"
#include "services/records/part_state.h"

#include <optional>
#include <string>
#include <vector>

namespace soma {

// The name mode under which answers are the objects' own names and the labels' keys. Any other mode (a content
// language's code, or the default mode) gives the structures' display names.
inline constexpr std::string_view kObjectNameMode = "object";

// Built by the viewer from its selection, by the results screen to repeat or review a quiz, and by the quiz screen
// when it reopens a saved run. A value: copies share only the scene objects, which it never owns.
struct QuizRequest {
    // The parts the quiz is about; entries may be missing or destroyed.
    std::vector<Handle<SceneObject>> targets;
    // Carried for the screens that restore the model afterwards; the quiz engine never reads it.
    std::optional<PartSetSnapshot> partStates;
    std::string mode;
    // Narrows the quiz to these objects (the ones missed, for a review); none when absent.
    std::optional<std::vector<Handle<SceneObject>>> extraTargets;
    // Question ids in the order the questions are to be asked.
    std::optional<std::vector<std::string>> orderedIds;
    // Keeps the order of `orderedIds` (labels) or of the parts (structures) instead of choosing one.
    bool keepOrder = false;
};

struct QuizQuestion {
    // From 1; 0 for no question yet.
    int number = 0;
    int total = 0;
    // The pin of a label, or the part.
    Handle<SceneObject> target;
    // Up to four answers, the correct one among them, in random order.
    std::vector<std::string> options;
    std::string correct;
};

struct QuizScore {
    QuizScore() = default;
    // Percent in single precision; 0 for a total of 0, while a negative total still divides.
    QuizScore(int correct, int total)
        : correct(correct),
          total(total),
          percent(total == 0 ? 0.0f : static_cast<float>(correct) * 100.0f / static_cast<float>(total)) {}

    int correct = 0;
    int total = 0;
    float percent = 0;
};

} // namespace soma
