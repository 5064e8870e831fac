// The names that a typed answer is completed from.
#include "study/quiz/answer_names.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using namespace testing;

TEST(AnswerNames, KeepEachNameOnceIgnoringCaseAndSuggestThoseThatHoldTheText) {
    // The third and fourth names repeat the first two in another letter case, and one pair is
    // Cyrillic, so folding only ASCII letters would leave a duplicate.
    const std::vector<std::string> given{"Плечевая кость", "Biceps", "ПЛЕЧЕВАЯ КОСТЬ", "biceps", "Brachialis"};
    const AnswerNames names(given);
    EXPECT_THAT(names.Names(), ElementsAre("Плечевая кость", "Biceps", "Brachialis")) << "the first spelling wins";
    EXPECT_TRUE(names.Contains("плечевая КОСТЬ"));
    EXPECT_FALSE(names.Contains("Radius"));

    // A match may lie inside a name, and suggestions keep the order of the names: "b" gives Biceps
    // before Brachialis. Blank text gives nothing rather than the whole list.
    const std::pair<std::string_view, std::vector<std::string>> typed[] = {
        {"BRACH", {"Brachialis"}},
        {"кост", {"Плечевая кость"}},
        {"b", {"Biceps", "Brachialis"}},
        {"   ", {}},
        {"", {}},
        {"radius", {}},
    };
    for (const auto& [text, suggested] : typed)
        EXPECT_EQ(names.Suggest(text), suggested) << text;
}

} // namespace
} // namespace soma
