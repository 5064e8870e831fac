#include "lessons/lesson_text_parser.h"

#include "content/library/lesson_markup.h"
#include "services/vocabulary/content_keys.h"

namespace soma {

std::vector<LinkRecord> LessonTextParser::ExtractLinks(std::string_view text) {
    std::vector<LinkRecord> links;
    for (markup::Link& link : markup::FindLinks(text))
        links.push_back({.id = ToLinkId(link.target), .text = std::move(link.text)});
    return links;
}

std::string LessonTextParser::ToLinkId(std::string_view target) {
    if (text::IsBlank(target))
        return std::string(target);
    std::string id = markup::LinkIdOf(target);
    std::string normalised = NormalizeCommaList(target);
    // The first target registered under an id stays its target. A hashed id (as a cue table names a long target)
    // stands for a target that only its link can tell, so it never takes the id's place, and the link's target
    // replaces it where it came first.
    const std::string* known = targets.Find(id);
    const bool hashed = text::StartsWithIgnoreCase(normalised, markup::kHashedIdPrefix);
    if (!known && !hashed)
        targets.TryAdd(id, std::move(normalised));
    else if (known && text::EqualsIgnoreCase(*known, id) && !hashed)
        targets[id] = std::move(normalised);
    return id;
}

std::string LessonTextParser::LinkText(std::string_view id) const {
    if (id.empty())
        return {};
    const std::string* target = targets.Find(std::string(id));
    return target ? *target : std::string(id);
}

} // namespace soma
