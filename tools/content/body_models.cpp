#include "tools/content/body_models.h"

#include "tools/content/finished_surfaces.h"
#include "tools/content/parallel.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <map>
#include <mutex>
#include <numeric>
#include <set>
#include <tuple>

namespace soma::content {

namespace {

bool IsSkeleton(LayerCode layer);

// When a structure is meshed: the skeleton first, then each depth of muscle over what lies beneath it. What lifts off
// nothing and lies under nothing goes with the deep muscles, so that it fills the cores while they wait.
int StageOf(LayerCode layer) {
    switch (layer) {
    case LayerCode::DeepMuscle:
        return 1;
    case LayerCode::MiddleMuscle:
        return 2;
    case LayerCode::SuperficialMuscle:
    case LayerCode::Muscle:
        return 3;
    default:
        return IsSkeleton(layer) ? 0 : 1;
    }
}

bool IsSkeleton(LayerCode layer) {
    return layer == LayerCode::Bone || layer == LayerCode::Cartilage || layer == LayerCode::Joint;
}

// How far beneath a muscle the surfaces that it lifts off may lie, in millimetres.
constexpr float kBeneathReach = 40;

// A box around a structure's primitives in the body's own axes, grown by their largest size.
struct Extent {
    Vec3 min{std::numeric_limits<float>::infinity()};
    Vec3 max{-std::numeric_limits<float>::infinity()};
    BodySide side = BodySide::Midline;

    bool Near(const Extent& other, float reach) const {
        if (side != BodySide::Midline && other.side != BodySide::Midline && side != other.side)
            return false;
        return glm::all(glm::lessThanEqual(min - reach, other.max)) &&
               glm::all(glm::lessThanEqual(other.min, max + reach));
    }
};

Extent ExtentOf(const std::vector<Primitive>& primitives, BodySide side) {
    Extent extent{.side = side};
    for (const Primitive& primitive : primitives) {
        float size = 0;
        for (const float number : primitive.numbers)
            size = std::max(size, std::abs(number));
        for (const Vec3& point : primitive.points) {
            extent.min = glm::min(extent.min, point - size);
            extent.max = glm::max(extent.max, point + size);
        }
    }
    return extent;
}

// The field of what lies beneath a structure, made when the shape first asks about it: a bone or a vessel that neither
// lifts off nor drapes over it never does, and making the field, with every muscle in it draped over its bones, costs
// more than meshing many a shape.
class LazyField final : public SurfaceField {
public:
    LazyField(const SurfaceMaker& maker, const std::vector<std::vector<Primitive>>& structures,
              const std::vector<BodySide>& sides)
        : maker(maker), structures(structures), sides(sides) {}

    float Distance(Vec3 point) const override {
        std::call_once(made, [&] { field = maker.FieldOf(structures, sides); });
        return field->Distance(point);
    }

private:
    const SurfaceMaker& maker;
    const std::vector<std::vector<Primitive>>& structures;
    const std::vector<BodySide>& sides;
    mutable std::once_flag made;
    mutable std::unique_ptr<SurfaceField> field;
};

// Processor seconds of the calling thread.
double ThreadProcessorSeconds() {
    timespec time{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

// What making each structure's surface took the last time, in processor seconds, by its name: kept in the surfaces'
// folder under this name, which no digest takes.
constexpr std::string_view kSurfaceCostsKey = "surface-costs";
using SurfaceCosts = std::map<std::string, double, std::less<>>;

// Lines of "<seconds> <name>"; a line that does not read is passed over.
SurfaceCosts ReadSurfaceCosts(const std::optional<std::string>& bytes) {
    SurfaceCosts costs;
    if (!bytes)
        return costs;
    std::string_view rest = *bytes;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        const std::size_t space = line.find(' ');
        double seconds = 0;
        if (space == line.npos ||
            std::from_chars(line.data(), line.data() + space, seconds).ptr != line.data() + space || seconds < 0)
            continue;
        costs[std::string(line.substr(space + 1))] = seconds;
    }
    return costs;
}

std::string WriteSurfaceCosts(const SurfaceCosts& costs) {
    std::string bytes;
    for (const auto& [name, seconds] : costs)
        bytes += fmt::format("{:.3f} {}\n", seconds, name);
    return bytes;
}

// What a surface not made before may cost, in no particular unit: the faces of the box around its shape, more the
// more there is beneath it to lift off, as its field's cost grows with that.
double EstimatedCost(const std::vector<Primitive>& primitives, BodySide side, std::size_t beneath) {
    const Extent extent = ExtentOf(primitives, side);
    const glm::dvec3 size = glm::max(glm::dvec3(extent.max - extent.min), glm::dvec3(0));
    return (size.x * size.y + size.y * size.z + size.z * size.x) * static_cast<double>(beneath + 5);
}

struct LayerColorRow {
    LayerCode layer;
    std::uint32_t rgb;
};

// sRGB. Organs take the colour of their system, the second layer of their list.
constexpr LayerColorRow kLayerColors[] = {
    {LayerCode::Bone, 0xE9DFC7},       {LayerCode::Cartilage, 0xBFD8D2},    {LayerCode::Joint, 0xD8CB98},
    {LayerCode::DeepMuscle, 0x9E3F36}, {LayerCode::MiddleMuscle, 0xA9473C}, {LayerCode::SuperficialMuscle, 0xB4513F},
    {LayerCode::Muscle, 0xB4513F},     {LayerCode::Artery, 0xC62A2F},       {LayerCode::Vein, 0x2E5DAE},
    {LayerCode::Nerve, 0xE9C443},      {LayerCode::Brain, 0xE3B7AE},        {LayerCode::Heart, 0xAE3538},
    {LayerCode::Digestive, 0xC98A66},  {LayerCode::Respiratory, 0xE2A2A4},  {LayerCode::Urinary, 0xA65B48},
    {LayerCode::Genital, 0xC47E83},    {LayerCode::Endocrine, 0xCBA24E},    {LayerCode::Immune, 0x9B6EA3},
    {LayerCode::Eye, 0xEEEDE8},        {LayerCode::Ear, 0xD6AE8C},          {LayerCode::Oral, 0xD6797C},
    {LayerCode::Organ, 0xBF7F62},      {LayerCode::Skin, 0xE1B898},         {LayerCode::Lymph, 0x86AE5E},
    {LayerCode::Fascia, 0xD9D7C6},
};

constexpr std::uint32_t kOtherColor = 0xA3A3A3;

Vec3 ClosestOnTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c, Vec3& weights) {
    const Vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0)
        return weights = {1, 0, 0}, a;
    const Vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3)
        return weights = {0, 1, 0}, b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        const float v = d1 / (d1 - d3);
        return weights = {1 - v, v, 0}, a + ab * v;
    }
    const Vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6)
        return weights = {0, 0, 1}, c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        const float w = d2 / (d2 - d6);
        return weights = {1 - w, 0, w}, a + ac * w;
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
        const float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        return weights = {0, 1 - w, w}, b + (c - b) * w;
    }
    const float denominator = 1 / (va + vb + vc);
    const float v = vb * denominator, w = vc * denominator;
    return weights = {1 - v - w, v, w}, a + ab * v + ac * w;
}

Pin Snap(Vec3 place, const Mesh* mesh) {
    if (!mesh)
        return {place, -kForward};
    const std::vector<Vertex>& vertices = mesh->Vertices();
    const std::vector<std::uint32_t>& indices = mesh->Levels().front().indices;
    Pin best{place, -kForward};
    float nearest = std::numeric_limits<float>::infinity();
    for (std::size_t corner = 0; corner + 2 < indices.size(); corner += 3) {
        const Vertex& a = vertices[indices[corner]];
        const Vertex& b = vertices[indices[corner + 1]];
        const Vertex& c = vertices[indices[corner + 2]];
        Vec3 weights;
        const Vec3 point = ClosestOnTriangle(place, a.position, b.position, c.position, weights);
        const float distance = glm::length(point - place);
        if (distance < nearest) {
            nearest = distance;
            const Vec3 normal = a.Normal() * weights.x + b.Normal() * weights.y + c.Normal() * weights.z;
            best = {point, glm::length(normal) > 0 ? glm::normalize(normal) : -kForward};
        }
    }
    return best;
}

} // namespace

Pin SnapToSurface(Vec3 place, const Mesh* mesh) {
    return Snap(place, mesh);
}

BodyShapes ReadShapes(const Body& body, SurfaceMaker& maker, Faults& faults) {
    for (const TablePoint& point : body.points) {
        try {
            maker.DefinePoint(point.name, point.place);
        } catch (const ShapeError& error) {
            faults.Add(point.where, error.what());
        }
    }
    BodyShapes shapes;
    for (const Structure& structure : body.structures) {
        // Both sides read the same lines; one fault for each.
        const bool report = structure.ReportsShape();
        std::vector<Primitive>& primitives = shapes.primitives.emplace_back();
        for (const TableField& line : structure.shapes) {
            try {
                primitives.push_back(maker.ParseShape(line.value));
            } catch (const ShapeError& error) {
                if (report)
                    faults.Add(line.place, error.what());
            }
        }
        std::vector<Vec3>& places = shapes.landmarkPlaces.emplace_back();
        for (const Landmark& landmark : structure.landmarks) {
            try {
                places.push_back(maker.PlaceInWorld(landmark.place, structure.side));
            } catch (const ShapeError& error) {
                places.push_back({});
                if (report)
                    faults.Add(landmark.where, error.what());
            }
        }
    }
    return shapes;
}

std::vector<SurfaceJob> PlanSurfaces(const Body& body, const BodyShapes& shapes) {
    const std::size_t count = body.structures.size();
    std::vector<Extent> extents;
    for (std::size_t index = 0; index < count; ++index)
        extents.push_back(ExtentOf(shapes.primitives[index], body.structures[index].side));
    // A tube that lies on what is beneath it, a superficial vein or a cutaneous nerve, is built after every muscle.
    const auto stageOf = [&](std::size_t index) {
        const bool liesOn = std::ranges::any_of(shapes.primitives[index], [](const Primitive& primitive) {
            return primitive.kind == Primitive::Kind::Tube && primitive.options.contains("lift");
        });
        return liesOn ? 4 : StageOf(body.structures[index].PrimaryLayer());
    };
    std::vector<SurfaceJob> jobs;
    // What lies beneath: the skeleton, then each depth of muscle and the lungs.
    std::vector<std::size_t> beneath;
    for (int stage = 0; stage <= 4; ++stage) {
        std::vector<std::size_t> members;
        for (std::size_t index = 0; index < count; ++index)
            if (stageOf(index) == stage && !shapes.primitives[index].empty())
                members.push_back(index);
        // The largest first: the order in which what lies beneath is listed.
        std::ranges::stable_sort(members, std::greater<>(), [&](std::size_t index) {
            const Vec3 size = glm::max(extents[index].max - extents[index].min, Vec3(0));
            return size.x * size.y * size.z;
        });
        for (const std::size_t index : members) {
            SurfaceJob& job = jobs.emplace_back(SurfaceJob{index, {}});
            // A muscle lifts off only what lies near it, which keeps the field small.
            if (stage > 0)
                std::ranges::copy_if(beneath, std::back_inserter(job.beneath), [&](std::size_t other) {
                    return extents[index].Near(extents[other], kBeneathReach);
                });
        }
        // The lungs too, which fill the chest under its wall up to the root of the neck; the bowel gives way to the
        // belly wall instead, and is not lifted over.
        for (const std::size_t index : members)
            if (const Structure& structure = body.structures[index];
                IsSkeleton(structure.PrimaryLayer()) || IsMuscleLayer(structure.PrimaryLayer()) ||
                (structure.PrimaryLayer() == LayerCode::Organ &&
                 std::ranges::find(structure.layers, LayerCode::Respiratory) != structure.layers.end()))
                beneath.push_back(index);
    }
    return jobs;
}

StructureMeshes BuildMeshes(const Body& body, const BodyShapes& shapes, const SurfaceMaker& maker,
                            const SurfaceCaches& caches, unsigned threads, const ProgressLine& progress, Faults& faults,
                            const StructureMeshes& given) {
    const std::size_t count = body.structures.size();
    StructureMeshes meshes = given.empty() ? StructureMeshes(count) : given;
    const auto isGiven = [&](std::size_t index) { return !given.empty() && given[index]; };
    std::vector<SurfaceJob> jobs = PlanSurfaces(body, shapes);
    std::erase_if(jobs, [&](const SurfaceJob& job) { return isGiven(job.structure); });
    const std::size_t total = jobs.size();

    // The costliest first, so that none is left to run alone at the end: by what each took the last time, and for a
    // structure not met before by an estimate from its shape.
    const SurfaceCosts lastCosts = ReadSurfaceCosts(caches.made.FindBytes(std::string(kSurfaceCostsKey)));
    std::vector<double> estimates;
    for (const SurfaceJob& job : jobs)
        estimates.push_back(
            EstimatedCost(shapes.primitives[job.structure], body.structures[job.structure].side, job.beneath.size()));
    double knownSeconds = 0, knownEstimates = 0;
    for (std::size_t job = 0; job < jobs.size(); ++job)
        if (const auto cost = lastCosts.find(body.structures[jobs[job].structure].name); cost != lastCosts.end())
            knownSeconds += cost->second, knownEstimates += estimates[job];
    const double secondsPerEstimate = knownEstimates > 0 ? knownSeconds / knownEstimates : 1;
    std::vector<double> expected;
    for (std::size_t job = 0; job < jobs.size(); ++job) {
        const auto cost = lastCosts.find(body.structures[jobs[job].structure].name);
        expected.push_back(cost != lastCosts.end() ? cost->second : estimates[job] * secondsPerEstimate);
    }
    std::vector<std::size_t> order(jobs.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::stable_sort(order, std::greater<>(), [&](std::size_t job) { return expected[job]; });

    std::mutex mutex;
    std::size_t built = 0, shown = 0;
    const auto report = [&] {
        // Under the lock.
        ++built;
        if (progress && (built * 10 / total > shown || built == total)) {
            shown = built * 10 / total;
            progress(fmt::format("surfaces {}/{}", built, total));
        }
    };

    std::set<std::string> keys{std::string(kSurfaceCostsKey)};
    std::set<std::string> finishedKeys;
    std::size_t kept = 0;
    // Processor seconds, wall seconds and structure, so that the slowest shapes can be named; only what was made
    // counts, and what was kept keeps its cost from the last time.
    std::vector<std::tuple<double, double, std::size_t>> slowest;
    SurfaceCosts costs;
    ForEachIndex(order.size(), threads, [&](std::size_t position) {
        const SurfaceJob& job = jobs[order[position]];
        const std::size_t index = job.structure;
        const Structure& structure = body.structures[index];
        std::vector<std::vector<Primitive>> near;
        std::vector<BodySide> nearSides;
        for (const std::size_t other : job.beneath) {
            near.push_back(shapes.primitives[other]);
            nearSides.push_back(body.structures[other].side);
        }
        const auto start = std::chrono::steady_clock::now();
        const double processorAtStart = ThreadProcessorSeconds();
        const std::string key = caches.made.KeyOf(shapes.primitives[index], structure.side, near, nearSides);
        // What mending leaves is kept beside the surface as it was made; when a change to the mending or the levels
        // leaves it behind, it is finished again from the surface.
        const std::string finishedKey = caches.finished.KeyOf(key);
        std::optional<FinishedSurface> finished;
        if (const std::optional<std::string> bytes = caches.finished.FindBytes(finishedKey))
            finished = DecodeFinished(*bytes);
        std::optional<SurfaceMesh> surface;
        if (!finished)
            surface = caches.made.Find(key);
        const bool found = finished || surface;
        if (!found) {
            const std::optional<LazyField> field =
                near.empty() ? std::nullopt : std::optional<LazyField>(std::in_place, maker, near, nearSides);
            surface = maker.BuildSurface(shapes.primitives[index], structure.side, field ? &*field : nullptr);
            caches.made.Store(key, *surface);
        }
        if (!finished) {
            // The mesher's surfaces are closed but where a shape reaches out of its grid, and a blend or a cut may
            // leave crumbs.
            finished = FinishSurface(std::move(*surface));
            caches.finished.StoreBytes(finishedKey, EncodeFinished(*finished));
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        const double processor = ThreadProcessorSeconds() - processorAtStart;
        const std::lock_guard lock(mutex);
        keys.insert(key);
        finishedKeys.insert(finishedKey);
        kept += found;
        if (found) {
            if (const auto cost = lastCosts.find(structure.name); cost != lastCosts.end())
                costs.insert(*cost);
        } else {
            slowest.emplace_back(processor, took.count(), index);
            costs[structure.name] = processor;
        }
        if (!finished->mesh && structure.ReportsShape())
            faults.Add(structure.place, fmt::format("the shape of '{}' makes no surface", structure.latin));
        else if (structure.ReportsShape())
            // A hole shows what lies within; a loose piece between the shares may be a small part of the shape.
            for (const SurfaceDefect& defect : finished->defects.list) {
                if (defect.kind == SurfaceDefect::Kind::Fragment && MadeOfSeveralParts(structure.latin))
                    continue;
                faults.Add(structure.place, fmt::format("the surface of '{}' has {}", structure.latin, defect.Text()),
                           defect.kind == SurfaceDefect::Kind::Hole ? FaultKind::Refuses : FaultKind::Named);
            }
        meshes[index] = std::move(finished->mesh);
        report();
    });
    caches.made.StoreBytes(std::string(kSurfaceCostsKey), WriteSurfaceCosts(costs));
    if (given.empty()) {
        caches.made.KeepOnly(keys);
        caches.finished.KeepOnly(finishedKeys);
    }
    if (progress && kept > 0)
        progress(fmt::format("{} surfaces were kept from the last build", kept));
    std::ranges::sort(slowest, std::greater<>());
    for (const auto& [processor, seconds, index] : std::span(slowest).first(std::min<std::size_t>(slowest.size(), 3)))
        if (progress)
            progress(fmt::format("slow to mesh: {} ({:.1f} s, {:.1f} s of processor time)", body.structures[index].name,
                                 seconds, processor));
    return meshes;
}

std::vector<std::vector<Pin>> SnapLandmarks(const Body& body, const BodyShapes& shapes, const StructureMeshes& meshes) {
    std::vector<std::vector<Pin>> pins(body.structures.size());
    ForEachIndex(body.structures.size(), 0, [&](std::size_t index) {
        for (const Vec3& place : shapes.landmarkPlaces[index])
            pins[index].push_back(Snap(place, meshes[index].get()));
    });
    return pins;
}

Color LayerColor(std::span<const LayerCode> layers) {
    if (layers.empty())
        return Color::FromHex(kOtherColor);
    LayerCode layer = layers.front();
    if (layer == LayerCode::Organ && layers.size() > 1)
        layer = layers[1];
    const auto row = std::ranges::find(kLayerColors, layer, &LayerColorRow::layer);
    return Color::FromHex(row != std::end(kLayerColors) ? row->rgb : kOtherColor);
}

std::vector<std::string> PackageLabelsOf(const Structure& structure) {
    std::vector<std::string> labels{structure.name};
    const auto add = [&](std::string label) {
        if (std::ranges::find(labels, label) == labels.end())
            labels.push_back(std::move(label));
    };
    std::vector<LayerCode> layers = structure.layers;
    // The heart loads with the arteries.
    if (std::ranges::find(layers, LayerCode::Heart) != layers.end() &&
        std::ranges::find(layers, LayerCode::Artery) == layers.end())
        layers.push_back(LayerCode::Artery);
    for (const LayerCode layer : layers) {
        for (const ModelKind kind : structure.kinds) {
            add(PackageLabel(layer, kind));
            if (IsSidedKind(kind) && structure.SideOfBody())
                add(PackageLabel(layer, kind, structure.SideOfBody()));
        }
    }
    // A detail model of a paired region shows the right one.
    if (structure.detail && structure.side != BodySide::Left)
        add(fmt::format("{}{}", *structure.detail, kDetailSuffix));
    return labels;
}

void AddModelPackages(const Body& body, const StructureMeshes& meshes, PackageWriter& writer) {
    std::map<std::string, std::vector<PackageWriter::Part>> packages;
    for (std::size_t index = 0; index < body.structures.size(); ++index) {
        const Structure& structure = body.structures[index];
        if (!meshes[index])
            continue;
        const ModelKind kind = structure.kinds.front();
        const std::optional<Side> side = IsSidedKind(kind) ? structure.SideOfBody() : std::nullopt;
        packages[PackageLabel(structure.PrimaryLayer(), kind, side) + ".glb"].push_back(
            {{structure.name, meshes[index], LayerColor(structure.layers)}, PackageLabelsOf(structure)});
    }
    for (const auto& [file, parts] : packages)
        writer.AddModel(file, parts);
}

} // namespace soma::content
