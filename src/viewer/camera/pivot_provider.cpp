#include "viewer/camera/pivot_provider.h"

namespace soma {

SceneObject& PivotProvider::GetPivot() {
    if (SceneObject* chosen = pivotOverride.Get())
        return *chosen;
    // Only the first available source is asked, even when it has nothing to give.
    const auto available =
        std::ranges::find_if(sources, [](const IPivotSource* source) { return source->IsAvailable(); });
    if (available != sources.end()) {
        if (SceneObject* pivot = (*available)->GetPivot()) {
            current = pivot;
            return *pivot;
        }
    }
    if (!fallback)
        fallback = scene.Create(std::string(kFallbackName));
    current = fallback;
    return *fallback;
}

} // namespace soma
