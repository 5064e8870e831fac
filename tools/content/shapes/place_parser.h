// The grammar of places (docs/content.md): a point's name, a literal, lerp() and offsets. Private to the library.
#pragma once

#include "tools/content/shapes/shape.h"

#include <variant>

namespace soma::content {

// A place as written, before its names are resolved.
struct PlaceExpression {
    struct Name {
        std::string name;
    };
    struct Literal {
        AnatomicalPoint point;
    };
    struct Between {
        std::unique_ptr<PlaceExpression> from, to;
        float t = 0;
    };
    struct Offset {
        std::unique_ptr<PlaceExpression> base;
        AnatomicalPoint offset;
    };
    std::variant<Name, Literal, Between, Offset> form;
};

// Throws ShapeError for text that is not a whole place.
PlaceExpression ParsePlace(std::string_view text);

// Whether a word of a shape line is a number rather than a place.
std::optional<float> ParseNumber(std::string_view text);

} // namespace soma::content
