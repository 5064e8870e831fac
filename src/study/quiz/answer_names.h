// The names that a typed answer is completed from.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace soma {

// Names kept once each ignoring case, the first spelling winning, in their given order. Main thread only.
class AnswerNames {
public:
    AnswerNames() = default;
    explicit AnswerNames(std::span<const std::string> names);

    const std::vector<std::string>& Names() const { return names; }
    bool Contains(std::string_view name) const;
    // The names that contain the text ignoring case, in order; none for a blank text.
    std::vector<std::string> Suggest(std::string_view typed) const;

private:
    std::vector<std::string> names;
    std::vector<std::string> folded;
};

// The names without those that equal an earlier one ignoring case.
std::vector<std::string> DistinctIgnoringCase(std::span<const std::string> names);

} // namespace soma
