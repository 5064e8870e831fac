// Stand-in surfaces for the tool's tests: a ball at the middle of each shape's places, so that the tests check the
// tool and not the meshing of the built-in body. Places are point names and "(lat, sup, ant)", with "+" offsets.
#pragma once

#include "tests/support/ball.h"
#include "tools/content/surface_maker.h"

#include <fmt/format.h>

#include <charconv>
#include <numeric>

namespace soma::content {

// Points are resolved as soon as they are defined, so a point must be defined before a place or
// shape that names it. Places stay in the table's units and without a side until World converts
// them, which lets one parsed shape serve both sides.
class TestSurfaces : public SurfaceMaker {
public:
    // The place may itself build on an earlier point, with an offset. A second definition of a
    // name throws instead of replacing the first.
    void DefinePoint(std::string name, std::string_view place) override {
        if (points.contains(name))
            throw ShapeError(fmt::format("the point '{}' is defined twice", name));
        // The right side of the assignment is evaluated first, so a place that throws leaves no
        // entry behind.
        points[std::move(name)] = Resolve(place);
    }

    Primitive ParseShape(std::string_view line) override {
        Primitive primitive;
        std::string_view rest = line;
        // Drops the kind of shape, such as "tube", since a ball stands for each kind.
        Word(rest);
        while (!Trimmed(rest).empty()) {
            rest = Trimmed(rest);
            float number = 0;
            const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
            // A number must end at a space or at the end of the line; otherwise the word is read
            // as a place, so a point's name may begin with a digit.
            if (error == std::errc() && (end == rest.data() + rest.size() || *end == ' ')) {
                primitive.numbers.push_back(number);
                rest.remove_prefix(end - rest.data());
            } else {
                primitive.points.push_back(Place(rest));
            }
        }
        // BuildSurface divides by the count of points and takes the first number as a radius, so a
        // primitive needs one of each.
        if (primitive.points.empty() || primitive.numbers.empty())
            throw ShapeError(fmt::format("the shape '{}' needs places and sizes", line));
        return primitive;
    }

    Vec3 PlaceInWorld(std::string_view place, BodySide side) override { return World(Resolve(place), side); }

    // Averages the points of the primitives together, not primitive by primitive, and takes the
    // largest first number as radius. "tube (20, 0, 0) (30, 5, 0) 2" with "ball (30, 5, 0) 3" sums
    // to (80, 10, 0) over 3 points: a ball of radius 0.003 about (0.0267, 0.0033, 0) on the left.
    SurfaceMesh BuildSurface(const std::vector<Primitive>& primitives, BodySide side,
                             const SurfaceField*) const override {
        Vec3 sum{};
        float count = 0, radius = 0;
        for (const Primitive& primitive : primitives) {
            sum = std::accumulate(primitive.points.begin(), primitive.points.end(), sum);
            count += static_cast<float>(primitive.points.size());
            radius = std::max(radius, primitive.numbers.front());
        }
        const auto ball = Ball(World(sum / count, side), radius / 1000, 16);
        return {ball->Vertices(), ball->Levels().front().indices};
    }

    // There is no field to give; BuildSurface ignores that argument.
    std::unique_ptr<SurfaceField> FieldOf(const std::vector<std::vector<Primitive>>&,
                                          const std::vector<BodySide>&) const override {
        return nullptr;
    }

    // Lateral becomes +x on the left and -x otherwise, and forward is -z. (100, 1400, 20) becomes
    // (0.1, 1.4, -0.02) on the left and (-0.1, 1.4, -0.02) on the right.
    static Vec3 World(Vec3 place, BodySide side) {
        return {(side == BodySide::Left ? 1 : -1) * place.x / 1000, place.y / 1000, -place.z / 1000};
    }

private:
    // Strips spaces at the front alone.
    static std::string_view Trimmed(std::string_view text) {
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
        return text;
    }

    // Takes the text up to a space, "(" or "+" and moves 'rest' past it: "Caput+(0, 5, 0)" gives
    // "Caput" and leaves "+(0, 5, 0)".
    static std::string_view Word(std::string_view& rest) {
        rest = Trimmed(rest);
        const std::size_t end = std::min(rest.find_first_of(" (+"), rest.size());
        const std::string_view word = rest.substr(0, end);
        rest.remove_prefix(end);
        return word;
    }

    // Moves 'rest' past the bracket after the three numbers are read, so an error can still quote
    // the whole tuple.
    Vec3 Tuple(std::string_view& rest) const {
        const std::size_t close = rest.find(')');
        if (rest.front() != '(' || close == rest.npos)
            throw ShapeError(fmt::format("'{}' is not a place", rest));
        Vec3 value{};
        std::string_view inside = rest.substr(1, close - 1);
        for (int axis = 0; axis < 3; ++axis) {
            // std::from_chars does not skip leading spaces.
            inside = Trimmed(inside);
            const auto [end, error] = std::from_chars(inside.data(), inside.data() + inside.size(), value[axis]);
            if (error != std::errc())
                throw ShapeError(fmt::format("'{}' is not a place", rest.substr(0, close + 1)));
            inside.remove_prefix(end - inside.data());
            inside = Trimmed(inside);
            if (!inside.empty() && inside.front() == ',')
                inside.remove_prefix(1);
        }
        rest.remove_prefix(close + 1);
        return value;
    }

    // Reads one place from the front of 'rest' and leaves what follows to the caller. With P at
    // (10, 20, 30), "P + (0, 5, 0)" gives (10, 25, 30); the offset is a tuple, not a name.
    Vec3 Place(std::string_view& rest) const {
        rest = Trimmed(rest);
        Vec3 place;
        if (!rest.empty() && rest.front() == '(') {
            place = Tuple(rest);
        } else {
            const std::string name(Word(rest));
            const auto found = points.find(name);
            if (found == points.end())
                throw ShapeError(fmt::format("unknown point '{}'", name));
            place = found->second;
        }
        if (Trimmed(rest).starts_with('+')) {
            rest = Trimmed(Trimmed(rest).substr(1));
            place += Tuple(rest);
        }
        return place;
    }

    // Unlike Place, requires the text to hold one place and nothing after it.
    Vec3 Resolve(std::string_view text) const {
        std::string_view rest = text;
        const Vec3 place = Place(rest);
        if (!Trimmed(rest).empty())
            throw ShapeError(fmt::format("'{}' is not a place", text));
        return place;
    }

    std::map<std::string, Vec3, std::less<>> points;
};

} // namespace soma::content
