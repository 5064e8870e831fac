/*
 * Stores each point's place as text and works out coordinates only when one is asked for. Define
 * checks syntax alone, so points may refer to others defined later; Resolve parses the place and
 * walks its tree, following names through the definitions. Finished points are kept in `resolved`,
 * which never goes stale because a name cannot be defined twice. Resolve is const but fills that
 * cache, so calls on one table must not overlap between threads.
 */
#include "tools/content/shapes/place_parser.h"

#include <fmt/format.h>

namespace soma::content {

namespace {

// Resolves names depth first; `visiting` holds the chain of names being resolved, to report a cycle.
class Resolver {
public:
    Resolver(const std::map<std::string, std::string, std::less<>>& definitions,
             std::map<std::string, AnatomicalPoint, std::less<>>& resolved)
        : definitions(definitions), resolved(resolved) {}

    AnatomicalPoint Evaluate(const PlaceExpression& place) {
        return std::visit([this](const auto& form) { return Evaluate(form); }, place.form);
    }

private:
    AnatomicalPoint Evaluate(const PlaceExpression::Literal& literal) { return literal.point; }

    AnatomicalPoint Evaluate(const PlaceExpression::Between& between) {
        const AnatomicalPoint from = Evaluate(*between.from);
        const AnatomicalPoint to = Evaluate(*between.to);
        // Not clamped: lerp(a, b, 1.2) reaches past b, which recipes use to extend a line.
        return from + (to - from) * between.t;
    }

    AnatomicalPoint Evaluate(const PlaceExpression::Offset& offset) { return Evaluate(*offset.base) + offset.offset; }

    // With `a` placed at `b` and `b` at `a`, resolving `a` makes `visiting` hold a, b; the second
    // request for `a` then reports "a -> b -> a". Without the check the recursion would not end.
    AnatomicalPoint Evaluate(const PlaceExpression::Name& name) {
        if (const auto found = resolved.find(name.name); found != resolved.end())
            return found->second;
        const auto definition = definitions.find(name.name);
        if (definition == definitions.end())
            throw ShapeError(visiting.empty()
                                 ? fmt::format("unknown point '{}'", name.name)
                                 : fmt::format("unknown point '{}' in the place of '{}'", name.name, visiting.back()));
        if (std::find(visiting.begin(), visiting.end(), name.name) != visiting.end()) {
            std::string chain;
            for (const std::string& step : visiting)
                chain += step + " -> ";
            throw ShapeError(fmt::format("points defined in a cycle: {}{}", chain, name.name));
        }
        visiting.push_back(name.name);
        const AnatomicalPoint point = Evaluate(ParsePlace(definition->second));
        visiting.pop_back();
        // Entered only once complete, so a name still in `visiting` is never found in the cache.
        resolved.emplace(name.name, point);
        return point;
    }

    const std::map<std::string, std::string, std::less<>>& definitions;
    std::map<std::string, AnatomicalPoint, std::less<>>& resolved;
    std::vector<std::string> visiting;
};

} // namespace

void PointTable::Define(std::string name, std::string_view place) {
    // The name goes through the place grammar, so a literal or an offset parses but is refused for
    // not being a Name. A bare `lerp` does parse as a Name, hence the second test.
    const PlaceExpression parsedName = ParsePlace(name);
    if (!std::holds_alternative<PlaceExpression::Name>(parsedName.form) || name == "lerp")
        throw ShapeError(fmt::format("'{}' is not a point name", name));
    // Parsed only for its errors, which then surface at the definition rather than at first use.
    ParsePlace(place);
    if (definitions.contains(name))
        throw ShapeError(fmt::format("point '{}' is defined twice", name));
    definitions.emplace(std::move(name), std::string(place));
}

AnatomicalPoint PointTable::Resolve(std::string_view place) const {
    return Resolver(definitions, resolved).Evaluate(ParsePlace(place));
}

bool PointTable::Has(std::string_view name) const {
    return definitions.find(name) != definitions.end();
}

// Midline takes the same sign as Right. (100, 1500, 20) becomes (-0.1, 1.5, -0.02) on the right
// and (0.1, 1.5, -0.02) on the left.
Vec3 ToWorld(AnatomicalPoint point, BodySide side) {
    const float outward = side == BodySide::Left ? 1.0f : -1.0f;
    return Vec3(outward * point.x, point.y, -point.z) * 0.001f;
}

} // namespace soma::content
