/*
 * Deals the options of a question, judges an answer against them and reduces part lists to the
 * objects that still exist. ChooseOptions draws from the given random source, while the other
 * functions depend on their arguments alone. The LiveDistinct results hold no null and keep the
 * order of first appearance.
 */
#include "study/quiz/quiz_choices.h"

#include "engine/text/text.h"
#include "study/quiz/scene_object_ids.h"

namespace soma {

std::vector<std::string> ChooseOptions(std::vector<std::string> distractors, std::string correct, Random& random) {
    std::vector<std::string> options = Shuffled(std::move(distractors), random);
    // The list is already shuffled, so the cut keeps a random three; with two distractors the
    // question has three options.
    options.resize(std::min<std::size_t>(options.size(), 3));
    options.push_back(std::move(correct));
    return Shuffled(std::move(options), random);
}

bool IsRightAnswer(std::string_view answer, std::string_view correct, std::span<const std::string> offered) {
    if (answer == correct)
        return true;
    // A looser match counts only for an offered answer: with "Ulna, Elbow bone" correct, "elbow
    // bone" passes if it was offered.
    if (std::ranges::find(offered, answer) == offered.end())
        return false;
    if (text::EqualsIgnoreCase(answer, correct))
        return true;
    return std::ranges::any_of(text::SplitTrimmed(correct, ','),
                               [&](const std::string& name) { return text::EqualsIgnoreCase(answer, name); });
}

std::vector<SceneObject*> LiveDistinct(std::span<const Handle<SceneObject>> objects) {
    std::vector<SceneObject*> live;
    for (const Handle<SceneObject>& object : objects)
        if (SceneObject* part = object.Get())
            AppendDistinctObjects(live, std::span(&part, 1));
    return live;
}

std::vector<SceneObject*> LiveDistinct(std::span<SceneObject* const> objects) {
    std::vector<SceneObject*> live;
    for (SceneObject* object : objects)
        if (object && !object->IsDestroyed())
            AppendDistinctObjects(live, std::span(&object, 1));
    return live;
}

std::vector<Handle<SceneObject>> LiveDistinctHandles(std::span<const Handle<SceneObject>> objects) {
    const std::vector<SceneObject*> live = LiveDistinct(objects);
    return {live.begin(), live.end()};
}

} // namespace soma
