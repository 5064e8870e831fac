/*
 * Reads the lesson files and turns each into a LessonSource. ListLessons loads the files in a
 * fixed order, and ReadLessons gives each to a reader of its own, which takes the settings up to
 * the first "==" line and then one language's text after another. Mistakes are added to the shared
 * Faults with their place, and reading goes on, so one run reports them all. A lesson with faults
 * is still returned, so the caller has to look at the faults before using it. Structure names and
 * link targets are kept as written and not looked up here.
 */
#include "tools/content/lesson_sources.h"

#include "engine/io/files.h"
#include "engine/text/text.h"
#include "services/vocabulary/content_keys.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace soma::content {

namespace {

struct ViewpointWord {
    std::string_view word;
    Viewpoint viewpoint;
};

constexpr ViewpointWord kViewpoints[] = {
    {"front", Viewpoint::Front},
    {"right", Viewpoint::Right},
    {"back", Viewpoint::Back},
    {"left", Viewpoint::Left},
    {"front-right", Viewpoint::FrontRight},
};

enum class Setting { Id, Order, Shows, Picture, View };

struct SettingRule {
    std::string_view key;
    Setting setting;
    // When false, a second line with the key is a fault and the first one stands.
    bool repeats;
};

constexpr SettingRule kSettings[] = {
    {"id", Setting::Id, false},          {"order", Setting::Order, false}, {"shows", Setting::Shows, true},
    {"picture", Setting::Picture, true}, {"view", Setting::View, true},
};

constexpr std::string_view kLanguageStart = "==";

// A line "key: value"; nothing for another line.
std::optional<std::pair<std::string, std::string>> FieldOf(std::string_view line) {
    // Only the first colon divides the line, so a value may contain more: "title: Heart: the
    // valves" gives "title" and "Heart: the valves".
    const std::size_t colon = line.find(':');
    if (colon == line.npos)
        return std::nullopt;
    return std::pair{std::string(text::Trim(line.substr(0, colon))), std::string(text::Trim(line.substr(colon + 1)))};
}

// Good for one Read, which moves the lesson out. The file and the faults are held by reference and
// must outlive the reader.
class LessonReader {
public:
    LessonReader(const SourceFile& file, Faults& faults) : file(file), faults(faults) {}

    LessonSource Read() {
        const std::vector<std::string> lines = text::Split(file.bytes, '\n');
        std::size_t index = 0;
        for (; index < lines.size(); ++index) {
            const std::string_view line = text::Trim(lines[index]);
            if (line.starts_with(kLanguageStart))
                break;
            // Lines starting with '#' are comments only here among the settings; inside a text
            // they are part of the body.
            if (!line.empty() && !line.starts_with('#'))
                ReadSetting(line, Place(index));
        }
        // ReadText moves past at least its own "==" line, so this loop ends.
        while (index < lines.size())
            index = ReadText(lines, index);
        // A missing line has no place of its own, so the fault points at the first line; a missing
        // text below points at the last.
        if (lesson.id.empty())
            faults.Add({file.name, 1}, "a lesson needs an 'id: <entry id>' line");
        for (const std::string_view language : kContentLanguages)
            if (!lesson.TextIn(language))
                faults.Add(
                    {file.name, static_cast<int>(lines.size())},
                    fmt::format("the lesson has no text in '{}' (a line '== {}' starts it)", language, language));
        // The move is spelled out because returning a member would copy it.
        return std::move(lesson);
    }

private:
    SourcePlace Place(std::size_t index) const { return {file.name, static_cast<int>(index) + 1}; }

    void ReadSetting(std::string_view line, const SourcePlace& place) {
        const auto field = FieldOf(line);
        if (!field) {
            faults.Add(place,
                       fmt::format("'{}' is no setting: a lesson's text begins at a line '== <language>'", line));
            return;
        }
        const auto& [key, value] = *field;
        const auto rule = std::ranges::find(kSettings, key, &SettingRule::key);
        if (rule == std::end(kSettings)) {
            faults.Add(place, fmt::format("unknown setting '{}'", key));
            return;
        }
        if (value.empty()) {
            faults.Add(place, fmt::format("the setting '{}' is empty", key));
            return;
        }
        // Comes after the check for an empty value, so an empty "id:" followed by a filled one is
        // reported once, as empty, and not as given twice as well.
        if (!rule->repeats && !seen.insert(std::string(key)).second) {
            faults.Add(place, fmt::format("the setting '{}' is given twice", key));
            return;
        }
        switch (rule->setting) {
        case Setting::Id:
            lesson.id = value;
            lesson.place = place;
            break;
        case Setting::Order: {
            int order = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), order);
            // Reading stops at the first character that is no digit, so the end is compared too:
            // "12a" is refused, as are "0", "-3" and a number too large for an int.
            if (error != std::errc() || end != value.data() + value.size() || order < 1)
                faults.Add(place, fmt::format("the order '{}' is no whole number above 0", value));
            else
                lesson.order = order;
            break;
        }
        case Setting::Shows:
            lesson.shows.push_back({key, value, place});
            break;
        case Setting::Picture: {
            const std::vector<std::string> parts = text::SplitTrimmed(value, '|');
            // The count is checked before a part is touched. "chambers | Heart, Aorta | front"
            // gives three parts, of which the middle one is split again into two names.
            const std::optional<Viewpoint> viewpoint = parts.size() == 3 ? ParseViewpoint(parts[2]) : std::nullopt;
            std::vector<std::string> lit =
                parts.size() == 3 ? text::SplitTrimmed(parts[1], ',') : std::vector<std::string>();
            // A doubled or trailing comma leaves empty names; these are dropped without a fault,
            // unless no name remains.
            std::erase_if(lit, [](const std::string& name) { return name.empty(); });
            if (!viewpoint || parts[0].empty() || lit.empty())
                faults.Add(place,
                           "a picture is written 'picture: <name> | <structures, comma-separated> | <viewpoint>'");
            else
                lesson.pictures.push_back({parts[0], std::move(lit), *viewpoint, place});
            break;
        }
        case Setting::View: {
            const std::vector<std::string> parts = text::SplitTrimmed(value, '|');
            // Exactly two parts, so the link target must be written without a '|' of its own:
            // "Scapula (r) | back" is a view, "~Scapula (r)|spotlight | back" is a fault.
            const std::optional<Viewpoint> viewpoint = parts.size() == 2 ? ParseViewpoint(parts[1]) : std::nullopt;
            if (!viewpoint || parts[0].empty())
                faults.Add(place, "a view is written 'view: <link target> | <viewpoint>'");
            else
                lesson.views.push_back({parts[0], *viewpoint, place});
            break;
        }
        }
    }

    // From the line "== <language>" to the next one; gives the index of the next.
    std::size_t ReadText(const std::vector<std::string>& lines, std::size_t start) {
        LessonText made{.language = std::string(text::Trim(text::Trim(lines[start]).substr(kLanguageStart.size()))),
                        .place = Place(start)};
        // A text in an unknown language is still read to its end, so that its other mistakes are
        // reported and the next text is found, but it is not kept.
        const bool known = std::ranges::find(kContentLanguages, made.language) != kContentLanguages.end();
        if (!known)
            faults.Add(made.place, fmt::format("'{}' is no content language ({})", made.language,
                                               text::Join(kContentLanguages, ", ")));
        else if (lesson.TextIn(made.language))
            faults.Add(made.place, fmt::format("the text in '{}' is given twice", made.language));

        std::size_t index = start + 1;
        // Its title and subtitle, up to the first blank line.
        for (; index < lines.size() && !text::IsBlank(lines[index]); ++index) {
            const std::string_view line = text::Trim(lines[index]);
            // A new language may begin without a blank line before it; the text that it cuts short
            // is then reported as empty.
            if (line.starts_with(kLanguageStart))
                break;
            const auto field = FieldOf(line);
            // Points at the field that the line fills, or at nothing for a line of another kind. A
            // pointer that is set means the line had a colon, so the field can be read below.
            std::string* into = !field                       ? nullptr
                                : field->first == "title"    ? &made.title
                                : field->first == "subtitle" ? &made.subtitle
                                                             : nullptr;
            if (!into)
                faults.Add(Place(index), fmt::format("'{}' is neither 'title:' nor 'subtitle:'; a blank line ends "
                                                     "them, and the text follows",
                                                     line));
            else if (!into->empty())
                faults.Add(Place(index), fmt::format("the {} is given twice", field->first));
            else
                *into = field->second;
        }
        if (made.title.empty())
            faults.Add(made.place, fmt::format("the text in '{}' has no title", made.language));

        std::vector<std::string_view> body;
        for (; index < lines.size() && !text::Trim(lines[index]).starts_with(kLanguageStart); ++index) {
            // Blank lines are skipped only before the first line of the body; later ones stay, as
            // they part its paragraphs.
            if (body.empty() && text::IsBlank(lines[index]))
                continue;
            if (body.empty())
                made.bodyLine = static_cast<int>(index) + 1;
            body.push_back(text::TrimEnd(lines[index]));
        }
        // Lines of spaces were trimmed to nothing above, so testing for empty finds them too.
        while (!body.empty() && body.back().empty())
            body.pop_back();
        made.body = text::Join(body, "\n");
        if (made.body.empty())
            faults.Add(made.place, fmt::format("the text in '{}' is empty", made.language));
        if (known)
            lesson.texts.push_back(std::move(made));
        return index;
    }

    const SourceFile& file;
    Faults& faults;
    LessonSource lesson;
    std::set<std::string, std::less<>> seen;
};

} // namespace

// The pointer leads into the list of texts and is valid only until that list changes. Of two texts
// in one language it gives the first.
const LessonText* LessonSource::TextIn(std::string_view language) const {
    const auto found = std::ranges::find(texts, language, &LessonText::language);
    return found != texts.end() ? &*found : nullptr;
}

std::optional<Viewpoint> ParseViewpoint(std::string_view word) {
    const auto found = std::ranges::find(kViewpoints, text::Trim(word), &ViewpointWord::word);
    return found != std::end(kViewpoints) ? std::optional(found->viewpoint) : std::nullopt;
}

std::vector<SourceFile> ListLessons(const std::filesystem::path& tables) {
    namespace fs = std::filesystem;
    fs::path base = tables.lexically_normal();
    // A path written with a slash at its end has an empty last name. Taking the parent turns
    // "data/tables/" into "data/tables", so that the names made below begin with "tables".
    if (base.filename().empty())
        base = base.parent_path();
    const fs::path folder = base / kLessonFolder;
    // Tables without a lesson folder are no error; they just have no lessons.
    if (!fs::is_directory(folder))
        return {};
    std::vector<fs::path> paths;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == kLessonExtension)
            paths.push_back(entry.path().lexically_relative(base));
    // A directory is listed in no particular order. Sorting by the form with forward slashes gives
    // the same order on each build and platform.
    std::ranges::sort(paths,
                      [](const fs::path& a, const fs::path& b) { return a.generic_string() < b.generic_string(); });
    std::vector<SourceFile> files;
    for (const fs::path& path : paths) {
        std::optional<std::string> bytes = files::Read(base / path);
        // Unlike mistakes in a lesson, a file that cannot be read stops the build, since leaving
        // it out would silently drop a lesson.
        if (!bytes)
            throw std::runtime_error(fmt::format("{} cannot be read", (base / path).string()));
        files.push_back({(base.filename() / path).generic_string(), std::move(*bytes)});
    }
    return files;
}

std::vector<LessonSource> ReadLessons(std::span<const SourceFile> files, Faults& faults) {
    std::vector<LessonSource> lessons;
    for (const SourceFile& file : files)
        lessons.push_back(LessonReader(file, faults).Read());
    return lessons;
}

} // namespace soma::content
