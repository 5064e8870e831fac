// How a teacher says the Latin and Greek terms of anatomy that a voice's lexicon gets wrong.
#pragma once

#include <span>
#include <string_view>

namespace soma::content {

// A word, as the voice's lexicon finds it (lower case), and its syllables in the phones of that lexicon, each with
// its stress: "(((s iy) 1) ((k ax m) 0))" is "SEE-kum".
struct Pronunciation {
    std::string_view word;
    std::string_view syllables;
};

// The entries for the English voice. The Russian lessons use Russian terms, which its lexicon holds.
std::span<const Pronunciation> EnglishPronunciations();

} // namespace soma::content
