/*
 * Estimates how much of each vessel and nerve lies within a muscle by testing its vertices against
 * the muscle's closed surface. The ray structures of the muscles are all built first, in parallel;
 * the paths are then measured in parallel against them. The findings meet in one list under a lock
 * and are sorted, so that the result does not depend on which thread ends first.
 */
#include "tools/pictures/buried_paths.h"

#include "engine/physics/colliders.h"
#include "tools/content/parallel.h"

#include <fmt/format.h>

#include <mutex>
#include <set>

namespace soma::pictures {

namespace {

bool IsPath(LayerCode layer) {
    return layer == LayerCode::Artery || layer == LayerCode::Vein || layer == LayerCode::Nerve;
}

bool IsMuscle(LayerCode layer) {
    return layer == LayerCode::DeepMuscle || layer == LayerCode::MiddleMuscle ||
           layer == LayerCode::SuperficialMuscle || layer == LayerCode::Muscle;
}

// A ray that crosses a closed surface an odd number of times started inside it. The direction leans off the axes, so
// that it seldom runs along an edge.
bool Inside(const Occluders& surface, Vec3 point) {
    const Vec3 direction = glm::normalize(Vec3(0.31f, 0.89f, 0.33f));
    constexpr float kReach = 2, kStep = 1e-5f;
    int crossings = 0;
    float travelled = 0;
    // The search restarts from the last crossing, so each hit is a distance from there and not
    // from the point itself.
    while (const std::optional<float> hit = surface.Nearest(point + direction * travelled, direction, kReach)) {
        ++crossings;
        // The small step carries the start past the surface just hit, which might otherwise be
        // found again.
        travelled += *hit + kStep;
        // Bounds the work where a surface keeps giving hits.
        if (crossings > 64)
            break;
    }
    return crossings % 2 == 1;
}

} // namespace

std::vector<BuriedPath> MeasureBuriedPaths(std::span<const BodyPart> body) {
    std::vector<std::size_t> muscles, paths;
    for (std::size_t index = 0; index < body.size(); ++index)
        (IsMuscle(body[index].layer) ? muscles : paths).push_back(index);
    // The split above put everything that is not a muscle among the paths; bones, organs and the
    // rest leave here.
    std::erase_if(paths, [&](std::size_t index) { return !IsPath(body[index].layer); });
    // The finest level of each muscle, so that a path just beneath it is not taken for one inside.
    std::vector<std::unique_ptr<Occluders>> surfaces(body.size());
    content::ForEachIndex(muscles.size(), 0, [&](std::size_t member) {
        // The slots are numbered like the body and each thread fills its own, so no lock is
        // needed. Slots of other parts stay null and are not used below.
        surfaces[muscles[member]] =
            std::make_unique<Occluders>(std::vector<std::shared_ptr<const Mesh>>{body[muscles[member]].mesh}, 0.0f);
    });
    std::vector<BuriedPath> buried;
    std::mutex mutex;
    content::ForEachIndex(paths.size(), 0, [&](std::size_t member) {
        const BodyPart& path = body[paths[member]];
        const std::vector<Vertex>& vertices = path.mesh->Vertices();
        for (const std::size_t muscle : muscles) {
            // Boxes that do not meet rule the pair out before any vertex is looked at.
            if (!path.mesh->LocalBounds().Intersects(body[muscle].mesh->LocalBounds()))
                continue;
            std::size_t inside = 0;
            // The box test comes first because it is far cheaper than the rays, and a vertex
            // outside the box cannot be inside the muscle.
            for (const Vertex& vertex : vertices)
                inside += body[muscle].mesh->LocalBounds().Contains(vertex.position) &&
                          Inside(*surfaces[muscle], vertex.position);
            const float share = static_cast<float>(inside) / static_cast<float>(vertices.size());
            // A path gets an entry for each muscle that passes the limit: with 200 vertices, 4
            // inside are exactly 2 % and 5 are the first to count.
            if (share > kBuriedShare) {
                const std::lock_guard lock(mutex);
                buried.push_back({path.name, body[muscle].name, share});
            }
        }
    });
    std::ranges::sort(buried, [](const BuriedPath& a, const BuriedPath& b) {
        // The share is compared the other way round, b before a, for the largest first; equal
        // shares go by the names.
        return std::tie(b.share, a.path, a.muscle) < std::tie(a.share, b.path, b.muscle);
    });
    return buried;
}

std::string BuriedPathTable(std::span<const BuriedPath> paths) {
    std::string table;
    std::set<std::string> named;
    for (const BuriedPath& path : paths) {
        // A share of 0.125 is printed as 12.5 %.
        table += fmt::format("{:5.1f} %  {}  in  {}\n", path.share * 100, path.path, path.muscle);
        // A nerve inside two muscles has two lines in the table but counts once in the total.
        named.insert(path.path);
    }
    table += fmt::format("{} vessels and nerves run inside a muscle with more than {:.0f} % of their surface\n",
                         named.size(), kBuriedShare * 100);
    return table;
}

} // namespace soma::pictures
