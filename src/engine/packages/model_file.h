// Models as standard binary glTF. Each part is a node of the scene with one mesh of one primitive, in body space; its
// coarser levels are further index accessors, listed in the mesh's extras, which other viewers pass over. Indices take
// 16 bits where a mesh has few enough vertices, else 32. glTF is right-handed, so Z is mirrored on the way in and out.
#pragma once

#include "engine/core/color.h"
#include "engine/render/mesh.h"

#include <span>

namespace soma {

struct ModelPart {
    std::string name;
    std::shared_ptr<const Mesh> mesh;
    Color color = kWhite;
};

// The same parts give the same bytes. The copyright, when there is one, is the credit that the file's asset carries.
std::string WriteModel(std::span<const ModelPart> parts, std::string_view copyright = {});

// Throws for a file that is damaged or not of this form, whatever its indices and offsets say.
std::vector<ModelPart> ReadModel(std::string_view bytes);

} // namespace soma
