/*
 * Draws the small pictures of the home screen from the body's meshes and writes them as PNG files.
 * Two tables say what a picture shows: one row for each card, one for each region option.
 * WriteHomePictures goes through both, and for a row it gathers the meshes to draw with their
 * colours, works out the box to frame, and has the studio of that picture size render them. The
 * meshes are looked up by the index of the structure, so both arguments must come from the same
 * body. A row that finds nothing to frame writes no file.
 */
#include "tools/content/home_pictures.h"

#include "engine/io/files.h"
#include "tools/content/pictures/pictures.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace soma::content {

namespace fs = std::filesystem;

namespace {

using enum LayerCode;

struct CardPicture {
    // The card's interest key, which names the file.
    std::string_view system;
    // An initializer_list does not own its elements. These stay valid because the table stands at
    // namespace scope and lasts for the whole run.
    std::initializer_list<LayerCode> layers;
    // The regions whose structures the picture frames.
    std::initializer_list<ModelKind> regions;
    Viewpoint viewpoint;
    // Thin structures read better against the skeleton behind them, drawn pale.
    bool onSkeleton = false;
    // Latin names, or their beginnings, of the right-side or midline structures that the picture frames closely; the
    // regions frame it when the body has none of them.
    std::initializer_list<std::string_view> framedBy = {};
};

// In the order of the home screen's cards.
constexpr CardPicture kCards[]{
    {"bones", {Bone, Cartilage}, {ModelKind::Head, ModelKind::Neck}, Viewpoint::FrontRight},
    {"joints",
     {Joint},
     {ModelKind::Leg},
     Viewpoint::FrontRight,
     true,
     {"Ligamentum cruciatum", "Ligamentum collaterale tibiale", "Ligamentum collaterale fibulare", "Meniscus"}},
    {"organs", {Organ, Heart}, {ModelKind::Trunk}, Viewpoint::Front},
    {"arteries",
     {Artery, Heart},
     {ModelKind::Trunk},
     Viewpoint::Front,
     true,
     {"Arcus aortae", "Truncus brachiocephalicus", "Arteria carotis communis", "Arteria subclavia"}},
    {"veins",
     {Vein},
     {ModelKind::Trunk},
     Viewpoint::Front,
     true,
     {"Vena cava superior", "Vena brachiocephalica", "Vena jugularis interna", "Vena subclavia"}},
    {"brain", {Brain}, {ModelKind::Head}, Viewpoint::Right},
    {"nerves", {Nerve}, {ModelKind::Trunk}, Viewpoint::Front, true, {"Plexus brachialis", "Nervus phrenicus"}},
    {"muscles", {SuperficialMuscle, MiddleMuscle, DeepMuscle}, {ModelKind::Trunk}, Viewpoint::FrontRight},
};

struct RegionPicture {
    // The option's name in the home screen's document, after "region-".
    std::string_view region;
    ModelKind kind;
    std::optional<Side> side;
    // The share of the body's height, from its top, that the picture frames: the upper body or the legs.
    float from = 0;
    // The defaults fit the upper body. On a body 1.8 high whose top is at 1.8, 0 to 0.55 frames
    // the heights 0.81 to 1.8, and the legs' 0.45 to 1 frames 0 to 0.99, so the two views overlap
    // a little.
    float to = 0.55f;
};

constexpr RegionPicture kRegions[]{
    {"head", ModelKind::Head, {}},
    {"leftArm", ModelKind::Arm, Side::Left},
    {"rightArm", ModelKind::Arm, Side::Right},
    {"trunk", ModelKind::Trunk, {}},
    {"leftLeg", ModelKind::Leg, Side::Left, 0.45f, 1},
    {"rightLeg", ModelKind::Leg, Side::Right, 0.45f, 1},
};

constexpr glm::ivec2 kCardSize{96, 96};
constexpr glm::ivec2 kRegionSize{60, 84};
constexpr Color kPaleBone = Color::FromHex(0xC9CED6);
constexpr Color kBodyGrey = Color::FromHex(0x9AA3AE);
constexpr Color kRegionAccent = Color::FromHex(0x006BFF);

// One shared layer is enough, so a structure that lies in several layers can appear on more than
// one card.
bool HasLayer(const Structure& structure, std::span<const LayerCode> layers) {
    return std::ranges::any_of(structure.layers,
                               [&](LayerCode layer) { return std::ranges::find(layers, layer) != layers.end(); });
}

bool InRegion(const Structure& structure, ModelKind kind, std::optional<Side> side = {}) {
    // Head and neck are one option.
    const bool kindMatches = std::ranges::any_of(structure.kinds, [&](ModelKind own) {
        return own == kind || (kind == ModelKind::Head && own == ModelKind::Neck);
    });
    // Without a side, left and right both match, as the head and trunk options need.
    return kindMatches && (!side || structure.SideOfBody() == side);
}

// Leaving out the left twin keeps the close frame from stretching across the whole body. Names
// match by their beginning, so "Arteria subclavia" also takes a longer name that adds a word to
// it.
bool FramedBy(const Structure& structure, const CardPicture& card) {
    return structure.side != BodySide::Left && std::ranges::any_of(card.framedBy, [&](std::string_view start) {
               return structure.latin.starts_with(start);
           });
}

bool InAnyRegion(const Structure& structure, std::span<const ModelKind> kinds) {
    return std::ranges::any_of(kinds, [&](ModelKind kind) { return InRegion(structure, kind); });
}

void Write(const fs::path& file, const Image& picture) {
    files::Replace(file, EncodePng(picture));
}

} // namespace

void WriteHomePictures(const Body& body, const StructureMeshes& meshes, const fs::path& folder) {
    fs::create_directories(folder);
    // Hands on just the structures that have a surface; the mesh is null for one that mending left
    // without triangles.
    const auto each = [&](auto&& visit) {
        for (std::size_t index = 0; index < body.structures.size(); ++index)
            if (meshes[index])
                visit(body.structures[index], meshes[index]);
    };
    {
        // The enclosing block ends this studio before the one for the region pictures is made.
        PictureStudio studio(kCardSize);
        for (const CardPicture& card : kCards) {
            std::vector<PicturePart> parts;
            std::optional<Bounds> framed, close;
            each([&](const Structure& structure, const std::shared_ptr<const Mesh>& mesh) {
                const bool shown = HasLayer(structure, card.layers);
                // What the card is about comes first: on a card that lists bones, a bone gets its
                // layer's colour and not the pale one.
                const bool behind = !shown && card.onSkeleton && structure.PrimaryLayer() == Bone;
                if (!shown && !behind)
                    return;
                // The pale skeleton is drawn but never widens the frame, or a card would shrink
                // its subject to fit all the bones.
                if (shown && InAnyRegion(structure, card.regions))
                    Encapsulate(framed, mesh->LocalBounds());
                if (shown && FramedBy(structure, card))
                    Encapsulate(close, mesh->LocalBounds());
                parts.push_back({mesh, shown ? LayerColor(structure.layers) : kPaleBone});
            });
            // A close frame keeps some of the surroundings that tell where it is.
            if (close)
                framed = Bounds{close->Center() - close->Extents() * 1.4f, close->Center() + close->Extents() * 1.4f};
            // A close frame has replaced the regions' frame by now, even where the regions gave
            // none.
            if (!framed)
                continue;
            Write(folder / fmt::format("card_{}.png", card.system),
                  RenderMatted(studio, parts, {.viewpoint = card.viewpoint, .bounds = framed}));
        }
    }
    PictureStudio studio(kRegionSize);
    for (const RegionPicture& region : kRegions) {
        std::vector<PicturePart> parts;
        // Hides the parameter of the same name within this loop; the helper above still walks the
        // structures, as it captured the parameter.
        std::optional<Bounds> body;
        each([&](const Structure& structure, const std::shared_ptr<const Mesh>& mesh) {
            const LayerCode layer = structure.PrimaryLayer();
            if (layer != Bone && layer != SuperficialMuscle)
                return;
            parts.push_back({mesh, InRegion(structure, region.kind, region.side) ? kRegionAccent : kBodyGrey});
            // Everything drawn counts here, not just the accented region, so options with the same
            // shares get the same frame and the figure does not jump in size between them.
            Encapsulate(body, mesh->LocalBounds());
        });
        if (!body)
            continue;
        // Y points up, so the shares are taken off the top: the smaller one gives the upper edge
        // and the larger one the lower.
        const float height = body->max.y - body->min.y;
        Bounds framed = *body;
        framed.max.y = body->max.y - height * region.from;
        framed.min.y = body->max.y - height * region.to;
        Write(folder / fmt::format("region_{}.png", region.region),
              RenderMatted(studio, parts, {.viewpoint = Viewpoint::Front, .bounds = framed}));
    }
}

} // namespace soma::content
