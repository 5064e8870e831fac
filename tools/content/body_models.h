// The surfaces of the body's structures, their landmarks' pins, and the packages that hold them.
#pragma once

#include "engine/packages/catalogue.h"
#include "tools/content/body.h"
#include "tools/content/mesh_cache.h"
#include "tools/content/surface_maker.h"

namespace soma::content {

// Progress lines for the person who waits.
using ProgressLine = std::function<void(std::string_view line)>;

// The shapes and landmark places of every structure, read once all points are known.
struct BodyShapes {
    // By structure.
    std::vector<std::vector<Primitive>> primitives;
    // By structure and landmark; world space.
    std::vector<std::vector<Vec3>> landmarkPlaces;
};

// Adds a fault for a point, shape line or landmark place that does not read.
BodyShapes ReadShapes(const Body& body, SurfaceMaker& maker, Faults& faults);

// A structure's surface with its levels of detail, in world space; null for one that has only scanned meshes.
using StructureMeshes = std::vector<std::shared_ptr<const Mesh>>;

// One structure's surface to make, with the structures beneath it that it lifts off.
struct SurfaceJob {
    std::size_t structure = 0;
    // In the order that its field and its key take them.
    std::vector<std::size_t> beneath;
};

// Every structure with a shape: the skeleton first, then each depth of muscle over what lies beneath it, and the tubes
// that lie on the muscles last. A surface depends on the shapes beneath it and not on their meshes, so the jobs can run
// in any order.
std::vector<SurfaceJob> PlanSurfaces(const Body& body, const BodyShapes& shapes);

// Where surfaces are kept between builds: as the mesher made them, and finished (mended, with their levels), each by
// the digest of its own sources.
struct SurfaceCaches {
    const MeshCache& made;
    const MeshCache& finished;
};

// Every surface of the plan, the costliest first by what each took the last time; what the caches keep is not made or
// finished again, and what they kept but this build did not use is dropped. Adds a fault for a shape that makes no
// surface. A structure that `given` has a mesh for (the scan's) takes that one, though its shape still lies beneath
// the muscles built after it, and the caches then keep all they hold, for the build without them.
StructureMeshes BuildMeshes(const Body& body, const BodyShapes& shapes, const SurfaceMaker& maker,
                            const SurfaceCaches& caches, unsigned threads, const ProgressLine& progress, Faults& faults,
                            const StructureMeshes& given = {});

// A landmark on its host's surface, and the way out of it.
struct Pin {
    Vec3 position;
    Vec3 outward;
};

// The point of the surface nearest to the place, with the way out there; the place itself, facing the front, without a
// surface.
Pin SnapToSurface(Vec3 place, const Mesh* mesh);

// By structure and landmark.
std::vector<std::vector<Pin>> SnapLandmarks(const Body& body, const BodyShapes& shapes, const StructureMeshes& meshes);

// The colour of a structure's layers in the atlas.
Color LayerColor(std::span<const LayerCode> layers);

// The package labels under which a structure loads, its own name first.
std::vector<std::string> PackageLabelsOf(const Structure& structure);

// The models, a package for each primary layer, kind and side.
void AddModelPackages(const Body& body, const StructureMeshes& meshes, PackageWriter& writer);

} // namespace soma::content
