// The lessons of data/lessons/ as written: one file for each lesson, with its settings and its text in each content
// language, before its links are checked against the body.
#pragma once

#include "tools/content/pictures/pictures.h"
#include "tools/content/table_reader.h"

namespace soma::content {

// The folder of the lessons below the tables, and the ending of their files.
inline constexpr std::string_view kLessonFolder = "lessons";
inline constexpr std::string_view kLessonExtension = ".lesson";

// "picture: <name> | <structures, comma-separated> | <viewpoint>": a picture of the body with these structures lit
// and the rest dimmed, which the text shows as the image of that name.
struct LessonPicture {
    std::string name;
    std::vector<std::string> lit;
    Viewpoint viewpoint = Viewpoint::Front;
    SourcePlace place;
};

// "view: <link target> | <viewpoint>": the side from which the camera shows what that link names.
struct LessonView {
    std::string target;
    Viewpoint viewpoint = Viewpoint::Front;
    SourcePlace place;
};

// "== <language>", its title and subtitle, and the marked-up body below them.
struct LessonText {
    std::string language;
    std::string title;
    std::string subtitle;
    std::string body;
    // The line of the file on which the body begins, and that of the language's heading.
    int bodyLine = 0;
    SourcePlace place;
};

struct LessonSource {
    // An entry id of the library's table of contents.
    std::string id;
    SourcePlace place;
    std::optional<int> order;
    // Patterns of structures the model loads besides those the links name.
    std::vector<TableField> shows;
    std::vector<LessonPicture> pictures;
    std::vector<LessonView> views;
    // In the order of the file.
    std::vector<LessonText> texts;

    const LessonText* TextIn(std::string_view language) const;
};

// The lesson files below <tables>/lessons, in the order of their paths, named as ListTables names the tables; none
// when the folder is missing.
std::vector<SourceFile> ListLessons(const std::filesystem::path& tables);

// "front", "right", "back", "left", "front-right".
std::optional<Viewpoint> ParseViewpoint(std::string_view word);

// Adds a fault for every line that breaks the format: an unknown or repeated setting, a setting that does not read, a
// missing id, a language that is not a content language or is given twice, a missing title, and a lesson that lacks a
// content language.
std::vector<LessonSource> ReadLessons(std::span<const SourceFile> files, Faults& faults);

} // namespace soma::content
