/*
 * Keeps a list of names beside their case-folded forms, so that duplicates and membership are
 * tested on the folded form while callers see the given spelling.
 */
#include "study/quiz/answer_names.h"

#include "engine/text/text.h"

#include <algorithm>

namespace soma {

AnswerNames::AnswerNames(std::span<const std::string> given) {
    for (const std::string& name : given) {
        std::string key = text::FoldCase(name);
        // Both lists grow together, so equal indexes mean the same name: "Atlas", "ATLAS", "Axis"
        // leave "Atlas" and "Axis".
        if (std::ranges::find(folded, key) != folded.end())
            continue;
        names.push_back(name);
        folded.push_back(std::move(key));
    }
}

bool AnswerNames::Contains(std::string_view name) const {
    return std::ranges::find(folded, text::FoldCase(name)) != folded.end();
}

std::vector<std::string> AnswerNames::Suggest(std::string_view typed) const {
    std::vector<std::string> found;
    if (text::IsBlank(typed))
        return found;
    for (const std::string& name : names)
        if (text::ContainsIgnoreCase(name, typed))
            found.push_back(name);
    return found;
}

std::vector<std::string> DistinctIgnoringCase(std::span<const std::string> names) {
    return AnswerNames(names).Names();
}

} // namespace soma
