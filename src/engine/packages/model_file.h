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

class ModelReader;

// The same in two steps, so that several threads can share the parts of one large file: its table is read and checked
// at once, each part when asked for, by any thread and by several at the same time. It reads from the bytes, which
// must outlive it. Each step throws as ReadModel does.
class ModelFile {
public:
    explicit ModelFile(std::string_view bytes);
    ~ModelFile();

    std::size_t PartCount() const;
    // In the file's order.
    ModelPart ReadPart(std::size_t index) const;

private:
    std::unique_ptr<const ModelReader> reader;
};

} // namespace soma
