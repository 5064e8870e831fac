// The cross-sections of the body that the browser shows: transverse cuts from the head to the feet, in six regions,
// each a full picture and a preview in the packages, with the set file that lists them in each content language.
#pragma once

#include "engine/io/image.h"
#include "engine/packages/catalogue.h"
#include "tools/content/body_models.h"

namespace soma::content {

// A region of the body and how it is cut: from `top` down to `bottom`, in millimetres above the soles, a cut every
// `step` millimetres.
struct SectionRegion {
    std::string_view key;
    float top = 0;
    float bottom = 0;
    float step = 0;
};

// Head to foot. The thorax is cut most finely, since most of what a student looks for there changes within a few
// millimetres.
inline constexpr SectionRegion kSectionRegions[]{
    {"head_neck", 1712, 1430, 6}, {"thorax", 1430, 1160, 3}, {"abdomen", 1160, 1000, 5},
    {"pelvis", 1000, 830, 5},     {"thigh", 830, 450, 6},    {"leg_foot", 450, 6, 6},
};

inline constexpr int kSectionWidth = 1024;
inline constexpr int kSectionHeight = 608;
inline constexpr int kPreviewWidth = 256;
inline constexpr int kPreviewHeight = 152;

// What lies in one cut, in the plane: each structure's outline as segments, x to the body's left and y to its back,
// in metres, so that the picture is seen from the feet with the front at the top.
struct SectionOutline {
    std::size_t structure = 0;
    std::vector<std::array<Vec2, 2>> segments;
};

// The outlines of every structure whose surface the plane at `height` metres cuts.
std::vector<SectionOutline> CutBody(const StructureMeshes& meshes, float height);

// How a cut is framed: the point of the plane at the picture's centre and the millimetres to a pixel.
struct SectionFrame {
    Vec2 centre{};
    float mmPerPixel = 1;
};

struct SectionPicture {
    Image full;
    Image preview;
    // By outline: the share of the picture that it paints, before others paint over it.
    std::vector<float> areas;
};

// Fills each closed outline by the even-odd rule, in the atlas colours, and paints in the order of the layers, so that
// bones, vessels and nerves stay on top of the muscles and organs around them; then the outlines, the scale bar and
// the sides.
SectionPicture DrawSection(const Body& body, std::span<const SectionOutline> outlines, const SectionFrame& frame);

// Cuts the body, draws each cut (in parallel, kept in the cache by a digest of what it shows) and adds the packages
// and the set file. Cuts that meet nothing are left out.
void AddSectionPackages(const Body& body, const StructureMeshes& meshes, PackageWriter& writer, const MeshCache& cache,
                        unsigned threads, const ProgressLine& progress);

} // namespace soma::content
