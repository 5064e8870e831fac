#pragma once

#include "engine/core/geometry.h"

#include <cstdint>
#include <map>

namespace soma {

class Camera;
class Renderer;

// What a scene has to draw: its enabled cameras and renderers, by InstanceId.
struct RenderWorld {
    std::map<std::uint64_t, Camera*> cameras;
    std::map<std::uint64_t, Renderer*> renderers;
    glm::ivec2 screenSize{1};
    // Rises whenever one of them changes.
    std::uint64_t revision = 0;
};

} // namespace soma
