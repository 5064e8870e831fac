// The random choices and name rules that both kinds of quiz share.
#pragma once

#include "engine/core/random.h"
#include "services/records/quiz_request.h"

#include <algorithm>
#include <span>

namespace soma {

// In random order: each element gets a random sort key.
template <class T>
std::vector<T> Shuffled(std::vector<T> items, Random& random) {
    std::vector<std::pair<float, std::size_t>> keys;
    for (std::size_t index = 0; index < items.size(); ++index)
        keys.emplace_back(random.Value(), index);
    std::ranges::stable_sort(keys, std::less(), &std::pair<float, std::size_t>::first);
    std::vector<T> shuffled;
    for (const auto& key : keys)
        shuffled.push_back(std::move(items[key.second]));
    return shuffled;
}

// The options of a question: up to three of the distractors, chosen at random, and the correct answer, shuffled.
std::vector<std::string> ChooseOptions(std::vector<std::string> distractors, std::string correct, Random& random);

// Whether a typed or chosen answer is right: the correct text exactly, or a name the session offered (one of
// `offered`) that equals the correct text, or one of its comma-separated names, ignoring case. The offered names are
// kept once ignoring case, so the spelling offered may differ from the correct one in case only.
bool IsRightAnswer(std::string_view answer, std::string_view correct, std::span<const std::string> offered);

// The parts that exist, each once, in order.
std::vector<SceneObject*> LiveDistinct(std::span<const Handle<SceneObject>> objects);
std::vector<SceneObject*> LiveDistinct(std::span<SceneObject* const> objects);
// The same, as handles.
std::vector<Handle<SceneObject>> LiveDistinctHandles(std::span<const Handle<SceneObject>> objects);

} // namespace soma
