// The lessons of the library, from their files to what the program reads: the content document of each language, the
// times of their cues, the camera poses of their links, their pictures of the body and their narration.
#pragma once

#include "content/catalogues/pose_table.h"
#include "content/library/content_document.h"
#include "content/library/lesson_cue_table.h"
#include "content/library/lesson_markup.h"
#include "tools/content/body_models.h"
#include "tools/content/lesson_sources.h"

namespace soma::content {

// Under the content folder: the document of each language as the backend serves it (beside it the program's own
// items, at kBuiltInItemsPrefix, for it to show without the backend), and the lessons' pictures.
inline constexpr std::string_view kDocumentFolder = "documents";
inline constexpr std::string_view kLessonPictureFolder = "pictures/lessons";
// The version of the documents, a plain decimal.
inline constexpr std::string_view kDocumentVersion = "1.0";

// What a link names in the body: a structure, or a landmark on it.
struct BodyTarget {
    std::size_t structure = 0;
    std::optional<std::size_t> landmark;

    bool operator==(const BodyTarget&) const = default;
};

// A link of a lesson's text, where it stands in the file and where its words begin in the spoken text.
struct LessonLink {
    // As written, and as the program keys its cue.
    std::string target;
    std::string linkId;
    // The structures it names.
    std::vector<BodyTarget> shown;
    // In code points.
    std::size_t spokenAt = 0;
    SourcePlace place;
};

struct PlannedText {
    std::string language;
    std::string title;
    std::string subtitle;
    // With the pictures' names replaced by their files.
    std::string body;
    // What the narration says: the text without its markup, a sentence to each heading.
    std::string spoken;
    std::vector<LessonLink> links;
};

struct PlannedPicture {
    const LessonPicture* source = nullptr;
    std::vector<BodyTarget> lit;
    // Below the content folder.
    std::string file;
};

struct PlannedLesson {
    const LessonSource* source = nullptr;
    std::string categoryKey;
    // What the model loads: the `shows` patterns, then what the links name, a landmark by its host.
    std::vector<std::string> partPatterns;
    std::vector<PlannedPicture> pictures;
    std::vector<PlannedText> texts;
};

// Checks each lesson against the library and the body, and adds a fault, with its file and line, for an entry id that
// the library does not list or that two lessons share, a link that names nothing of the body (or something only the
// scanned body has), two languages whose links name different structures, an image that names no picture of the
// lesson, and a picture or view that names nothing. A group link must name a group of the file whose structures are
// on both bodies. A structure named on its own must be on both bodies; a pattern or a layer's region must match
// something on both, and shows on each what it has. The body is the one that the tables make, before a scan is placed.
std::vector<PlannedLesson> PlanLessons(std::span<const LessonSource> lessons, const Body& body,
                                       const markup::PartGroupFile& groups, Faults& faults);

// The texts of the library's sections in one language: "terms.<section>.label" and ".title" of the content string
// table.
using SectionTexts = std::function<std::string(std::string_view key, std::string_view language)>;

// The timed cues of one lesson's narration in one language.
struct Narration {
    // NarrationKey of the lesson and language.
    std::string key;
    std::string language;
    // The clip, encoded.
    std::string encoded;
    std::vector<LessonCue> cues;
};

// Speaks each lesson's text in each language, and times each link's cue by where its words are heard; what `cache`
// keeps is not spoken again, and what it keeps of other texts is dropped.
std::vector<Narration> NarrateLessons(std::span<const PlannedLesson> lessons, const MeshCache& cache, unsigned threads,
                                      const ProgressLine& progress);

// Each lesson's pictures, under the content folder at their files, each with the caption in small type at its foot
// when one is given (the credit of a scanned body). Throws std::runtime_error when no OpenGL context can be made.
void WriteLessonPictures(std::span<const PlannedLesson> lessons, const Body& body, const StructureMeshes& meshes,
                         const std::filesystem::path& folder, std::string_view caption = "");

// The camera poses of each lesson's links, a group named by its id, each from the side its view asks for.
PoseTableFile LessonPoses(std::span<const PlannedLesson> lessons, const StructureMeshes& meshes,
                          const std::vector<std::vector<Pin>>& pins);

// The content document of a language.
ContentDocument LessonDocument(std::span<const PlannedLesson> lessons, std::string_view language,
                               const SectionTexts& sections, const PoseTableFile& poses, bool narrated);

// Writes the documents, the built-in items, the cue table and the narration packages into the content folder.
void WriteLessons(std::span<const PlannedLesson> lessons, const std::vector<Narration>& narrations,
                  const SectionTexts& sections, const PoseTableFile& poses, const std::filesystem::path& folder,
                  PackageWriter& writer);

} // namespace soma::content
