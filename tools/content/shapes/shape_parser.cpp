/*
 * Turns one shape line into a Primitive. SplitWords cuts the line into words, the first of them
 * picks a row of kGrammar, and ParseShape sorts the rest into places, sizes, options and `along`,
 * checking counts against that row and then the rules a row cannot express. Places are resolved as
 * they are read, so the points they use must be defined by then. Coordinates stay in the body's
 * own millimetres, with no side applied. Every failure throws ShapeError quoting the line.
 */
#include "tools/content/shapes/place_parser.h"

#include <fmt/format.h>

#include <cmath>

namespace soma::content {

namespace {

// Splits a line into words. Blanks inside brackets do not split, and a `+` joins the words on either side, so that
// `lerp(a, b, 0.5) + (0, 3, 0)` is one word.
std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    int depth = 0;
    // Set while the last word ends in a `+` that still waits for its offset.
    bool joining = false;
    // Ends the current word; a run of blanks finds it empty and leaves `joining` alone. In `hip +
    // (0, 3, 0) 5` the first word is `hip`, the plus makes it `hip +`, the triple is appended to
    // it, and 5 starts a new word.
    const auto finish = [&] {
        if (word.empty())
            return;
        if (joining && !words.empty())
            words.back() += " " + word;
        else
            words.push_back(word);
        // Covers a plus written against its place, as in `hip+ (0, 3, 0)`.
        joining = !word.empty() && word.back() == '+';
        word.clear();
    };
    for (const char c : line) {
        if (c == '(')
            ++depth;
        if (c == ')' && --depth < 0)
            throw ShapeError(fmt::format("unbalanced ')' in '{}'", line));
        if ((c == ' ' || c == '\t') && depth == 0) {
            finish();
            continue;
        }
        // A plus that starts a word belongs to the word before it. A size therefore cannot carry a
        // leading plus: `b +5` becomes the single word `b + 5`.
        if (c == '+' && depth == 0 && word.empty() && !words.empty()) {
            words.back() += " +";
            joining = true;
            continue;
        }
        word += c;
    }
    if (depth != 0)
        throw ShapeError(fmt::format("unbalanced '(' in '{}'", line));
    finish();
    if (joining)
        throw ShapeError(fmt::format("'+' is not followed by an offset in '{}'", line));
    return words;
}

// One row per primitive. Only mostPlaces may be -1; mostNumbers is compared as it stands. `blend`
// is accepted for every kind and so is not listed in `options`, whose unused slots are empty.
struct Grammar {
    std::string_view word;
    Primitive::Kind kind;
    int leastPlaces, mostPlaces; // -1: no limit
    int leastNumbers, mostNumbers;
    std::array<std::string_view, 4> options;
    bool along;
    std::string_view usage;
};

// A new row also needs its word in the "unknown primitive" message below, which lists them by
// hand.
const Grammar kGrammar[] = {
    {"capsule", Primitive::Kind::Capsule, 2, 2, 1, 2, {}, false, "capsule <a> <b> <r> [<r2>]"},
    {"ellipsoid",
     Primitive::Kind::Ellipsoid,
     1,
     1,
     3,
     3,
     {},
     true,
     "ellipsoid <c> <rlat> <rsup> <rant> [along <a> <b>]"},
    {"box", Primitive::Kind::Box, 1, 1, 3, 3, {"r"}, true, "box <c> <hlat> <hsup> <hant> [r=<round>] [along <a> <b>]"},
    {"tube", Primitive::Kind::Tube, 2, -1, 1, 2, {"lift"}, false, "tube <a> <b> ... <r> [<r2>] [lift=<mm>]"},
    {"belly",
     Primitive::Kind::Belly,
     2,
     2,
     2,
     2,
     {"lift", "tendon"},
     false,
     "belly <origin> <insertion> <width> <thickness> [lift=<mm>] [tendon=<fraction>]"},
    {"sheet",
     Primitive::Kind::Sheet,
     3,
     -1,
     1,
     1,
     {"lift", "bulge", "edge", "across"},
     false,
     "sheet <a> <b> <c> [<d>] <thickness> [lift=<mm>] [bulge=<mm>] [edge=<mm>], or "
     "sheet <places row by row> <thickness> across=<places in a row> [...]"},
};

} // namespace

Primitive ParseShape(std::string_view line, const PointTable& points) {
    std::vector<std::string> words = SplitWords(line);
    Primitive primitive;
    std::size_t at = 0;
    if (at < words.size() && (words[at] == "cut" || words[at] == "keep")) {
        primitive.operation = words[at] == "cut" ? Primitive::Operation::Cut : Primitive::Operation::Keep;
        ++at;
    }
    if (at >= words.size())
        throw ShapeError(fmt::format("shape '{}' names no primitive", line));
    const Grammar* grammar = nullptr;
    for (const Grammar& candidate : kGrammar)
        if (candidate.word == words[at])
            grammar = &candidate;
    if (!grammar)
        throw ShapeError(
            fmt::format("unknown primitive '{}' in '{}': use capsule, ellipsoid, box, tube, belly or sheet, "
                        "after cut or keep if need be",
                        words[at], line));
    primitive.kind = grammar->kind;
    // Reads grammar->usage, so it may be called only once the row has been found.
    const auto fail = [&](std::string_view why) {
        throw ShapeError(fmt::format("shape '{}': {}; it is written '{}'", line, why, grammar->usage));
    };
    // Wraps the error of a bad place so that it quotes the whole shape line as well.
    const auto resolve = [&](const std::string& place) {
        try {
            return points.Resolve(place);
        } catch (const ShapeError& error) {
            throw ShapeError(fmt::format("shape '{}': {}", line, error.what()));
        }
    };

    // Places come first, then numbers; options and `along` may follow in any order.
    for (++at; at < words.size(); ++at) {
        const std::string& word = words[at];
        if (word == "along") {
            if (!grammar->along)
                fail("'along' does not apply");
            if (primitive.along)
                fail("'along' is given twice");
            // Both places must exist before they are indexed: with 8 words, `along` may stand at
            // index 5 at the latest.
            if (at + 2 >= words.size())
                fail("'along' needs two places");
            primitive.along.emplace(resolve(words[at + 1]), resolve(words[at + 2]));
            // Skips the two places, which would otherwise be read again as the primitive's own;
            // the loop steps past `along` itself.
            at += 2;
        } else if (const std::size_t equals = word.find('='); equals != std::string::npos) {
            const std::string key = word.substr(0, equals);
            const auto value = ParseNumber(std::string_view(word).substr(equals + 1));
            // The test for an empty key matters, because `=5` would otherwise match an unused
            // option slot.
            const bool known =
                !key.empty() && (key == "blend" || std::find(grammar->options.begin(), grammar->options.end(), key) !=
                                                       grammar->options.end());
            if (!known)
                fail(fmt::format("unknown option '{}'", key));
            // Options may be 0, unlike sizes.
            if (!value || *value < 0)
                fail(fmt::format("option '{}' needs a number of at least 0", key));
            if (!primitive.options.emplace(key, *value).second)
                fail(fmt::format("option '{}' is given twice", key));
        } else if (const auto number = ParseNumber(word)) {
            if (*number <= 0)
                fail(fmt::format("sizes are greater than 0, not {}", word));
            primitive.numbers.push_back(*number);
        } else {
            // A mistyped size ends up here too: in `capsule a b 5 6mm`, `6mm` is no number and is
            // reported as a place after the sizes.
            if (!primitive.numbers.empty() || !primitive.options.empty() || primitive.along)
                fail(fmt::format("place '{}' comes after the sizes", word));
            primitive.points.push_back(resolve(word));
        }
    }

    // Signed, to compare with limits that may be -1. The checks further down rely on these counts,
    // such as the sheet's use of numbers.front().
    const int places = static_cast<int>(primitive.points.size());
    const int numbers = static_cast<int>(primitive.numbers.size());
    if (places < grammar->leastPlaces || (grammar->mostPlaces >= 0 && places > grammar->mostPlaces))
        fail(fmt::format("{} places are given", places));
    if (numbers < grammar->leastNumbers || numbers > grammar->mostNumbers)
        fail(fmt::format("{} sizes are given", numbers));
    if (primitive.kind == Primitive::Kind::Sheet) {
        // Without `across`, three or four corners; with it, a grid of at least two rows of at least two places.
        if (const auto across = primitive.options.find("across"); across != primitive.options.end()) {
            const float n = across->second;
            // Runs before the remainder below, which would divide by zero for `across=0`.
            if (n < 2 || n != std::floor(n))
                fail("'across' is a whole number of places, at least 2");
            // Twelve places with across=4 make three rows and pass; across=5 leaves two over, and
            // across=12 makes a single row, so both fail.
            if (places % static_cast<int>(n) != 0 || places / static_cast<int>(n) < 2)
                fail(fmt::format("{} places do not make rows of {}, at least two of them", places, n));
        } else if (places > 4) {
            fail(fmt::format("{} places are given; more than four make rows, which 'across' counts", places));
        }
        if (const auto edge = primitive.options.find("edge");
            edge != primitive.options.end() && (edge->second <= 0 || edge->second > primitive.numbers.front()))
            fail("the edge is thicker than 0 and no thicker than the sheet");
    }
    // No test of the kind is needed here or for `r`, since the grammar row has already refused an
    // option that does not belong to it.
    if (const auto tendon = primitive.options.find("tendon");
        tendon != primitive.options.end() && tendon->second >= 0.5f)
        fail("a tendon is less than half the muscle's length");
    // `r` is a box option, so the numbers are the three half sizes: `box c 10 20 5` takes r=5 but
    // not r=6.
    if (const auto round = primitive.options.find("r"); round != primitive.options.end())
        for (const float half : primitive.numbers)
            if (round->second > half)
                fail("the rounding is no larger than the least half size");
    // Compares resolved coordinates exactly, so two names for one spot are caught as well. Only
    // neighbours count: a tube may return to an earlier place, while in a sheet the end of one row
    // and the start of the next are neighbours too.
    for (std::size_t i = 1; i < primitive.points.size(); ++i)
        if (primitive.points[i] == primitive.points[i - 1])
            fail("two places in a row are the same");
    // Two equal places would give `along` no direction.
    if (primitive.along && primitive.along->first == primitive.along->second)
        fail("the two places of 'along' are the same");
    return primitive;
}

} // namespace soma::content
