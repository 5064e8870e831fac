#include "tools/content/shapes/distance_field.h"

#include <fmt/format.h>

#include <cmath>
#include <numbers>

namespace soma::content {

namespace {

constexpr float kMillimetre = 0.001f;
constexpr float kDefaultBlend = 4;      // mm
constexpr float kDefaultLift = 0.5f;    // mm between a muscle and what lies beneath it
constexpr float kDefaultTendon = 0.15f; // of a belly's length, at each end
constexpr float kCarveGap = 0.0003f;    // a muscle stays this far out of what lies beneath it
constexpr int kBellySamples = 24;
constexpr int kSheetDivisions = 8;

float SmoothMin(float a, float b, float k) {
    if (k <= 0)
        return std::min(a, b);
    const float h = std::max(k - std::abs(a - b), 0.0f) / k;
    return std::min(a, b) - h * h * k * 0.25f;
}

float SmoothMax(float a, float b, float k) {
    return -SmoothMin(-a, -b, k);
}

float Option(const Primitive& primitive, std::string_view name, float fallback) {
    const auto found = primitive.options.find(name);
    return found != primitive.options.end() ? found->second : fallback;
}

Bounds BoxAround(Vec3 center, float radius) {
    return Bounds{center - Vec3(radius), center + Vec3(radius)};
}

// Three orthonormal axes: lat, sup and ant in the world, or sup turned to run from a to b.
struct Axes {
    Vec3 lat{1, 0, 0};
    Vec3 sup{0, 1, 0};
    Vec3 ant{0, 0, 1};
};

// The least turn that takes sup to the direction carries lat and ant along with it.
Axes AxesAlong(const std::optional<std::pair<Vec3, Vec3>>& along) {
    if (!along)
        return {};
    const Quat turn = FromToRotation(kUp, glm::normalize(along->second - along->first));
    return {turn * kRight, turn * kUp, turn * kForward};
}

Bounds OrientedBounds(Vec3 center, const Axes& axes, Vec3 half) {
    const Vec3 extent = glm::abs(axes.lat) * half.x + glm::abs(axes.sup) * half.y + glm::abs(axes.ant) * half.z;
    return Bounds{center - extent, center + extent};
}

// The solid swept by a sphere whose radius changes linearly from a to b (a cone with round ends).
class RoundCone final : public PrimitiveField {
public:
    RoundCone(Vec3 a, Vec3 b, float ra, float rb) : a(a), b(b), ra(ra), rb(rb) {
        bounds = BoxAround(a, ra);
        bounds.Encapsulate(BoxAround(b, rb));
        feature = std::min(ra, rb);
        const Vec3 ab = b - a;
        lengthSquared = glm::dot(ab, ab);
        const float difference = ra - rb;
        // One end's sphere swallows the other: the solid is that sphere.
        swallowed = lengthSquared <= difference * difference;
    }

    float Distance(Vec3 p) const override {
        if (swallowed)
            return ra >= rb ? glm::distance(p, a) - ra : glm::distance(p, b) - rb;
        // The nearest point lies on the circle where the cone's side touches one of the spheres, or on a sphere.
        const Vec3 ab = b - a;
        const Vec3 ap = p - a;
        const float along = glm::dot(ap, ab);
        const float beyond = along - lengthSquared;
        const Vec3 across = ap * lengthSquared - ab * along;
        const float across2 = glm::dot(across, across);
        const float along2 = along * along * lengthSquared;
        const float beyond2 = beyond * beyond * lengthSquared;
        const float difference = ra - rb;
        const float side2 = lengthSquared - difference * difference;
        const float k = std::copysign(difference * difference * across2, difference);
        if (std::copysign(side2 * beyond2, beyond) > k)
            return std::sqrt(across2 + beyond2) / lengthSquared - rb;
        if (std::copysign(side2 * along2, along) < k)
            return std::sqrt(across2 + along2) / lengthSquared - ra;
        return (std::sqrt(across2 * side2 / lengthSquared) + along * difference) / lengthSquared - ra;
    }

private:
    Vec3 a, b;
    float ra, rb;
    float lengthSquared = 0;
    bool swallowed = false;
};

// The distance to an ellipsoid, in the usual first-order form: exact on the surface and at the centre.
float EllipsoidDistance(Vec3 local, Vec3 radii) {
    const float k0 = glm::length(local / radii);
    const float k1 = glm::length(local / (radii * radii));
    if (k1 < 1e-12f)
        return -std::min({radii.x, radii.y, radii.z});
    return k0 * (k0 - 1) / k1;
}

class Ellipsoid final : public PrimitiveField {
public:
    Ellipsoid(Vec3 center, Axes axes, Vec3 radii) : center(center), axes(axes), radii(radii) {
        bounds = OrientedBounds(center, axes, radii);
        feature = std::min({radii.x, radii.y, radii.z});
    }

    float Distance(Vec3 p) const override {
        const Vec3 d = p - center;
        return EllipsoidDistance({glm::dot(d, axes.lat), glm::dot(d, axes.sup), glm::dot(d, axes.ant)}, radii);
    }

private:
    Vec3 center;
    Axes axes;
    Vec3 radii;
};

class RoundBox final : public PrimitiveField {
public:
    RoundBox(Vec3 center, Axes axes, Vec3 half, float round) : center(center), axes(axes), half(half), round(round) {
        bounds = OrientedBounds(center, axes, half);
        feature = std::min({half.x, half.y, half.z});
    }

    float Distance(Vec3 p) const override {
        const Vec3 d = p - center;
        const Vec3 local{glm::dot(d, axes.lat), glm::dot(d, axes.sup), glm::dot(d, axes.ant)};
        const Vec3 q = glm::abs(local) - half + Vec3(round);
        return glm::length(glm::max(q, Vec3(0))) + std::min(std::max({q.x, q.y, q.z}), 0.0f) - round;
    }

private:
    Vec3 center;
    Axes axes;
    Vec3 half;
    float round;
};

// A chain of round cones, each skipped when its box is farther than the nearest found so far.
class Chain final : public PrimitiveField {
public:
    explicit Chain(std::vector<RoundCone> links) : links(std::move(links)) {
        if (this->links.empty())
            throw ShapeError("a tube has no length");
        bounds = this->links.front().bounds;
        feature = this->links.front().feature;
        for (const RoundCone& link : this->links) {
            bounds.Encapsulate(link.bounds);
            feature = std::min(feature, link.feature);
        }
    }

    float Distance(Vec3 p) const override {
        float nearest = std::numeric_limits<float>::max();
        for (const RoundCone& link : links)
            if (DistanceToBox(link.bounds, p) < nearest)
                nearest = std::min(nearest, link.Distance(p));
        return nearest;
    }

private:
    std::vector<RoundCone> links;
};

// A centripetal Catmull-Rom spline through the points, as a polyline with the parameter of each sample.
std::vector<Vec3> SplineThrough(const std::vector<Vec3>& points, float spacing) {
    if (points.size() == 2)
        return points;
    std::vector<Vec3> samples{points.front()};
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec3 p0 = i == 0 ? 2.0f * points[0] - points[1] : points[i - 1];
        const Vec3 p1 = points[i], p2 = points[i + 1];
        const Vec3 p3 = i + 2 < points.size() ? points[i + 2] : 2.0f * points[i + 1] - points[i];
        const auto knot = [](Vec3 a, Vec3 b) { return std::max(std::sqrt(glm::distance(a, b)), 1e-4f); };
        const float t0 = 0, t1 = t0 + knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
        const int steps = std::clamp(static_cast<int>(std::ceil(glm::distance(p1, p2) / spacing)), 4, 48);
        for (int step = 1; step <= steps; ++step) {
            const float t = t1 + (t2 - t1) * step / steps;
            const Vec3 a1 = (t1 - t) / (t1 - t0) * p0 + (t - t0) / (t1 - t0) * p1;
            const Vec3 a2 = (t2 - t) / (t2 - t1) * p1 + (t - t1) / (t2 - t1) * p2;
            const Vec3 a3 = (t3 - t) / (t3 - t2) * p2 + (t - t2) / (t3 - t2) * p3;
            const Vec3 b1 = (t2 - t) / (t2 - t0) * a1 + (t - t0) / (t2 - t0) * a2;
            const Vec3 b2 = (t3 - t) / (t3 - t1) * a2 + (t - t1) / (t3 - t1) * a3;
            samples.push_back((t2 - t) / (t2 - t1) * b1 + (t - t1) / (t2 - t1) * b2);
        }
    }
    return samples;
}

std::unique_ptr<PrimitiveField> MakeTube(const std::vector<Vec3>& points, float ra, float rb) {
    const std::vector<Vec3> samples = SplineThrough(points, 0.003f);
    std::vector<float> lengths{0};
    for (std::size_t i = 1; i < samples.size(); ++i)
        lengths.push_back(lengths.back() + glm::distance(samples[i - 1], samples[i]));
    std::vector<RoundCone> links;
    const auto radiusAt = [&](std::size_t i) { return Lerp(ra, rb, lengths[i] / lengths.back()); };
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (glm::distance(samples[i - 1], samples[i]) > 1e-6f)
            links.emplace_back(samples[i - 1], samples[i], radiusAt(i - 1), radiusAt(i));
    return std::make_unique<Chain>(std::move(links));
}

// The direction in which a field grows, and its value, for lifting a centre line off it.
struct Clearance {
    float distance;
    Vec3 outward;
};

Clearance ClearanceAt(const SurfaceField& beneath, Vec3 point) {
    return {beneath.Distance(point), Normalized(FieldGradient(beneath, point, 0.0005f))};
}

// Moves a point outward until it lies at least `clearance` off the field.
Vec3 LiftOff(const SurfaceField& beneath, Vec3 point, float clearance) {
    for (int pass = 0; pass < 4; ++pass) {
        const Clearance here = ClearanceAt(beneath, point);
        if (here.distance >= clearance - 1e-5f || here.outward == Vec3(0))
            break;
        point += here.outward * (clearance - here.distance);
    }
    return point;
}

// Keeps a muscle out of what lies beneath it. Only near the muscle's surface is the field beneath consulted.
float Carve(float distance, const SurfaceField* beneath, Vec3 point) {
    if (!beneath || distance > 0.004f)
        return distance;
    return std::max(distance, kCarveGap - beneath->Distance(point));
}

// A muscle's belly: elliptic cross-sections along a centre line, swelling from the tendons to the middle.
class Belly final : public PrimitiveField {
public:
    Belly(Vec3 origin, Vec3 insertion, float width, float thickness, float lift, float tendon,
          const SurfaceField* beneath, const SurfaceField* carved)
        : carved(carved) {
        const Vec3 axis = glm::normalize(insertion - origin);
        Vec3 fallbackNormal = ProjectOnPlane(-kForward, axis);
        if (SquaredLength(fallbackNormal) < 1e-4f)
            fallbackNormal = ProjectOnPlane(kRight, axis);
        fallbackNormal = glm::normalize(fallbackNormal);
        const float tendonWidth = std::max(0.0008f, width * 0.12f);
        const float tendonThickness = std::max(0.0008f, thickness * 0.1f);

        for (int i = 0; i <= kBellySamples; ++i) {
            const float t = static_cast<float>(i) / kBellySamples;
            Section section;
            const float fleshy = tendon > 0 ? InverseLerp(tendon, 1 - tendon, t) : t;
            const float swell = std::pow(std::sin(std::numbers::pi_v<float> * fleshy), 0.7f);
            const bool inTendon = tendon > 0 && (t < tendon || t > 1 - tendon);
            section.halfWidth = inTendon ? tendonWidth * 0.5f : Lerp(tendonWidth, width, swell) * 0.5f;
            section.halfThickness = inTendon ? tendonThickness * 0.5f : Lerp(tendonThickness, thickness, swell) * 0.5f;
            section.center = Lerp(origin, insertion, t);
            section.normal = fallbackNormal;
            if (beneath) {
                // The ends stay on their attachments; the belly rises clear of what it crosses.
                const float rise = glm::smoothstep(0.0f, std::max(tendon, 0.08f), std::min(t, 1 - t));
                section.center = LiftOff(*beneath, section.center, (section.halfThickness + lift) * rise);
                if (const Vec3 outward = ClearanceAt(*beneath, section.center).outward; outward != Vec3(0))
                    section.normal = outward;
            }
            sections.push_back(section);
        }
        Smooth();
        feature = thickness * 0.5f;
        bounds = BoxAround(sections.front().center, 0);
        for (const Section& section : sections)
            bounds.Encapsulate(BoxAround(section.center, std::max(section.halfWidth, section.halfThickness)));
    }

    float Distance(Vec3 p) const override {
        float nearest = std::numeric_limits<float>::max();
        for (std::size_t i = 0; i + 1 < sections.size(); ++i) {
            const Section& a = sections[i];
            const Section& b = sections[i + 1];
            const Vec3 ab = b.center - a.center;
            const float s = Clamp01(glm::dot(p - a.center, ab) / std::max(glm::dot(ab, ab), 1e-12f));
            const Vec3 q = p - Lerp(a.center, b.center, s);
            const Vec3 along = Normalized(ab);
            const Vec3 normal = Normalized(ProjectOnPlane(Lerp(a.normal, b.normal, s), along));
            const Vec3 side = glm::cross(along, normal);
            const float halfWidth = Lerp(a.halfWidth, b.halfWidth, s);
            const float halfThickness = Lerp(a.halfThickness, b.halfThickness, s);
            const Vec3 radii{halfWidth, halfThickness, std::min(halfWidth, halfThickness)};
            nearest = std::min(nearest,
                               EllipsoidDistance({glm::dot(q, side), glm::dot(q, normal), glm::dot(q, along)}, radii));
        }
        return Carve(nearest, carved, p);
    }

private:
    struct Section {
        Vec3 center;
        Vec3 normal; // The direction of the thickness.
        float halfWidth;
        float halfThickness;
    };

    // Irons out kinks that lifting leaves in the centre line, keeping its ends.
    void Smooth() {
        for (int pass = 0; pass < 3; ++pass) {
            std::vector<Section> smoothed = sections;
            for (std::size_t i = 1; i + 1 < sections.size(); ++i) {
                smoothed[i].center =
                    sections[i - 1].center * 0.25f + sections[i].center * 0.5f + sections[i + 1].center * 0.25f;
                smoothed[i].normal =
                    Normalized(sections[i - 1].normal + sections[i].normal * 2.0f + sections[i + 1].normal);
                if (smoothed[i].normal == Vec3(0))
                    smoothed[i].normal = sections[i].normal;
            }
            sections = std::move(smoothed);
        }
    }

    std::vector<Section> sections;
    const SurfaceField* carved;
};

Vec3 ClosestOnTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0)
        return a;
    const Vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3)
        return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return a + ab * (d1 / (d1 - d3));
    const Vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6)
        return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denominator = 1 / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

// A thick patch over three corners, or four in order around it, draped over what lies beneath.
class Sheet final : public PrimitiveField {
public:
    Sheet(const std::vector<Vec3>& corners, float thickness, float lift, const SurfaceField* beneath,
          const SurfaceField* carved)
        : half(thickness * 0.5f), carved(carved) {
        constexpr int n = kSheetDivisions;
        std::vector<Vec3> grid;
        const auto at = [&](int i, int j) { return static_cast<std::uint32_t>(i * (n + 1) + j); };
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j) {
                const float u = static_cast<float>(i) / n, v = static_cast<float>(j) / n;
                // Three corners collapse the far edge of the square onto the third.
                const Vec3 d = corners.size() == 4 ? corners[3] : corners[2];
                Vec3 point = Lerp(Lerp(corners[0], corners[1], u), Lerp(d, corners[2], u), v);
                if (beneath)
                    point = LiftOff(*beneath, point, half + lift);
                grid.push_back(point);
            }
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                AddTriangle(grid[at(i, j)], grid[at(i + 1, j)], grid[at(i + 1, j + 1)]);
                AddTriangle(grid[at(i, j)], grid[at(i + 1, j + 1)], grid[at(i, j + 1)]);
            }
        if (triangles.empty())
            throw ShapeError("a sheet's corners lie on one line");
        feature = half;
        bounds = triangles.front().bounds;
        for (const Triangle& triangle : triangles)
            bounds.Encapsulate(triangle.bounds);
    }

    float Distance(Vec3 p) const override {
        float nearest = std::numeric_limits<float>::max();
        for (const Triangle& triangle : triangles)
            if (DistanceToBox(triangle.bounds, p) - half < nearest)
                nearest = std::min(nearest,
                                   glm::distance(p, ClosestOnTriangle(p, triangle.a, triangle.b, triangle.c)) - half);
        return Carve(nearest, carved, p);
    }

private:
    struct Triangle {
        Vec3 a, b, c;
        Bounds bounds;
    };

    void AddTriangle(Vec3 a, Vec3 b, Vec3 c) {
        if (SquaredLength(glm::cross(b - a, c - a)) < 1e-14f)
            return;
        Bounds box{glm::min(glm::min(a, b), c) - Vec3(half), glm::max(glm::max(a, b), c) + Vec3(half)};
        triangles.push_back({a, b, c, box});
    }

    std::vector<Triangle> triangles;
    float half;
    const SurfaceField* carved;
};

std::unique_ptr<PrimitiveField> Compile(const Primitive& primitive, BodySide side, const SurfaceField* beneath,
                                        const SurfaceField* carved) {
    std::vector<Vec3> points;
    for (const AnatomicalPoint& point : primitive.points)
        points.push_back(ToWorld(point, side));
    std::vector<float> sizes;
    for (const float number : primitive.numbers)
        sizes.push_back(number * kMillimetre);
    const auto sizeOr = [&](std::size_t i, float fallback) { return i < sizes.size() ? sizes[i] : fallback; };
    std::optional<std::pair<Vec3, Vec3>> along;
    if (primitive.along)
        along.emplace(ToWorld(primitive.along->first, side), ToWorld(primitive.along->second, side));

    switch (primitive.kind) {
    case Primitive::Kind::Capsule:
        return std::make_unique<RoundCone>(points.at(0), points.at(1), sizes.at(0), sizeOr(1, sizes.at(0)));
    case Primitive::Kind::Ellipsoid:
        return std::make_unique<Ellipsoid>(points.at(0), AxesAlong(along), Vec3(sizes.at(0), sizes.at(1), sizes.at(2)));
    case Primitive::Kind::Box:
        return std::make_unique<RoundBox>(points.at(0), AxesAlong(along), Vec3(sizes.at(0), sizes.at(1), sizes.at(2)),
                                          Option(primitive, "r", 0) * kMillimetre);
    case Primitive::Kind::Tube:
        return MakeTube(points, sizes.at(0), sizeOr(1, sizes.at(0)));
    case Primitive::Kind::Belly:
        return std::make_unique<Belly>(points.at(0), points.at(1), sizes.at(0), sizes.at(1),
                                       Option(primitive, "lift", kDefaultLift) * kMillimetre,
                                       Option(primitive, "tendon", kDefaultTendon), beneath, carved);
    case Primitive::Kind::Sheet:
        return std::make_unique<Sheet>(points, sizes.at(0), Option(primitive, "lift", kDefaultLift) * kMillimetre,
                                       beneath, carved);
    }
    throw ShapeError("unknown primitive");
}

} // namespace

float DistanceToBox(const Bounds& box, Vec3 point) {
    return glm::length(point - box.ClosestPoint(point));
}

Vec3 FieldGradient(const SurfaceField& field, Vec3 point, float step) {
    const auto difference = [&](Vec3 axis) {
        return field.Distance(point + axis * step) - field.Distance(point - axis * step);
    };
    return Vec3(difference(kRight), difference(kUp), difference(kForward)) / (2 * step);
}

ShapeField::ShapeField(const std::vector<Primitive>& primitives, BodySide side, const SurfaceField* beneath,
                       bool carve) {
    if (primitives.empty())
        throw ShapeError("the structure has no shape");
    if (primitives.front().operation != Primitive::Operation::Add)
        throw ShapeError("a shape starts with a primitive to add, not with a cut or a keep");
    leastFeature = std::numeric_limits<float>::max();
    float widestBlend = 0;
    for (const Primitive& primitive : primitives) {
        try {
            Step step{primitive.operation, Option(primitive, "blend", kDefaultBlend) * kMillimetre,
                      Compile(primitive, side, beneath, carve ? beneath : nullptr)};
            widestBlend = std::max(widestBlend, step.blend);
            steps.push_back(std::move(step));
        } catch (const std::out_of_range&) {
            throw ShapeError("a primitive lacks places or sizes");
        }
    }
    std::optional<Bounds> added;
    for (const Step& step : steps)
        if (step.operation == Primitive::Operation::Add) {
            Encapsulate(added, step.field->bounds);
            leastFeature = std::min(leastFeature, step.field->feature);
        }
    extent = *added;
    for (const Step& step : steps)
        if (step.operation == Primitive::Operation::Keep)
            extent = Bounds{glm::max(extent.min, step.field->bounds.min - Vec3(step.blend)),
                            glm::min(extent.max, step.field->bounds.max + Vec3(step.blend))};
    extent.min -= Vec3(widestBlend);
    extent.max += Vec3(widestBlend);
    extent.max = glm::max(extent.max, extent.min);
}

float ShapeField::Distance(Vec3 point) const {
    float distance = 0;
    bool first = true;
    for (const Step& step : steps) {
        // A primitive whose box lies far enough away cannot change the result, which saves most of the work.
        const float lower = DistanceToBox(step.field->bounds, point);
        switch (step.operation) {
        case Primitive::Operation::Add:
            if (first)
                distance = step.field->Distance(point);
            else if (lower < distance + step.blend)
                distance = SmoothMin(distance, step.field->Distance(point), step.blend);
            first = false;
            break;
        case Primitive::Operation::Cut:
            if (lower < step.blend - distance)
                distance = SmoothMax(distance, -step.field->Distance(point), step.blend);
            break;
        case Primitive::Operation::Keep:
            distance = lower > std::abs(distance) + 2 * step.blend
                           ? std::max(distance, lower)
                           : SmoothMax(distance, step.field->Distance(point), step.blend);
            break;
        }
    }
    return distance;
}

} // namespace soma::content
