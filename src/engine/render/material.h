#pragma once

#include "engine/core/color.h"
#include "engine/core/object.h"
#include "engine/io/image.h"

#include <atomic>

namespace soma {

// A picture for sprites. To show other pixels, make another.
struct Texture final : Object {
    explicit Texture(Image image) : image(std::move(image)) {}

    const Image image;
};

enum class Shading { Lit, Flat };
enum class Blending { Opaque, Transparent };

// How a surface looks. Renderers share it; copy it to change it for one of them.
class Material final : public Object {
public:
    Material(std::string name, Color color, Blending blending = Blending::Opaque, Shading shading = Shading::Lit)
        : name(std::move(name)), blending(blending), shading(shading), color(color) {}

    Color GetColor() const { return color; }
    void SetColor(Color value) {
        if (std::exchange(color, value) != value)
            ++revision, ++changesOfAll;
    }
    // Rises with every change.
    std::uint64_t Revision() const { return revision; }
    // Rises with every change of any material, so that a check for changes need not go through them all.
    static std::uint64_t ChangesOfAll() { return changesOfAll; }

    const std::string name;
    const Blending blending;
    const Shading shading;

private:
    Color color;
    std::uint64_t revision = 0;
    // One for every material, whichever thread colours it.
    inline static std::atomic<std::uint64_t> changesOfAll = 0;
};

using Materials = std::vector<std::shared_ptr<Material>>;

} // namespace soma
