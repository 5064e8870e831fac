/*
 * Builds a closed sphere from rings of vertices laid out pole to pole along kUp, then joins
 * neighbouring rings with triangles. The index arithmetic relies on the order in which the
 * vertices were added.
 */
#pragma once

#include "engine/render/mesh.h"

namespace soma {

// A sphere of about 4 × rings² triangles, with levels of detail.
inline std::shared_ptr<const Mesh> Ball(Vec3 center, float radius, std::uint32_t rings = 24) {
    const std::uint32_t around = 2 * rings;
    std::vector<Vertex> vertices;
    const auto add = [&](Vec3 direction) { vertices.emplace_back(center + direction * radius).SetNormal(direction); };
    add(kUp);
    for (std::uint32_t ring = 1; ring < rings; ++ring)
        for (std::uint32_t step = 0; step < around; ++step)
            add(FromEuler({180.0f * ring / rings, 360.0f * step / around, 0}) * kUp);
    add(-kUp);

    // Each pole is one vertex whatever the step, and the modulo closes the seam: with 24 rings of
    // 48 steps, at(1, 48) is 1 again and at(2, 0) is 49.
    const auto at = [&](std::uint32_t ring, std::uint32_t step) -> std::uint32_t {
        return ring == 0 ? 0 : ring == rings ? vertices.size() - 1 : 1 + (ring - 1) * around + step % around;
    };
    std::vector<std::uint32_t> indices;
    for (std::uint32_t ring = 0; ring < rings; ++ring) {
        for (std::uint32_t step = 0; step < around; ++step) {
            // Beside a pole a cell has one triangle; its other would have two corners on the pole.
            if (ring + 1 < rings)
                indices.insert(indices.end(), {at(ring, step), at(ring + 1, step), at(ring + 1, step + 1)});
            if (ring > 0)
                indices.insert(indices.end(), {at(ring, step), at(ring + 1, step + 1), at(ring, step + 1)});
        }
    }
    return Mesh::WithLevels(std::move(vertices), std::move(indices));
}

} // namespace soma
