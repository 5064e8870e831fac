/*
 * Turns the text of a place into a tree of PlaceExpression nodes by recursive descent. ReadWhole
 * reads a sum, a sum reads a term and its offsets, and a lerp term reads two further sums, so
 * places nest. Each reading method leaves `at` just past what it took, and the first mismatch
 * throws ShapeError through Fail. Names stay unresolved in the tree.
 */
#include "tools/content/shapes/place_parser.h"

#include "engine/text/numbers.h"

#include <fmt/format.h>

#include <cmath>

namespace soma::content {

namespace {

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
}

// A recursive descent over one place; `at` moves through the text.
class PlaceReader {
public:
    explicit PlaceReader(std::string_view text) : text(text) {}

    // Text left over after a complete sum is an error, so `hip knee` fails at `knee` instead of
    // passing as `hip`.
    PlaceExpression ReadWhole() {
        PlaceExpression place = ReadSum();
        SkipBlanks();
        if (at != text.size())
            Fail(fmt::format("unexpected '{}'", text.substr(at)));
        return place;
    }

private:
    // Offsets nest to the left: `a + (0, 3, 0) + (1, 0, 0)` becomes Offset{Offset{a, (0, 3, 0)},
    // (1, 0, 0)}. There is no minus operator; a move downwards has a negative number in its
    // triple.
    PlaceExpression ReadSum() {
        PlaceExpression place = ReadTerm();
        for (SkipBlanks(); at < text.size() && text[at] == '+'; SkipBlanks()) {
            ++at;
            SkipBlanks();
            if (at >= text.size() || text[at] != '(')
                Fail("an offset is written '+ (<lat>, <sup>, <ant>)'");
            const AnatomicalPoint offset = ReadTriple();
            place =
                PlaceExpression{PlaceExpression::Offset{std::make_unique<PlaceExpression>(std::move(place)), offset}};
        }
        return place;
    }

    PlaceExpression ReadTerm() {
        SkipBlanks();
        if (at >= text.size())
            Fail("a place is missing");
        if (text[at] == '(')
            return PlaceExpression{PlaceExpression::Literal{ReadTriple()}};
        const std::size_t start = at;
        while (at < text.size() && IsNameCharacter(text[at]))
            ++at;
        const std::string_view word = text.substr(start, at - start);
        if (word.empty())
            Fail(fmt::format("unexpected '{}'", text.substr(start)));
        SkipBlanks();
        // Only the bracket makes `lerp` a call; a bare `lerp` goes on to become a Name.
        if (word == "lerp" && at < text.size() && text[at] == '(') {
            ++at;
            PlaceExpression from = ReadSum();
            Expect(',');
            PlaceExpression to = ReadSum();
            Expect(',');
            const float t = ReadNumber();
            Expect(')');
            return PlaceExpression{PlaceExpression::Between{std::make_unique<PlaceExpression>(std::move(from)),
                                                            std::make_unique<PlaceExpression>(std::move(to)), t}};
        }
        // The loop above also takes `.hip`, `a..b` and `3rib`, since digits and dots are name
        // characters; they are refused here.
        if (word.front() == '.' || word.back() == '.' || word.find("..") != std::string_view::npos ||
            (word.front() >= '0' && word.front() <= '9'))
            Fail(fmt::format("'{}' is not a point name", word));
        return PlaceExpression{PlaceExpression::Name{std::string(word)}};
    }

    AnatomicalPoint ReadTriple() {
        Expect('(');
        AnatomicalPoint point;
        point.x = ReadNumber();
        Expect(',');
        point.y = ReadNumber();
        Expect(',');
        point.z = ReadNumber();
        Expect(')');
        return point;
    }

    // The scan knows no exponent: in a triple, `1e3` is read as 1 and the next Expect fails at
    // `e3`.
    float ReadNumber() {
        SkipBlanks();
        const std::size_t start = at;
        while (at < text.size() && (std::isdigit(static_cast<unsigned char>(text[at])) || text[at] == '.' ||
                                    text[at] == '-' || text[at] == '+'))
            ++at;
        const auto number = ParseNumber(text.substr(start, at - start));
        if (!number)
            Fail(fmt::format("a number is expected at '{}'", text.substr(start)));
        return *number;
    }

    void Expect(char c) {
        SkipBlanks();
        if (at >= text.size() || text[at] != c)
            Fail(
                fmt::format("'{}' is expected{}", c, at < text.size() ? fmt::format(" at '{}'", text.substr(at)) : ""));
        ++at;
    }

    void SkipBlanks() {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
            ++at;
    }

    [[noreturn]] void Fail(const std::string& why) const {
        throw ShapeError(fmt::format("bad place '{}': {}", text, why));
    }

    std::string_view text;
    // Never exceeds text.size(), which the substr calls in the error messages rely on.
    std::size_t at = 0;
};

} // namespace

PlaceExpression ParsePlace(std::string_view text) {
    return PlaceReader(text).ReadWhole();
}

std::optional<float> ParseNumber(std::string_view text) {
    // Testing the last character keeps words such as `inf` and `nan` from being taken for numbers.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.back())) || text.back() == '.'))
        return std::nullopt;
    const auto number = text::ParseDouble(text);
    // Tested after narrowing, because 1e39 is finite as a double but not as a float.
    if (!number || !std::isfinite(static_cast<float>(*number)))
        return std::nullopt;
    return static_cast<float>(*number);
}

} // namespace soma::content
