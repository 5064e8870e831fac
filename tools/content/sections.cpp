/*
 * Cuts the surfaces of the body with horizontal planes, draws each cut and writes the pictures
 * with their descriptions into packages. AddSectionPackages drives it: it lists the heights of
 * each region, has CutBody find the outlines at each, and drops the cuts that meet nothing. Those
 * left in a region share one frame, which must be known before any is drawn because it is part of
 * the picture's cache key. Each picture then comes from the cache or is drawn and stored. The
 * packages are put together last, on one thread, in the order of the cuts.
 */
#include "tools/content/sections.h"

#include "content/browser/browser_items.h"
#include "engine/io/crypto.h"
#include "tools/content/parallel.h"
#include "tools/content/sections_texts.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace soma::content {

namespace {

// Surfaces within a millimetre of their finest level: finer than a pixel of any cut.
constexpr float kCutError = 0.001f;
// The share of the picture that a region's widest cut fills; the rest is the margin, the letters and the scale.
constexpr float kFill = 0.9f;
// Both in pixels; together they take 96 from the height that FrameOf may fill.
constexpr int kTopMargin = 36;
constexpr int kBottomMargin = 60;
// The structures that an item's text names, the largest first.
constexpr std::size_t kNamedStructures = 5;

// One horizontal plane through the body. The number is given before empty cuts are dropped, so the
// numbers within a region may have gaps.
struct Cut {
    std::size_t region = 0;
    // Within its region, from 1.
    int number = 0;
    // In millimetres, while the meshes are in metres, hence the division by 1000 before CutBody.
    float heightMm = 0;
    // In the order of the body's structures. The areas of the drawn picture run parallel to this
    // list, so neither may be reordered alone.
    std::vector<SectionOutline> outlines;
};

// Adds the bits of the value rather than its decimal text, so that the slightest change gives
// another digest.
void AppendFloat(std::string& bytes, float value) {
    char raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    bytes.append(raw, sizeof raw);
}

// Everything that decides a cut's picture.
std::string DigestOf(const Body& body, const Cut& cut, const SectionFrame& frame) {
    // The size of the picture is part of the digest, so changing it makes every kept picture miss.
    std::string input = fmt::format("section {}x{}\n", kSectionWidth, kSectionHeight);
    AppendFloat(input, frame.centre.x);
    AppendFloat(input, frame.centre.y);
    AppendFloat(input, frame.mmPerPixel);
    for (const SectionOutline& outline : cut.outlines) {
        const Structure& structure = body.structures[outline.structure];
        input += fmt::format("\n{}\n", structure.name);
        for (const LayerCode layer : structure.layers)
            input += fmt::format("{},", static_cast<int>(layer));
        for (const auto& segment : outline.segments)
            for (const Vec2 end : segment)
                AppendFloat(input, end.x), AppendFloat(input, end.y);
    }
    return crypto::ToHex(crypto::Sha256(input));
}

// Kept as the two pictures' sizes and the areas on one line each, then the pictures.
std::string Pack(const SectionPicture& picture) {
    // A full picture of 1200 bytes and a preview of 300 with areas 12.5 and 3 become the lines
    // "1200", "300" and "12.5 3 ", then 1500 bytes of PNG. The sizes come first because PNG bytes
    // may hold newlines and cannot be split by searching.
    const std::string full = EncodePng(picture.full), preview = EncodePng(picture.preview);
    std::string bytes = fmt::format("{}\n{}\n", full.size(), preview.size());
    for (const float area : picture.areas)
        bytes += fmt::format("{} ", area);
    return bytes + "\n" + full + preview;
}

struct KeptPicture {
    std::string full;
    std::string preview;
    std::vector<float> areas;
};

// Gives nothing when the bytes do not fit the layout of Pack or the number of outlines; the caller
// then draws the picture anew.
std::optional<KeptPicture> Unpack(std::string_view bytes, std::size_t outlines) {
    KeptPicture kept;
    std::size_t sizes[2]{};
    for (std::size_t& size : sizes) {
        const std::size_t end = bytes.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt;
        // Copied into a string because strtoull needs a terminating zero, which a view does not
        // have.
        size = std::strtoull(std::string(bytes.substr(0, end)).c_str(), nullptr, 10);
        bytes.remove_prefix(end + 1);
    }
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos)
        return std::nullopt;
    // A copy of this line alone, so that strtof stops at its end and does not run on into the
    // picture.
    std::string areas(bytes.substr(0, end));
    bytes.remove_prefix(end + 1);
    for (char* at = areas.data(); kept.areas.size() < outlines;) {
        char* next = nullptr;
        const float area = std::strtof(at, &next);
        // strtof leaves `next` at the start when it finds no number; without this stop a line with
        // too few areas would loop for ever.
        if (next == at)
            break;
        kept.areas.push_back(area);
        at = next;
    }
    if (kept.areas.size() != outlines || bytes.size() != sizes[0] + sizes[1])
        return std::nullopt;
    kept.full = bytes.substr(0, sizes[0]);
    kept.preview = bytes.substr(sizes[0]);
    return kept;
}

// One frame for all cuts of a region, so that stepping through it keeps the body still and the scale the same.
SectionFrame FrameOf(std::span<const Cut* const> cuts) {
    // Starts inside out, so that the first point sets both corners. If there are no points, low
    // stays above high and the default frame is returned.
    Vec2 low(1e9f), high(-1e9f);
    for (const Cut* cut : cuts)
        for (const SectionOutline& outline : cut->outlines)
            for (const auto& segment : outline.segments)
                for (const Vec2 end : segment)
                    low = glm::min(low, end), high = glm::max(high, end);
    if (low.x > high.x)
        return {};
    // At least a centimetre each way, so that a tiny cut does not bring the scale down to nothing.
    const Vec2 size = glm::max(high - low, Vec2(0.01f));
    const float usableHeight = static_cast<float>(kSectionHeight - kTopMargin - kBottomMargin);
    // The larger of the two scales, so that the region fits both ways. Were the picture 1000
    // pixels wide, a region 540 mm wide would need 540 / 900 = 0.6 mm a pixel by its width.
    const float mmPerPixel = std::max(size.x * 1000 / (kSectionWidth * kFill), size.y * 1000 / (usableHeight * kFill));
    // The body's centre sits midway between the margins.
    const float shift = (kBottomMargin - kTopMargin) * 0.5f * mmPerPixel / 1000;
    return {Vec2((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f + shift), mmPerPixel};
}

std::string ItemText(const Body& body, const Cut& cut, std::span<const float> areas, std::string_view language) {
    // Positions are sorted instead of the outlines, which must stay in step with the areas. The
    // sort is stable, so structures of equal area keep the body's order and the text is the same
    // on each run.
    std::vector<std::size_t> order(cut.outlines.size());
    for (std::size_t index = 0; index < order.size(); ++index)
        order[index] = index;
    std::ranges::stable_sort(order, std::greater{}, [&](std::size_t index) { return areas[index]; });
    std::vector<std::string> names;
    for (const std::size_t index : order) {
        // The largest come first, so the first area of zero means that the rest have none either.
        // The list may end up shorter than five, or empty.
        if (names.size() == kNamedStructures || areas[index] <= 0)
            break;
        names.push_back(body.structures[cut.outlines[index].structure].names.In(language));
    }
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + name;
    const int height = static_cast<int>(std::lround(cut.heightMm));
    if (language == kRussian)
        return fmt::format("Срез в {} мм над подошвами. Крупнейшие структуры на нём: {}.", height, list);
    return fmt::format("A cut {} mm above the soles. The largest structures in it: {}.", height, list);
}

} // namespace

std::vector<SectionOutline> CutBody(const StructureMeshes& meshes, float height) {
    std::vector<SectionOutline> outlines;
    for (std::size_t structure = 0; structure < meshes.size(); ++structure) {
        const Mesh* mesh = meshes[structure].get();
        // A structure without a surface has a null mesh. The bounds spare a walk over the
        // triangles of whatever lies wholly above or below the plane.
        if (!mesh || mesh->LocalBounds().min.y > height || mesh->LocalBounds().max.y < height)
            continue;
        const std::vector<Vertex>& vertices = mesh->Vertices();
        const std::vector<std::uint32_t>& indices = mesh->Levels()[mesh->LevelFor(kCutError)].indices;
        SectionOutline outline{structure, {}};
        // A vertex on the plane counts as above it, so that each edge is cut at most once.
        const auto above = [height](const Vec3& p) { return p.y >= height; };
        const auto crossing = [height](const Vec3& a, const Vec3& b) {
            // The ends lie on opposite sides of the plane, so b.y - a.y is not zero. From y 1.0 to
            // 1.2, a cut at 1.05 gives t = 0.25, and x going from 0.10 to 0.14 is 0.11 there. The
            // result is the x and z of the point, the body seen along Y.
            const float t = (height - a.y) / (b.y - a.y);
            return Vec2(a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t);
        };
        for (std::size_t corner = 0; corner + 2 < indices.size(); corner += 3) {
            const Vec3& a = vertices[indices[corner]].position;
            const Vec3& b = vertices[indices[corner + 1]].position;
            const Vec3& c = vertices[indices[corner + 2]].position;
            // With one or two corners above, exactly two edges cross the plane, and they give the
            // two ends of the segment. With none or all three above, the triangle does not cross
            // it.
            const int count = above(a) + above(b) + above(c);
            if (count == 0 || count == 3)
                continue;
            std::array<Vec2, 2> segment;
            std::size_t found = 0;
            for (const auto& [p, q] : {std::pair{&a, &b}, std::pair{&b, &c}, std::pair{&c, &a}})
                if (above(*p) != above(*q))
                    segment[found++] = crossing(*p, *q);
            if (found == 2)
                outline.segments.push_back(segment);
        }
        // Bounds can span the plane where no triangle crosses it, so the outline may be empty.
        // Leaving it out lets the caller know an empty cut by its lack of outlines.
        if (!outline.segments.empty())
            outlines.push_back(std::move(outline));
    }
    return outlines;
}

void AddSectionPackages(const Body& body, const StructureMeshes& meshes, PackageWriter& writer, const MeshCache& cache,
                        unsigned threads, const ProgressLine& progress) {
    std::vector<Cut> cuts;
    for (std::size_t region = 0; region < std::size(kSectionRegions); ++region) {
        const SectionRegion& range = kSectionRegions[region];
        int number = 0;
        // The bottom itself is not cut: from 100 to 90 by 5 gives 100 and 95. The small allowance
        // keeps rounding in the repeated subtraction from adding a cut there.
        for (float height = range.top; height > range.bottom + 1e-3f; height -= range.step)
            cuts.push_back({region, ++number, height, {}});
    }
    ForEachIndex(cuts.size(), threads,
                 [&](std::size_t index) { cuts[index].outlines = CutBody(meshes, cuts[index].heightMm / 1000); });
    // Done before the frames and the file names, so that files are numbered without gaps. From
    // here on the list keeps its size, which the pointers and indices below rely on.
    std::erase_if(cuts, [](const Cut& cut) { return cut.outlines.empty(); });

    std::vector<SectionFrame> frames(std::size(kSectionRegions));
    for (std::size_t region = 0; region < frames.size(); ++region) {
        std::vector<const Cut*> ofRegion;
        for (const Cut& cut : cuts)
            if (cut.region == region)
                ofRegion.push_back(&cut);
        frames[region] = FrameOf(ofRegion);
    }

    if (progress)
        progress(fmt::format("drawing {} cross-sections", cuts.size()));
    std::vector<KeptPicture> pictures(cuts.size());
    std::vector<std::string> keys(cuts.size());
    ForEachIndex(cuts.size(), threads, [&](std::size_t index) {
        const Cut& cut = cuts[index];
        const SectionFrame& frame = frames[cut.region];
        // Kept for pictures found in the cache too, since KeepOnly is given the keys of the whole
        // run.
        keys[index] = cache.KeyOf(DigestOf(body, cut, frame));
        if (const std::optional<std::string> bytes = cache.FindBytes(keys[index]))
            if (std::optional<KeptPicture> kept = Unpack(*bytes, cut.outlines.size())) {
                pictures[index] = std::move(*kept);
                return;
            }
        const std::string bytes = Pack(DrawSection(body, cut.outlines, frame));
        cache.StoreBytes(keys[index], bytes);
        // The fresh picture goes through the same packing as a kept one, so both give the same
        // result. The dereference relies on DrawSection giving one area for each outline.
        pictures[index] = *Unpack(bytes, cut.outlines.size());
    });
    cache.KeepOnly({keys.begin(), keys.end()});

    const std::string setLabel(browser_keys::kSetLabel);
    std::vector<std::vector<PackageWriter::File>> full(std::size(kSectionRegions));
    std::vector<PackageWriter::File> previews;
    std::vector<std::string> lines(kContentLanguages.size());
    // The ends of the whole body's range, which takes the regions to be listed from the top down.
    const float top = std::begin(kSectionRegions)->top, bottom = std::prev(std::end(kSectionRegions))->bottom;
    for (std::size_t index = 0; index < cuts.size(); ++index) {
        const Cut& cut = cuts[index];
        const std::string_view region = kSectionRegions[cut.region].key;
        // Counted over all regions, not within each, because the previews share one folder without
        // the region in their path.
        const std::string file = fmt::format("{:03}.png", index + 1);
        const std::string ref = fmt::format("{}/{}", region, file);
        const std::string regionLabel = fmt::format("{}_{}", setLabel, region);
        // Only the PNG bytes are moved out of the kept picture here and below; its areas are still
        // needed for the text in each language.
        full[cut.region].push_back({std::string(browser_keys::kImagePrefix) + ref,
                                    AssetType::Texture,
                                    std::move(pictures[index].full),
                                    {setLabel, regionLabel}});
        previews.push_back({fmt::format("{}{}{}", browser_keys::kImagePrefix, browser_keys::kPreviewFolder, file),
                            AssetType::Texture,
                            std::move(pictures[index].preview),
                            {setLabel}});
        for (std::size_t language = 0; language < kContentLanguages.size(); ++language) {
            const BrowserItemJson item{
                .id = static_cast<std::int32_t>(index),
                .category = std::string(region),
                .text = ItemText(body, cut, pictures[index].areas, kContentLanguages[language]),
                .image = ref,
                .heightMm = static_cast<std::int32_t>(std::lround(cut.heightMm)),
                .structures = static_cast<std::int32_t>(cut.outlines.size()),
                .fraction = std::clamp((top - cut.heightMm) / (top - bottom), 0.0f, 1.0f),
                .regionNumber = cut.number,
                .mmPerPixel = frames[cut.region].mmPerPixel,
            };
            // One JSON object a line, a text for each language, with the items in the same order
            // in all of them.
            lines[language] += ToJson(item) + "\n";
        }
    }
    // A region whose cuts were all empty gets no package.
    for (std::size_t region = 0; region < full.size(); ++region)
        if (!full[region].empty())
            writer.AddFiles(fmt::format("{}_{}.pack", setLabel, kSectionRegions[region].key), full[region]);
    std::vector<PackageWriter::File> set;
    for (std::size_t language = 0; language < kContentLanguages.size(); ++language) {
        set.push_back(
            {browser_keys::ItemsKey(kContentLanguages[language]), AssetType::Text, lines[language], {setLabel}});
        set.push_back({browser_keys::VariantsKey(kContentLanguages[language]),
                       AssetType::Text,
                       SectionVariantsJson(kContentLanguages[language]),
                       {setLabel}});
    }
    set.push_back({std::string(browser_keys::kVersionKey), AssetType::Text, "1.0", {setLabel}});
    if (!writer.copyright.empty())
        set.push_back({std::string(browser_keys::kCreditKey), AssetType::Text, writer.copyright, {setLabel}});
    writer.AddFiles(setLabel + "_set.pack", set);
    writer.AddFiles(setLabel + "_previews.pack", previews);
}

} // namespace soma::content
