#include "tools/content/shapes/distance_field.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <numbers>

namespace soma::content {

namespace {

constexpr float kMillimetre = 0.001f;
constexpr float kDefaultBlend = 4;      // mm
constexpr float kDefaultLift = 0.5f;    // mm between a muscle and what lies beneath it
constexpr float kDefaultTendon = 0.15f; // of a belly's length, at each end
constexpr float kCarveGap = 0.0003f;    // a muscle stays this far out of what lies beneath it
constexpr int kBellySamples = 16;
// A point on the trunk's long axis, 80 mm in front of the heels, in world metres; y does not matter.
constexpr Vec3 kTrunkAxis{0, 0, -0.08f};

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

// Pieces in runs of neighbours, and runs in groups, each skipped when its box is farther than the nearest piece found
// so far. Pieces that follow one another in the list should lie near one another.
template <class Piece>
class Runs {
public:
    static constexpr std::size_t kRun = 8;   // Pieces to a run.
    static constexpr std::size_t kGroup = 8; // Runs to a group.

    explicit Runs(std::vector<Piece> pieces) : pieces(std::move(pieces)) {
        for (std::size_t first = 0; first < this->pieces.size(); first += kRun)
            runs.push_back(Around(this->pieces, first, kRun, [](const Piece& piece) { return piece.bounds; }));
        for (std::size_t first = 0; first < runs.size(); first += kGroup)
            groups.push_back(Around(runs, first, kGroup, [](const Bounds& run) { return run; }));
    }

    // The least of `distance` over the pieces, each no nearer than its box. The nearest group goes first, so that
    // the others are mostly skipped.
    template <class Distance>
    float Nearest(Vec3 p, Distance distance) const {
        return NearestBelow(p, [&](const Piece& piece, float) { return distance(piece); });
    }

    // As Nearest, for a distance that can tell from the best so far that it cannot beat it, and then return it. A box
    // that holds the point may hold a piece that it lies deeper in, however deep it lies in another: inside, the
    // deepest piece is the one that counts, or the field jumps from piece to piece and dents the surface.
    template <class Distance>
    float NearestBelow(Vec3 p, Distance distance) const {
        float nearest = std::numeric_limits<float>::max();
        const auto mayBeNearer = [&](const Bounds& box) {
            const float toBox = DistanceToBox(box, p);
            return toBox == 0 || toBox < nearest;
        };
        const auto visitRun = [&](std::size_t run) {
            if (!mayBeNearer(runs[run]))
                return;
            for (std::size_t i = run * kRun; i < std::min((run + 1) * kRun, pieces.size()); ++i)
                if (mayBeNearer(pieces[i].bounds))
                    nearest = std::min(nearest, distance(pieces[i], nearest));
        };
        VisitGroups(p, nearest, [&](std::size_t group) {
            for (std::size_t run = group * kGroup; run < std::min((group + 1) * kGroup, runs.size()); ++run)
                visitRun(run);
        });
        return nearest;
    }

    // No piece is nearer than this.
    float DistanceToRuns(Vec3 p) const {
        float nearest = std::numeric_limits<float>::max();
        VisitGroups(p, nearest, [&](std::size_t group) {
            for (std::size_t run = group * kGroup; run < std::min((group + 1) * kGroup, runs.size()); ++run)
                nearest = std::min(nearest, DistanceToBox(runs[run], p));
        });
        return nearest;
    }

    float DistanceToRuns(const Bounds& box) const {
        float nearest = std::numeric_limits<float>::max();
        for (std::size_t group = 0; group < groups.size(); ++group) {
            if (DistanceBetween(groups[group], box) >= nearest)
                continue;
            for (std::size_t run = group * kGroup; run < std::min((group + 1) * kGroup, runs.size()); ++run)
                nearest = std::min(nearest, DistanceBetween(runs[run], box));
        }
        return nearest;
    }

    // Visits, in their order, the pieces whose boxes lie nearer to the box than `reach`.
    template <class Visit>
    void ForEachWithin(const Bounds& box, float reach, Visit visit) const {
        for (std::size_t group = 0; group < groups.size(); ++group) {
            if (DistanceBetween(groups[group], box) >= reach)
                continue;
            for (std::size_t run = group * kGroup; run < std::min((group + 1) * kGroup, runs.size()); ++run) {
                if (DistanceBetween(runs[run], box) >= reach)
                    continue;
                for (std::size_t i = run * kRun; i < std::min((run + 1) * kRun, pieces.size()); ++i)
                    if (DistanceBetween(pieces[i].bounds, box) < reach)
                        visit(pieces[i]);
            }
        }
    }

    const std::vector<Piece>& Pieces() const { return pieces; }

private:
    template <class Item, class BoxOf>
    static Bounds Around(const std::vector<Item>& items, std::size_t first, std::size_t count, BoxOf boxOf) {
        Bounds box = boxOf(items[first]);
        for (std::size_t i = first; i < std::min(first + count, items.size()); ++i)
            box.Encapsulate(boxOf(items[i]));
        return box;
    }

    // Visits the nearest group first, then every other whose box is nearer than `nearest` as it then stands.
    template <class Visit>
    void VisitGroups(Vec3 p, const float& nearest, Visit visit) const {
        // Each group's box once for both rounds, where there is room for them.
        constexpr std::size_t kRoom = 64;
        std::array<float, kRoom> boxes;
        const bool roomy = groups.size() <= kRoom;
        std::size_t closest = 0;
        float closestBox = std::numeric_limits<float>::max();
        for (std::size_t group = 0; group < groups.size(); ++group) {
            const float box = DistanceToBox(groups[group], p);
            if (roomy)
                boxes[group] = box;
            if (box < closestBox)
                closest = group, closestBox = box;
        }
        visit(closest);
        for (std::size_t group = 0; group < groups.size(); ++group)
            if (const float box = roomy ? boxes[group] : DistanceToBox(groups[group], p);
                group != closest && (box == 0 || box < nearest))
                visit(group);
    }

    std::vector<Piece> pieces;
    std::vector<Bounds> runs;
    std::vector<Bounds> groups;
};

// A chain of round cones.
class Chain final : public PrimitiveField {
public:
    explicit Chain(std::vector<RoundCone> links) : links(CheckedLinks(std::move(links))) {
        bounds = this->links.Pieces().front().bounds;
        feature = this->links.Pieces().front().feature;
        for (const RoundCone& link : this->links.Pieces()) {
            bounds.Encapsulate(link.bounds);
            feature = std::min(feature, link.feature);
        }
    }

    float Distance(Vec3 p) const override {
        return links.Nearest(p, [&](const RoundCone& link) { return link.Distance(p); });
    }

    float LowerBound(Vec3 p) const override { return links.DistanceToRuns(p); }
    float LowerBound(const Bounds& box) const override { return links.DistanceToRuns(box); }

private:
    static std::vector<RoundCone> CheckedLinks(std::vector<RoundCone> links) {
        if (links.empty())
            throw ShapeError("a tube has no length");
        return links;
    }

    Runs<RoundCone> links;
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

std::vector<Vec3> LieOn(std::vector<Vec3> samples, float ra, float rb, float lift, const SurfaceField& beneath);

// A tube with a lift lies on what is beneath it, as a superficial vein or a cutaneous nerve lies on the muscles.
std::unique_ptr<PrimitiveField> MakeTube(const std::vector<Vec3>& points, float ra, float rb,
                                         const SurfaceField* beneath, std::optional<float> lift) {
    std::vector<Vec3> samples = SplineThrough(points, 0.003f);
    if (beneath && lift)
        samples = LieOn(std::move(samples), ra, rb, *lift, *beneath);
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

// Moves a point outward until it lies at least `clearance` off the field, the nearest way.
Vec3 LiftOff(const SurfaceField& beneath, Vec3 point, float clearance) {
    for (int pass = 0; pass < 4; ++pass) {
        const Clearance here = ClearanceAt(beneath, point);
        if (here.distance >= clearance - 1e-5f || here.outward == Vec3(0))
            break;
        point += here.outward * (clearance - here.distance);
    }
    return point;
}

// The same, but a point inside a slender bone leaves it by the side that `away` faces: the nearest way out may be the
// deep side, and a sheet whose places run through the bone would then pass beneath it, and the bone through the sheet.
// What is thicker than this is left the nearest way, so that a sheet never climbs over a whole muscle.
constexpr float kSlender = 0.016f;

Vec3 LiftOff(const SurfaceField& beneath, Vec3 point, float clearance, Vec3 away) {
    const Clearance start = ClearanceAt(beneath, point);
    if (start.distance >= 0 || glm::dot(start.outward, away) >= 0)
        return LiftOff(beneath, point, clearance);
    Vec3 across = point;
    for (int pass = 0; pass < 4; ++pass) {
        const float distance = beneath.Distance(across);
        if (distance >= clearance - 1e-5f)
            break;
        across += away * std::max(clearance - distance, 0.0005f);
    }
    if (beneath.Distance(across) >= clearance - 1e-4f && glm::distance(across, point) <= kSlender + clearance)
        return across;
    return LiftOff(beneath, point, clearance);
}

// Lifts each sample of a tube's centre line out of what lies beneath, its radius and `lift` clear of it, the nearest
// way, then irons out the kinks that lifting leaves and lifts again what the ironing lowered. The ends stay where the
// places put them: a superficial vein ends in a deep one, and a cutaneous nerve leaves a deep nerve.
std::vector<Vec3> LieOn(std::vector<Vec3> samples, float ra, float rb, float lift, const SurfaceField& beneath) {
    if (samples.size() < 2)
        return samples;
    std::vector<float> clearances;
    float length = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        length += glm::distance(samples[i - 1], samples[i]);
    float along = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (i > 0)
            along += glm::distance(samples[i - 1], samples[i]);
        clearances.push_back(Lerp(ra, rb, length > 0 ? along / length : 0) + lift);
    }
    const auto liftAll = [&] {
        for (std::size_t i = 1; i + 1 < samples.size(); ++i)
            samples[i] = LiftOff(beneath, samples[i], clearances[i]);
    };
    liftAll();
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<Vec3> even = samples;
        for (std::size_t i = 1; i + 1 < samples.size(); ++i)
            even[i] = (samples[i - 1] + samples[i] * 2.0f + samples[i + 1]) / 4.0f;
        samples = std::move(even);
        liftAll();
    }
    return samples;
}

// Keeps a muscle out of what lies beneath it. Only near the muscle's surface is the field beneath consulted.
float Carve(float distance, const SurfaceField* beneath, Vec3 point) {
    if (!beneath || distance > 0.002f)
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
        // Each piece between two sections keeps one frame, that of its middle; the rounded ends of neighbouring
        // pieces overlap, so the seams stay smooth.
        std::vector<Segment> pieces;
        for (std::size_t i = 0; i + 1 < sections.size(); ++i) {
            const Section& a = sections[i];
            const Section& b = sections[i + 1];
            Segment segment;
            segment.start = a.center;
            const float length = glm::distance(a.center, b.center);
            if (length < 1e-7f)
                continue;
            segment.along = (b.center - a.center) / length;
            segment.inverseLength = 1 / length;
            segment.normal = Normalized(ProjectOnPlane(a.normal + b.normal, segment.along));
            if (segment.normal == Vec3(0))
                segment.normal = Normalized(ProjectOnPlane(kForward, segment.along));
            if (segment.normal == Vec3(0))
                segment.normal = Normalized(ProjectOnPlane(kRight, segment.along));
            segment.side = glm::cross(segment.along, segment.normal);
            segment.halfWidth = {a.halfWidth, b.halfWidth};
            segment.halfThickness = {a.halfThickness, b.halfThickness};
            segment.bounds = BoxAround(a.center, std::max(a.halfWidth, a.halfThickness));
            segment.bounds.Encapsulate(BoxAround(b.center, std::max(b.halfWidth, b.halfThickness)));
            pieces.push_back(segment);
        }
        if (pieces.empty())
            throw ShapeError("a belly has no length");
        feature = thickness * 0.5f;
        bounds = pieces.front().bounds;
        for (const Segment& segment : pieces)
            bounds.Encapsulate(segment.bounds);
        segments.emplace(std::move(pieces));
    }

    float Distance(Vec3 p) const override {
        const float nearest = segments->NearestBelow(p, [&](const Segment& segment, float best) {
            const float s = Clamp01(glm::dot(p - segment.start, segment.along) * segment.inverseLength);
            const Vec3 q = p - (segment.start + segment.along * (s / segment.inverseLength));
            const float halfWidth = Lerp(segment.halfWidth.x, segment.halfWidth.y, s);
            const float halfThickness = Lerp(segment.halfThickness.x, segment.halfThickness.y, s);
            // No nearer than the distance from the axis less the larger radius.
            if (const float lower = glm::length(q) - std::max(halfWidth, halfThickness); lower >= best)
                return best;
            const Vec3 radii{halfWidth, halfThickness, std::min(halfWidth, halfThickness)};
            return EllipsoidDistance(
                {glm::dot(q, segment.side), glm::dot(q, segment.normal), glm::dot(q, segment.along)}, radii);
        });
        return Carve(nearest, carved, p);
    }

    float LowerBound(Vec3 p) const override { return segments->DistanceToRuns(p); }
    float LowerBound(const Bounds& box) const override { return segments->DistanceToRuns(box); }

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

    struct Segment {
        Vec3 start, along, normal, side;
        float inverseLength;
        Vec2 halfWidth, halfThickness; // At the start and at the end.
        Bounds bounds;
    };

    std::vector<Section> sections;
    std::optional<Runs<Segment>> segments;
    const SurfaceField* carved;
};

// The weights of a triangle's corners at the point of it nearest to p.
Vec3 NearestOnTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0)
        return {1, 0, 0};
    const Vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3)
        return {0, 1, 0};
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        const float t = d1 / (d1 - d3);
        return {1 - t, t, 0};
    }
    const Vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6)
        return {0, 0, 1};
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        const float t = d2 / (d2 - d6);
        return {1 - t, 0, t};
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
        const float t = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        return {0, 1 - t, t};
    }
    const float denominator = 1 / (va + vb + vc);
    const float v = vb * denominator, w = vc * denominator;
    return {1 - v - w, v, w};
}

// A uniform Catmull-Rom curve through p1 and p2, at t from 0 to 1.
Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

// The curve through a row of places, at `at` from 0 (the first) to the number of places less one (the last). Past
// each end the row runs on straight, so two places make a straight line; a row that ends where it began is a ring,
// smooth where it closes.
Vec3 CurveThrough(const std::vector<Vec3>& row, float at) {
    const int last = static_cast<int>(row.size()) - 1;
    const int i = std::clamp(static_cast<int>(std::floor(at)), 0, last - 1);
    const bool ring = last >= 3 && row.front() == row.back();
    const auto place = [&](int k) {
        if (k < 0)
            return ring ? row[last - 1] : 2.0f * row[0] - row[1];
        if (k > last)
            return ring ? row[1] : 2.0f * row[last] - row[last - 1];
        return row[k];
    };
    return CatmullRom(place(i - 1), place(i), place(i + 1), place(i + 2), at - static_cast<float>(i));
}

// Samples along a row of places: for each gap between two places, enough that neighbouring samples lie no more than
// 5 mm apart, within limits. A sheet of three or four corners has a fixed number, so that two sheets sharing an edge
// sample it alike.
std::vector<float> SampleSteps(const std::vector<float>& gaps, bool corners) {
    constexpr float kSpacing = 0.005f;
    constexpr int kCornerSheetSteps = 12;
    std::vector<float> steps{0};
    for (std::size_t gap = 0; gap < gaps.size(); ++gap) {
        const int count =
            corners ? kCornerSheetSteps : std::clamp(static_cast<int>(std::ceil(gaps[gap] / kSpacing)), 3, 12);
        for (int step = 1; step <= count; ++step)
            steps.push_back(static_cast<float>(gap) + static_cast<float>(step) / count);
    }
    return steps;
}

// A thick surface through a grid of places (three or four corners make the smallest grid), draped over what lies
// beneath: it bridges the hollows between the bumps it rests on, as a muscle does over the ribs, instead of following
// every one.
class Sheet final : public PrimitiveField {
public:
    Sheet(std::vector<std::vector<Vec3>> rows, bool corners, float thickness, float edge, float lift, float bulge,
          const SurfaceField* beneath, const SurfaceField* carved)
        : carved(carved) {
        const int rowCount = static_cast<int>(rows.size()), columnCount = static_cast<int>(rows.front().size());
        // A bulge rises in the middle, away from the long axis of the trunk, as broad muscles round over the body.
        const Vec3 first = rows.front().front();
        Vec3 outward = Normalized(glm::cross(rows.front().back() - first, rows.back().front() - first));
        Vec3 middle(0);
        for (const auto& row : rows)
            for (const Vec3& place : row)
                middle += place / static_cast<float>(rowCount * columnCount);
        if (glm::dot(outward, Vec3(middle.x, 0, middle.z) - kTrunkAxis) < 0)
            outward = -outward;

        std::vector<float> across(columnCount - 1, 0), down(rowCount - 1, 0);
        for (int r = 0; r < rowCount; ++r)
            for (int c = 0; c + 1 < columnCount; ++c)
                across[c] = std::max(across[c], glm::distance(rows[r][c], rows[r][c + 1]));
        for (int c = 0; c < columnCount; ++c)
            for (int r = 0; r + 1 < rowCount; ++r)
                down[r] = std::max(down[r], glm::distance(rows[r][c], rows[r + 1][c]));
        const std::vector<float> us = SampleSteps(across, corners), vs = SampleSteps(down, corners);
        const int nu = static_cast<int>(us.size()), nv = static_cast<int>(vs.size());
        const auto at = [&](int i, int j) { return static_cast<std::size_t>(i * nv + j); };

        // The base surface: each row's curve at u, then the curve through those down the rows at v.
        std::vector<Vec3> base(static_cast<std::size_t>(nu * nv));
        std::vector<float> halves(base.size());
        const float half = thickness * 0.5f, edgeHalf = edge * 0.5f;
        const auto ramp = [](float t) { return glm::smoothstep(0.0f, 0.2f, std::min(t, 1 - t)); };
        for (int i = 0; i < nu; ++i) {
            std::vector<Vec3> column;
            for (const auto& row : rows)
                column.push_back(CurveThrough(row, us[i]));
            const float u = us[i] / static_cast<float>(columnCount - 1);
            for (int j = 0; j < nv; ++j) {
                const float v = vs[j] / static_cast<float>(rowCount - 1);
                base[at(i, j)] =
                    CurveThrough(column, vs[j]) + outward * (bulge * std::sin(std::numbers::pi_v<float> * u) *
                                                             std::sin(std::numbers::pi_v<float> * v));
                halves[at(i, j)] = Lerp(edgeHalf, half, ramp(u) * ramp(v));
            }
        }
        std::vector<Vec3> grid = base;
        if (beneath) {
            // The way out of each sample of the base surface, on the side that the sheet faces.
            std::vector<Vec3> away(base.size());
            for (int i = 0; i < nu; ++i)
                for (int j = 0; j < nv; ++j) {
                    const Vec3 du = base[at(std::min(i + 1, nu - 1), j)] - base[at(std::max(i - 1, 0), j)];
                    const Vec3 dv = base[at(i, std::min(j + 1, nv - 1))] - base[at(i, std::max(j - 1, 0))];
                    const Vec3 normal = Normalized(glm::cross(du, dv));
                    away[at(i, j)] = glm::dot(normal, outward) < 0 ? -normal : normal;
                }
            Drape(grid, base, away, halves, lift, nu, nv, *beneath, carved ? *carved : *beneath);
        }

        std::vector<Triangle> pieces;
        const auto add = [&](std::size_t a, std::size_t b, std::size_t c) {
            if (SquaredLength(glm::cross(grid[b] - grid[a], grid[c] - grid[a])) < 1e-14f)
                return;
            const float widest = std::max({halves[a], halves[b], halves[c]});
            pieces.push_back({grid[a],
                              grid[b],
                              grid[c],
                              Vec3(halves[a], halves[b], halves[c]),
                              {glm::min(glm::min(grid[a], grid[b]), grid[c]) - Vec3(widest),
                               glm::max(glm::max(grid[a], grid[b]), grid[c]) + Vec3(widest)}});
        };
        // Two by two cells at a time, so that the runs of triangles are compact.
        for (int i0 = 0; i0 + 1 < nu; i0 += 2)
            for (int j0 = 0; j0 + 1 < nv; j0 += 2)
                for (int i = i0; i < std::min(i0 + 2, nu - 1); ++i)
                    for (int j = j0; j < std::min(j0 + 2, nv - 1); ++j) {
                        add(at(i, j), at(i + 1, j), at(i + 1, j + 1));
                        add(at(i, j), at(i + 1, j + 1), at(i, j + 1));
                    }
        if (pieces.empty())
            throw ShapeError("a sheet's places lie on one line");
        triangles.emplace(std::move(pieces));
        feature = std::min(half, edgeHalf);
        bounds = triangles->Pieces().front().bounds;
        for (const Triangle& triangle : triangles->Pieces())
            bounds.Encapsulate(triangle.bounds);
    }

    std::unique_ptr<PrimitiveField> Near(const Bounds& box, float reach) const override {
        std::vector<Triangle> near;
        triangles->ForEachWithin(box, reach, [&](const Triangle& triangle) { near.push_back(triangle); });
        if (near.empty() || near.size() * 2 > triangles->Pieces().size())
            return nullptr;
        return std::unique_ptr<Sheet>(new Sheet(std::move(near), feature, carved));
    }

    float Distance(Vec3 p) const override {
        const float nearest = triangles->Nearest(p, [&](const Triangle& triangle) {
            const Vec3 w = NearestOnTriangle(p, triangle.a, triangle.b, triangle.c);
            return glm::distance(p, triangle.a * w.x + triangle.b * w.y + triangle.c * w.z) -
                   glm::dot(w, triangle.halves);
        });
        return Carve(nearest, carved, p);
    }

    float LowerBound(Vec3 p) const override { return triangles->DistanceToRuns(p); }
    float LowerBound(const Bounds& box) const override { return triangles->DistanceToRuns(box); }

private:
    struct Triangle {
        Vec3 a, b, c;
        Vec3 halves;   // Half the thickness at each corner.
        Bounds bounds; // Of the corners, grown by the widest half.
    };

    // Some of another sheet's triangles, in their order.
    Sheet(std::vector<Triangle> some, float feature, const SurfaceField* carved) : carved(carved) {
        this->feature = feature;
        bounds = some.front().bounds;
        for (const Triangle& triangle : some)
            bounds.Encapsulate(triangle.bounds);
        triangles.emplace(std::move(some));
    }

    // Lifts the grid off what lies beneath, then irons out the lift: each pass evens every sample's lift with its
    // neighbours' (along the rim, with the rim's only, so that two sheets sharing an edge lift it alike; the corners
    // stay on their attachments) and lifts again what that lowered into the bumps, on `quick`, a cheaper copy of the
    // field. The sheet comes to rest on the bumps and spans the hollows between them.
    static void Drape(std::vector<Vec3>& grid, const std::vector<Vec3>& base, const std::vector<Vec3>& away,
                      const std::vector<float>& halves, float lift, int nu, int nv, const SurfaceField& beneath,
                      const SurfaceField& quick) {
        constexpr int kPasses = 48;
        const auto at = [&](int i, int j) { return static_cast<std::size_t>(i * nv + j); };
        for (std::size_t k = 0; k < grid.size(); ++k)
            grid[k] = LiftOff(beneath, base[k], halves[k] + lift, away[k]);
        std::vector<Vec3> raised(grid.size());
        for (int pass = 0; pass < kPasses; ++pass) {
            for (std::size_t k = 0; k < grid.size(); ++k)
                raised[k] = grid[k] - base[k];
            for (int i = 0; i < nu; ++i)
                for (int j = 0; j < nv; ++j) {
                    const bool rimU = i == 0 || i == nu - 1, rimV = j == 0 || j == nv - 1;
                    if (rimU && rimV)
                        continue;
                    Vec3 even;
                    if (rimU)
                        even = (raised[at(i, j - 1)] + raised[at(i, j + 1)]) * 0.5f;
                    else if (rimV)
                        even = (raised[at(i - 1, j)] + raised[at(i + 1, j)]) * 0.5f;
                    else
                        even = (raised[at(i - 1, j)] + raised[at(i + 1, j)] + raised[at(i, j - 1)] +
                                raised[at(i, j + 1)]) *
                               0.25f;
                    const std::size_t k = at(i, j);
                    grid[k] = LiftOff(quick, base[k] + (raised[k] + even) * 0.5f, halves[k] + lift, away[k]);
                }
        }
        // The quick field is a sampled copy; the last lift asks the field itself.
        for (std::size_t k = 0; k < grid.size(); ++k)
            grid[k] = LiftOff(beneath, grid[k], halves[k] + lift, away[k]);
    }

    std::optional<Runs<Triangle>> triangles;
    const SurfaceField* carved;
};

std::unique_ptr<PrimitiveField> MakeSheet(const Primitive& primitive, const std::vector<Vec3>& points,
                                          const std::vector<float>& sizes, const SurfaceField* beneath,
                                          const SurfaceField* carved) {
    std::vector<std::vector<Vec3>> rows;
    const bool corners = !primitive.options.contains("across");
    if (corners) {
        // The corners run round the sheet: the first two make one edge, the last two (or the third alone) the other.
        const Vec3 far = points.size() == 4 ? points.at(3) : points.at(2);
        rows = {{points.at(0), points.at(1)}, {far, points.at(2)}};
    } else {
        const auto across = static_cast<std::size_t>(primitive.options.at("across"));
        for (std::size_t first = 0; first < points.size(); first += across)
            rows.emplace_back(points.begin() + static_cast<std::ptrdiff_t>(first),
                              points.begin() + static_cast<std::ptrdiff_t>(first + across));
    }
    const float thickness = sizes.at(0);
    const float edge = primitive.options.contains("edge") ? primitive.options.at("edge") * kMillimetre : thickness;
    return std::make_unique<Sheet>(std::move(rows), corners, thickness, edge,
                                   Option(primitive, "lift", kDefaultLift) * kMillimetre,
                                   Option(primitive, "bulge", 0) * kMillimetre, beneath, carved);
}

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
    case Primitive::Kind::Tube: {
        std::optional<float> lift;
        if (primitive.options.contains("lift"))
            lift = Option(primitive, "lift", 0) * kMillimetre;
        return MakeTube(points, sizes.at(0), sizeOr(1, sizes.at(0)), beneath, lift);
    }
    case Primitive::Kind::Belly:
        return std::make_unique<Belly>(points.at(0), points.at(1), sizes.at(0), sizes.at(1),
                                       Option(primitive, "lift", kDefaultLift) * kMillimetre,
                                       Option(primitive, "tendon", kDefaultTendon), beneath, carved);
    case Primitive::Kind::Sheet:
        return MakeSheet(primitive, points, sizes, beneath, carved);
    }
    throw ShapeError("unknown primitive");
}

} // namespace

float PrimitiveField::LowerBound(Vec3 point) const {
    return DistanceToBox(bounds, point);
}

float PrimitiveField::LowerBound(const Bounds& box) const {
    return DistanceBetween(bounds, box);
}

std::unique_ptr<PrimitiveField> PrimitiveField::Near(const Bounds&, float) const {
    return nullptr;
}

float DistanceBetween(const Bounds& a, const Bounds& b) {
    return glm::length(glm::max(glm::max(a.min - b.max, b.min - a.max), Vec3(0)));
}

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
                       const SurfaceField* carved) {
    if (primitives.empty())
        throw ShapeError("the structure has no shape");
    if (primitives.front().operation != Primitive::Operation::Add)
        throw ShapeError("a shape starts with a primitive to add, not with a cut or a keep");
    leastFeature = std::numeric_limits<float>::max();
    steps.reserve(primitives.size());
    for (const Primitive& primitive : primitives) {
        try {
            Step step{primitive.operation, Option(primitive, "blend", kDefaultBlend) * kMillimetre,
                      Compile(primitive, side, beneath, carved)};
            widestBlend = std::max(widestBlend, step.blend);
            steps.push_back(std::move(step));
            all.push_back(&steps.back());
        } catch (const std::out_of_range&) {
            throw ShapeError("a primitive lacks places or sizes");
        }
    }
    // A keep trims only what was added before it; primitives added after it reach past its box again.
    std::optional<Bounds> reached;
    for (const Step& step : steps) {
        const Bounds& box = step.field->bounds;
        switch (step.operation) {
        case Primitive::Operation::Add:
            Encapsulate(reached, box);
            leastFeature = std::min(leastFeature, step.field->feature);
            break;
        case Primitive::Operation::Keep:
            if (reached) {
                reached = Bounds{glm::max(reached->min, box.min - Vec3(step.blend)),
                                 glm::min(reached->max, box.max + Vec3(step.blend))};
                if (glm::any(glm::greaterThan(reached->min, reached->max)))
                    reached.reset();
            }
            break;
        case Primitive::Operation::Cut:
            break;
        }
    }
    extent = reached.value_or(steps.front().field->bounds);
    extent.min -= Vec3(widestBlend);
    extent.max += Vec3(widestBlend);
    extent.max = glm::max(extent.max, extent.min);
}

// Steps here are pointers to the shape's own steps.
template <class Steps>
float ShapeField::Join(const Steps& steps, Vec3 point) {
    float distance = 0;
    bool first = true;
    for (const auto& entry : steps) {
        const Step& step = *entry;
        // A primitive whose box lies far enough away cannot change the result, which saves most of the work. The
        // first primitive counts wherever it lies, and is not bounded.
        if (first && step.operation == Primitive::Operation::Add) {
            distance = step.field->Distance(point);
            first = false;
            continue;
        }
        const float lower = step.field->LowerBound(point);
        switch (step.operation) {
        case Primitive::Operation::Add:
            if (lower < distance + step.blend)
                distance = SmoothMin(distance, step.field->Distance(point), step.blend);
            break;
        case Primitive::Operation::Cut:
            // A cut matters wherever the point lies in its bounds, however far outside the shape that is: what it
            // took away must not stay as a surface to what lies on the shape.
            if (lower <= 0 || lower < step.blend - distance)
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

float ShapeField::Distance(Vec3 point) const {
    return Join(all, point);
}

float ShapeField::LowerBound(Vec3 point) const {
    // A smooth union reaches no more than a quarter of its blend below the least of its parts.
    float lower = std::numeric_limits<float>::max();
    for (const Step& step : steps)
        if (step.operation == Primitive::Operation::Add)
            lower = std::min(lower, step.field->LowerBound(point));
    return lower - widestBlend * 0.25f;
}

// The steps that matter near a box. An added primitive farther than `reach` and the widest blend is no nearer to the
// surface there, so leaving it out changes nothing within reach of zero; the same holds for a cut. A keep always stays.
class ShapeField::Part final : public SurfaceField {
public:
    Part(std::vector<const Step*> steps, std::vector<Step> owned, float fallback)
        : steps(std::move(steps)), owned(std::move(owned)), fallback(fallback) {}

    float Distance(Vec3 point) const override { return steps.empty() ? fallback : Join(steps, point); }

private:
    std::vector<const Step*> steps;
    std::vector<Step> owned; // The cheaper copies of added primitives and cuts that some steps point to.
    float fallback;
};

std::unique_ptr<SurfaceField> ShapeField::Around(const Bounds& box, float reach) const {
    std::vector<const Step*> near;
    std::vector<Step> owned;
    owned.reserve(steps.size());
    bool added = false;
    for (const Step& step : steps) {
        // Before the first near primitive is added, the shape is far from the box, and cuts and keeps leave it so.
        const bool keep = step.operation == Primitive::Operation::Keep;
        if (!added && step.operation != Primitive::Operation::Add)
            continue;
        if (keep || step.field->LowerBound(box) < reach + widestBlend) {
            // A keep is asked about everywhere, so it stays whole.
            std::unique_ptr<PrimitiveField> local = keep ? nullptr : step.field->Near(box, reach + widestBlend);
            if (local) {
                owned.push_back({step.operation, step.blend, std::move(local)});
                near.push_back(&owned.back());
            } else {
                near.push_back(&step);
            }
            added = true;
        }
    }
    // With nothing added near the box, it lies wholly outside.
    if (!added)
        near.clear();
    return std::make_unique<Part>(std::move(near), std::move(owned), reach + widestBlend);
}

} // namespace soma::content
