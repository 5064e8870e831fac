// What the lessons make once they are planned: poses, pictures, narration, documents and the cue table.
#include "content/library/lesson_markup.h"
#include "content/library/narration_keys.h"
#include "content/library/static_term_tables.h"
#include "engine/io/files.h"
#include "engine/text/text.h"
#include "tools/content/lessons.h"
#include "tools/content/parallel.h"
#include "tools/content/speech.h"
#include "tools/content/spoken_packs.h"
#include "tools/content/table_outputs.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace soma::content {

namespace fs = std::filesystem;

namespace {

// A landmark is framed with some of its host around it.
constexpr float kLandmarkSize = 0.06f;

// The room that the pose of each layout leaves around what it frames. The lesson and the reader cover part of the
// view: in the portrait layout their sheet the lower half, in the landscape one a side. The camera aims into the part
// left free, and stands back far enough for the structure to fit it.
struct PoseLayout {
    PoseVariant variant;
    // A factor on the distance at which the plain front pose stands, not a length.
    float distance;
};

constexpr PoseLayout kPoseLayouts[] = {
    {PoseVariant::Default, 1.0f},
    {PoseVariant::First, 1.8f},
    {PoseVariant::Second, 1.3f},
};

constexpr glm::ivec2 kPictureSize{720, 540};
constexpr Color kDimmed = Color::FromHex(0xC9CED6);

// A landmark is looked up before the mesh, by the structure's index and then by its own index
// among that structure's pins, so the pins must be in the order in which the targets were planned.
// A whole structure without a surface gives nothing, and the callers leave it out of the frame.
std::optional<Bounds> BoundsOf(const BodyTarget& target, const StructureMeshes& meshes,
                               const std::vector<std::vector<Pin>>& pins) {
    if (target.landmark)
        return Bounds::FromCenter(pins[target.structure][*target.landmark].position, Vec3(kLandmarkSize));
    if (const auto& mesh = meshes[target.structure])
        return mesh->LocalBounds();
    return std::nullopt;
}

CameraPose PoseFrom(const Bounds& bounds, Viewpoint viewpoint, float scale) {
    const PoseEntry front = PoseOf("", bounds);
    const Vec3 centre = bounds.Center();
    const float distance = glm::length(front.cameraPosition->ToVector() - centre) * scale;
    const Vec3 look = LookDirection(viewpoint);
    return {Float3::FromVector(centre - look * distance), Float4::FromQuaternion(LookRotation(look))};
}

// A view names what a link shows: "Scapula (r)" is the view of "~Scapula (r)|spotlight" too.
Viewpoint ViewOf(const PlannedLesson& lesson, std::string_view target) {
    // Both names pass through the same parsing and normalizing, or a different spelling of a list
    // would miss its view. The first view that matches wins, and a target without one is seen from
    // the front.
    const std::string shown = NormalizeCommaList(markup::ParseCueToken(target).name);
    for (const LessonView& view : lesson.source->views)
        if (NormalizeCommaList(markup::ParseCueToken(view.target).name) == shown)
            return view.viewpoint;
    return Viewpoint::Front;
}

// The sections of the library with their texts in the language; none when the texts are not to be had, and the
// program then shows its own.
std::vector<DocumentCategory> SectionsIn(std::string_view language, const SectionTexts& texts) {
    std::vector<DocumentCategory> sections;
    if (!texts)
        return sections;
    for (const TermSection& section : static_terms::AllSections()) {
        std::string label = texts(static_terms::GetSectionLabelKey(section.key), language);
        std::string title = texts(static_terms::GetSectionTitleKey(section.key), language);
        // One missing text drops all the sections, so that a document never carries half a list,
        // which would keep the program from falling back on its own.
        if (label.empty() || title.empty())
            return {};
        sections.push_back({.key = std::string(section.key),
                            .subtitle = std::move(label),
                            .title = std::move(title),
                            .order = static_cast<int>(sections.size()) + 1});
    }
    return sections;
}

// The marks of a spoken line and its sound, as the cache keeps them: a line of "<character> <seconds>" pairs, the
// seconds in their shortest exact form so that a kept narration times its cues as a fresh one does, then the encoded
// clip.
std::string CacheRecord(const std::vector<WordMark>& words, std::string_view encoded) {
    // Two words at characters 0 and 6 give "0 0.25 6 0.5 " before the line break. The space at the
    // end is trimmed off again when the record is read.
    std::string record;
    for (const WordMark& word : words)
        record += fmt::format("{} {} ", word.character, word.seconds);
    return record + "\n" + std::string(encoded);
}

// Only the first line break divides the record, so the encoded clip may hold any bytes, further
// line breaks included. Nothing is returned for a record that does not fit the form, and
// NarrateLessons then speaks the line again and stores it anew.
std::optional<std::pair<std::vector<WordMark>, std::string>> ReadCacheRecord(std::string_view record) {
    const std::size_t end = record.find('\n');
    if (end == record.npos)
        return std::nullopt;
    std::vector<WordMark> words;
    const std::vector<std::string> numbers = text::Split(text::Trim(record.substr(0, end)), ' ');
    // The marks come in pairs, so an odd count means that the record is damaged.
    if (numbers.size() % 2 != 0)
        return std::nullopt;
    for (std::size_t index = 0; index + 1 < numbers.size(); index += 2) {
        const unsigned long character = std::strtoul(numbers[index].c_str(), nullptr, 10);
        const double seconds = std::strtod(numbers[index + 1].c_str(), nullptr);
        // strtod also accepts words such as "nan" and "inf", which would give a cue no usable
        // time.
        if (!std::isfinite(seconds))
            return std::nullopt;
        words.push_back({character, seconds});
    }
    return std::pair{std::move(words), std::string(record.substr(end + 1))};
}

// Whether a pale bone stands between the camera and what a picture lights: more than a twentieth of its surface lies
// nearer the camera than all of the lit structures, within their outline. The skull over the brain and the ribs and
// sternum over the heart would hide what the picture is of.
bool Hides(const Mesh& bone, const Bounds& lit, Viewpoint viewpoint) {
    const Vec3 look = LookDirection(viewpoint);
    const Vec3 up(0, 1, 0);
    // Together with the up vector this spans the picture plane. It needs a viewpoint that does not
    // look straight up or down, for which the cross product would be zero and could not be
    // normalized.
    const Vec3 across = glm::normalize(glm::cross(up, look));
    float nearest = std::numeric_limits<float>::max();
    glm::vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
    // The three bits of the number choose the larger or smaller edge on x, y and z: corner 5,
    // binary 101, takes the largest x, the smallest y and the largest z. The eight corners give
    // the nearest depth of the lit box and its outline as a rectangle in the picture plane.
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 point((corner & 1 ? lit.max : lit.min).x, (corner & 2 ? lit.max : lit.min).y,
                         (corner & 4 ? lit.max : lit.min).z);
        nearest = std::min(nearest, glm::dot(point, look));
        const glm::vec2 flat(glm::dot(point, across), glm::dot(point, up));
        low = glm::min(low, flat);
        high = glm::max(high, flat);
    }
    const std::vector<Vertex>& vertices = bone.Vertices();
    // Vertices stand in for surface area. Of a bone with 2000 vertices, 100 in front of the box
    // still let it be drawn and 101 do not. Counting a share lets a bone stay that just touches
    // the view with its edge.
    const auto before = std::ranges::count_if(vertices, [&](const Vertex& vertex) {
        const glm::vec2 flat(glm::dot(vertex.position, across), glm::dot(vertex.position, up));
        return glm::dot(vertex.position, look) < nearest && glm::all(glm::greaterThanEqual(flat, low)) &&
               glm::all(glm::lessThanEqual(flat, high));
    });
    return static_cast<double>(before) > 0.05 * static_cast<double>(vertices.size());
}

// A cue starts with the first word of its link that the narration says.
double CueTime(const std::vector<WordMark>& words, std::size_t character) {
    // Relies on the marks being in spoken order. With words at characters 0, 6 and 14, a link
    // spoken at 8 starts with the word at 14. A link past the last mark takes the last word's
    // time, and a narration without marks puts its cues at the start.
    const auto found = std::ranges::find_if(words, [&](const WordMark& word) { return word.character >= character; });
    if (found != words.end())
        return found->seconds;
    return words.empty() ? 0 : words.back().seconds;
}

} // namespace

// Makes one group for a lesson and in it one entry for each different link target, with a pose for
// every layout. The entry's key is the normalized target, so links that differ only in how they
// write the same list share a pose.
PoseTableFile LessonPoses(std::span<const PlannedLesson> lessons, const StructureMeshes& meshes,
                          const std::vector<std::vector<Pin>>& pins) {
    PoseTableFile file;
    for (const PlannedLesson& lesson : lessons) {
        PoseTableGroup group{.name = lesson.source->id};
        std::set<std::string> done;
        for (const PlannedText& planned : lesson.texts) {
            for (const LessonLink& link : planned.links) {
                const std::string key = NormalizeCommaList(link.target);
                // The key is noted before the frame is known, so a target that turns out to have
                // no surface is not tried again at its next link.
                if (!done.insert(key).second)
                    continue;
                std::optional<Bounds> framed;
                // A link that shows several structures is framed by the box around all of them;
                // those without a surface are passed over.
                for (const BodyTarget& target : link.shown)
                    if (const std::optional<Bounds> bounds = BoundsOf(target, meshes, pins))
                        Encapsulate(framed, *bounds);
                if (!framed)
                    continue;
                PoseTableEntry entry{.key = key};
                const Viewpoint viewpoint = ViewOf(lesson, link.target);
                for (const PoseLayout& layout : kPoseLayouts)
                    entry.SetPose(layout.variant, PoseFrom(*framed, viewpoint, layout.distance));
                group.entries.push_back(std::move(entry));
            }
        }
        // A lesson in which no link could be framed gets no group.
        if (!group.entries.empty())
            file.groups.push_back(std::move(group));
    }
    return file;
}

// Draws each planned picture from the meshes: the lit structures in their layer's colour, and
// around them the pale bones that do not stand in the way. Structures of other layers are left
// out.
void WriteLessonPictures(std::span<const PlannedLesson> lessons, const Body& body, const StructureMeshes& meshes,
                         const fs::path& folder, std::string_view caption) {
    // Leaves before the studio is made, so lessons without pictures do not need the OpenGL context
    // that drawing takes.
    if (std::ranges::all_of(lessons, [](const PlannedLesson& lesson) { return lesson.pictures.empty(); }))
        return;
    PictureStudio studio(kPictureSize);
    for (const PlannedLesson& lesson : lessons) {
        for (const PlannedPicture& picture : lesson.pictures) {
            std::set<std::size_t> lit;
            std::optional<Bounds> framed;
            for (const BodyTarget& target : picture.lit) {
                // Only the structure of a target is used, so a landmark lights and frames the
                // whole structure that carries it.
                lit.insert(target.structure);
                if (const auto& mesh = meshes[target.structure])
                    Encapsulate(framed, mesh->LocalBounds());
            }
            if (!framed)
                continue;
            // The bones nearby tell where it is, pale; the neighbours of its own layer would hide its ends.
            const Bounds around{framed->Center() - framed->Extents() * 1.3f,
                                framed->Center() + framed->Extents() * 1.3f};
            std::vector<PicturePart> parts;
            for (std::size_t index = 0; index < body.structures.size(); ++index) {
                const auto& mesh = meshes[index];
                if (!mesh)
                    continue;
                const Structure& structure = body.structures[index];
                // Lit structures are settled first: a lit bone must keep its colour and must not
                // be dropped by the test for bones that hide the picture.
                if (lit.contains(index)) {
                    parts.push_back({mesh, LayerColor(structure.layers)});
                    continue;
                }
                if (structure.PrimaryLayer() == LayerCode::Bone && mesh->LocalBounds().Intersects(around) &&
                    !Hides(*mesh, *framed, picture.source->viewpoint))
                    parts.push_back({mesh, kDimmed});
            }
            // Tighter than the box that chose the bones. If the lit box reaches 10 from its
            // centre, bones within 13 are drawn while the frame ends at 11.5, so bones run on to
            // the picture's edge.
            const Bounds shown{framed->Center() - framed->Extents() * 1.15f,
                               framed->Center() + framed->Extents() * 1.15f};
            files::Replace(folder / picture.file, EncodePng(RenderMatted(studio, parts,
                                                                         {.viewpoint = picture.source->viewpoint,
                                                                          .bounds = shown,
                                                                          .caption = std::string(caption)})));
        }
    }
}

// Works in steps: look up each lesson text in the cache, speak and encode those not found, trim
// the cache to this build's keys, and only then build the narrations. The result follows the order
// of the lessons and their texts, however many came from the cache.
std::vector<Narration> NarrateLessons(std::span<const PlannedLesson> lessons, const MeshCache& cache, unsigned threads,
                                      const ProgressLine& progress) {
    struct Line {
        const PlannedLesson* lesson;
        const PlannedText* text;
        std::string cacheKey;
        std::optional<std::pair<std::vector<WordMark>, std::string>> kept;
    };
    std::vector<Line> lines;
    for (const PlannedLesson& lesson : lessons)
        for (const PlannedText& text : lesson.texts) {
            // The key covers the language, its voice and the spoken text, so a change to any of
            // them makes a new narration, while a change to the lesson's pictures or views does
            // not.
            Line& line = lines.emplace_back(&lesson, &text,
                                            cache.KeyOf(fmt::format("narration\n{}\n{}\n{}", text.language,
                                                                    NarrationVoice(text.language), text.spoken)));
            if (const std::optional<std::string> bytes = cache.FindBytes(line.cacheKey))
                line.kept = ReadCacheRecord(*bytes);
        }

    std::vector<SpokenLine> unspoken;
    std::vector<std::size_t> unspokenIndex;
    for (std::size_t index = 0; index < lines.size(); ++index)
        if (!lines[index].kept) {
            unspoken.push_back({lines[index].text->spoken, lines[index].text->language});
            unspokenIndex.push_back(index);
        }
    if (!unspoken.empty()) {
        if (progress)
            progress(fmt::format("narrating {} lessons", unspoken.size()));
        // Each alone, so that a narration kept from an earlier build is the one this build would make.
        const std::vector<SpokenClip> spoken = Narrate(unspoken, threads);
        // Sized beforehand so that each thread writes to its own element and needs no lock.
        std::vector<std::string> encoded(spoken.size());
        ForEachIndex(spoken.size(), threads,
                     [&](std::size_t index) { encoded[index] = EncodeAudio(spoken[index].audio, kSpokenFormat); });
        for (std::size_t index = 0; index < spoken.size(); ++index) {
            Line& line = lines[unspokenIndex[index]];
            line.kept = std::pair{spoken[index].words, std::move(encoded[index])};
            // Reads from the kept pair because the encoded clip has just been moved into it.
            cache.StoreBytes(line.cacheKey, CacheRecord(line.kept->first, line.kept->second));
        }
    }

    // Holds the keys of found and newly spoken lines alike, or the narrations stored a moment ago
    // would count as unused.
    std::set<std::string> used;
    for (const Line& line : lines)
        used.insert(line.cacheKey);
    cache.KeepOnly(used);

    std::vector<Narration> narrations;
    for (const Line& line : lines) {
        Narration& narration = narrations.emplace_back(NarrationKey(line.lesson->source->id, line.text->language),
                                                       line.text->language, line.kept->second);
        // A link id gets one cue, at its first mention. Later links with the same id add none, so
        // a cue does not fire again.
        std::set<std::string, std::less<>> timed;
        for (const LessonLink& link : line.text->links)
            if (timed.insert(link.linkId).second)
                narration.cues.push_back({link.linkId, CueTime(line.kept->first, link.spokenAt)});
    }
    return narrations;
}

// A lesson without a text in this language is left out of the document. The first picture serves
// as the lesson's image.
ContentDocument LessonDocument(std::span<const PlannedLesson> lessons, std::string_view language,
                               const SectionTexts& sections, const PoseTableFile& poses, bool narrated) {
    // The items start as an empty list and not as an absent one, which is also what makes adding
    // to them below valid.
    ContentDocument document{.version = std::string(kDocumentVersion),
                             .language = std::string(language),
                             .categories = SectionsIn(language, sections),
                             .items = std::vector<ContentItem>(),
                             .poses = poses};
    for (const PlannedLesson& lesson : lessons) {
        const auto text = std::ranges::find(lesson.texts, language, &PlannedText::language);
        if (text == lesson.texts.end())
            continue;
        document.items->push_back({
            .id = lesson.source->id,
            .categoryKey = lesson.categoryKey,
            .order = lesson.source->order,
            .partPatterns = lesson.partPatterns,
            .title = text->title,
            .subtitle = text->subtitle,
            .imageRef = lesson.pictures.empty() ? "" : lesson.pictures.front().file,
            .body = text->body,
            .audioRef = narrated ? NarrationKey(lesson.source->id, language) : "",
        });
    }
    return document;
}

void WriteLessons(std::span<const PlannedLesson> lessons, const std::vector<Narration>& narrations,
                  const SectionTexts& sections, const PoseTableFile& poses, const fs::path& folder,
                  PackageWriter& writer) {
    // One answer for all lessons: with any narration at hand, every item refers to a clip by key.
    // The narrations must therefore cover every text of these lessons.
    const bool narrated = !narrations.empty();
    for (const std::string_view language : kContentLanguages) {
        const ContentDocument document = LessonDocument(lessons, language, sections, poses, narrated);
        files::Replace(folder / kDocumentFolder / fmt::format("{}.json", language), ToJson(document));
        // The same items once more, without the sections and poses.
        files::Replace(folder / fmt::format("{}{}.json", kBuiltInItemsPrefix, language),
                       ToJson(BuiltInItemsFile{document.items}));
    }
    LessonCueFile cues;
    // Sorted by label, so the packs are handed to the writer in the same order on each build.
    std::map<std::string, std::vector<PackageWriter::File>> packs;
    for (const Narration& narration : narrations) {
        cues.sets.push_back({narration.key, narration.cues});
        const std::string label = NarrationPackLabel(narration.language);
        packs[label].push_back({narration.key, AssetType::Clip, narration.encoded, {label}});
    }
    // Written even when there are no narrations, so that cues of an earlier build do not stay
    // behind.
    files::Replace(folder / kLessonCuesPath, ToJson(cues));
    for (const auto& [label, packFiles] : packs)
        writer.AddFiles(label + ".pack", packFiles);
}

} // namespace soma::content
