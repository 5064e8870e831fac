/*
 * Orders parts by a random walk over a shrinking pool: a lambda moves one part at a time from the
 * pool to the order, so the loop ends when the pool is empty. The position function is a
 * parameter, which leaves the walk independent of how a position is measured. Fewer than two live
 * parts return before any random draw.
 */
#include "study/quiz/quiz_target_sequence.h"

#include "study/quiz/quiz_choices.h"
#include "viewer/framing/framing_service.h"

namespace soma {

Vec3 StructurePosition(SceneObject* part) {
    if (!part)
        return Vec3(0);
    const std::optional<Bounds> bounds = FramingService::RendererBounds(*part);
    return bounds ? bounds->Center() : part->Position();
}

std::vector<SceneObject*> QuizTargetSequence(std::span<SceneObject* const> parts,
                                             const std::function<Vec3(SceneObject*)>& positionOf, int nearestCount,
                                             Random& random) {
    std::vector<SceneObject*> pool = LiveDistinct(parts);
    if (pool.size() < 2)
        return pool;
    std::vector<SceneObject*> order;
    const auto take = [&](std::size_t at) {
        order.push_back(pool[at]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
    };
    take(static_cast<std::size_t>(random.Range(0, static_cast<int>(pool.size()))));
    const std::size_t nearest = static_cast<std::size_t>(std::max(1, nearestCount));
    while (!pool.empty()) {
        const Vec3 last = positionOf(order.back());
        std::vector<std::pair<float, std::size_t>> distances;
        for (std::size_t at = 0; at < pool.size(); ++at) {
            const Vec3 offset = positionOf(pool[at]) - last;
            distances.emplace_back(glm::dot(offset, offset), at);
        }
        // Squared distances rank as distances do, so no root is taken. The stable sort keeps
        // equally near parts in pool order.
        std::ranges::stable_sort(distances, std::less(), &std::pair<float, std::size_t>::first);
        // With three nearest and two parts left, the draw is between two.
        const int choices = static_cast<int>(std::min(nearest, pool.size()));
        take(distances[static_cast<std::size_t>(random.Range(0, choices))].second);
    }
    return order;
}

} // namespace soma
