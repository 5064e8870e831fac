/*
 * Draws a fixed table of pictures from the body's meshes and writes each as a PNG file. For each
 * picture it goes through all structures, picks those of the wanted layers, adds pale bones behind
 * them where asked, and grows a frame around the picked ones in the wanted regions. One studio
 * renders them all, so they share one size.
 */
#include "tools/content/news_pictures.h"

#include "engine/io/files.h"
#include "tools/content/pictures/pictures.h"

#include <fmt/format.h>

#include <algorithm>

namespace soma::content {

namespace fs = std::filesystem;

namespace {

using enum LayerCode;

// The lists do not own their elements, which live as long as the table below; an entry filled from
// a passing list would be left pointing at nothing.
struct NewsPicture {
    std::string_view file;
    std::initializer_list<LayerCode> layers;
    // The regions whose structures the picture frames; the whole body when there are none.
    std::initializer_list<ModelKind> regions;
    Viewpoint viewpoint;
    // Vessels and nerves read better against the skeleton, drawn pale.
    bool onSkeleton = false;
};

constexpr NewsPicture kPictures[]{
    {"slide_body", {Bone, Cartilage, SuperficialMuscle}, {}, Viewpoint::FrontRight},
    {"slide_muscles",
     {SuperficialMuscle, MiddleMuscle, DeepMuscle},
     {ModelKind::Trunk, ModelKind::Arm},
     Viewpoint::Front},
    {"slide_vessels", {Artery, Vein, Heart}, {ModelKind::Trunk}, Viewpoint::Front, true},
    {"story_skeleton", {Bone, Cartilage}, {}, Viewpoint::Front},
    // The neck and head with the trunk, so that the frame does not cut the muscles off at the neck.
    {"story_muscles",
     {SuperficialMuscle, MiddleMuscle},
     {ModelKind::Head, ModelKind::Neck, ModelKind::Trunk},
     Viewpoint::FrontRight},
    {"story_vessels", {Artery, Heart}, {ModelKind::Trunk}, Viewpoint::Front, true},
    {"story_nerves", {Nerve, Brain}, {}, Viewpoint::Front, true},
    {"story_organs", {Organ, Heart, Respiratory, Digestive}, {ModelKind::Trunk}, Viewpoint::Front},
};

constexpr glm::ivec2 kSize{360, 300};
constexpr Color kPaleBone = Color::FromHex(0xC9CED6);

// One common layer is enough, so a structure of several layers can appear in several pictures.
bool HasLayer(const Structure& structure, std::span<const LayerCode> layers) {
    return std::ranges::any_of(structure.layers,
                               [&](LayerCode layer) { return std::ranges::find(layers, layer) != layers.end(); });
}

bool InRegions(const Structure& structure, std::span<const ModelKind> regions) {
    return regions.empty() || std::ranges::any_of(structure.kinds, [&](ModelKind kind) {
               return std::ranges::find(regions, kind) != regions.end();
           });
}

} // namespace

// The meshes go by the same index as body.structures, so there must be one place for each
// structure, null where it has no mesh.
void WriteNewsPictures(const Body& body, const StructureMeshes& meshes, const fs::path& folder) {
    // Made before the folder, so that a failure here leaves nothing on disk.
    PictureStudio studio(kSize);
    fs::create_directories(folder);
    for (const NewsPicture& picture : kPictures) {
        std::vector<PicturePart> parts;
        std::optional<Bounds> framed;
        for (std::size_t index = 0; index < body.structures.size(); ++index) {
            const Structure& structure = body.structures[index];
            if (!meshes[index])
                continue;
            const bool shown = HasLayer(structure, picture.layers);
            // Only bones by their primary layer fill the background, and one that the picture
            // already shows is not drawn a second time in the pale color.
            const bool behind = !shown && picture.onSkeleton && structure.PrimaryLayer() == Bone;
            if (!shown && !behind)
                continue;
            // The regions set the frame and not the choice of parts: in story_vessels the arteries
            // outside the trunk are drawn too, but do not widen the view. The pale skeleton does
            // not widen it either.
            if (shown && InRegions(structure, picture.regions))
                Encapsulate(framed, meshes[index]->LocalBounds());
            parts.push_back({meshes[index], shown ? LayerColor(structure.layers) : kPaleBone});
        }
        // With no shown structure in the regions there is nothing to aim at, so the picture is
        // skipped, and a file of that name from before stays.
        if (!framed)
            continue;
        files::Replace(folder / fmt::format("{}.png", picture.file),
                       EncodePng(RenderMatted(studio, parts, {.viewpoint = picture.viewpoint, .bounds = framed})));
    }
}

} // namespace soma::content
