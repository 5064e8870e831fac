/*
 * Builds the ordered list of picture candidates for one row. Names taken from the item's id and
 * tags pass through SanitizeFileName and are added under the resource folder only if something is
 * left of them. More specific names go in before general ones: the id's name precedes its variants
 * for each side, and tags as written precede the table's names for them.
 */
#include "home/library/library_thumbnails.h"

#include "content/library/static_term_tables.h"
#include "engine/text/ordered_map.h"
#include "reader/item_list/list_thumbnails.h"
#include "services/vocabulary/model_kinds.h"

namespace soma::library_thumbnails {
namespace {

constexpr std::array<std::string_view, 2> kRemoved{"\"", "'"};
constexpr std::string_view kForbidden = "<>:/\\|?*";
// The rest of a prefixed id names its picture with underscores: "item-hand-bones" looks for "hand_bones".
constexpr std::string_view kIdFrom = "-";
constexpr std::string_view kIdTo = "_";

// Built on the first call; the language runs this initialisation once even when several threads
// arrive together.
const OrderedMap<std::string, std::string, IgnoreCase>& TagImages() {
    static const OrderedMap<std::string, std::string, IgnoreCase> images{
        {"bone", "bones"},     {"joint", "joints"}, {"muscle", "muscles"},
        {"vessel", "vessels"}, {"nerve", "nerves"}, {"organ", "organs"},
    };
    return images;
}

// Copies the text between matches and puts the replacement in place of each match, which relies on
// the matches coming in ascending order without overlap. Without a match the text comes back
// unchanged.
std::string ReplaceIgnoreCase(std::string_view text, std::string_view from, std::string_view to) {
    std::string replaced;
    std::size_t at = 0;
    for (const text::Range& match : text::FindAllIgnoreCase(text, from)) {
        replaced.append(text.substr(at, match.offset - at)).append(to);
        at = match.End();
    }
    return replaced.append(text.substr(at));
}

void AddResourceCandidate(std::vector<std::string>& candidates, std::string_view name) {
    const std::string sanitized = SanitizeFileName(name);
    if (!sanitized.empty())
        list_thumbnails::AddCandidate(candidates, fmt::format("{}{}", kResourceFolder, sanitized));
}

void AddIdCandidates(std::vector<std::string>& candidates, std::string_view id) {
    if (text::IsBlank(id) || !text::StartsWithIgnoreCase(id, static_terms::kContentIdPrefix))
        return;
    const std::string rest(
        text::Trim(ReplaceIgnoreCase(id.substr(static_terms::kContentIdPrefix.size()), kIdFrom, kIdTo)));
    AddResourceCandidate(candidates, rest);
    // A name that already ends in a side's suffix stops here, so that no second suffix is put
    // after it.
    for (const Side side : kSides)
        if (text::EndsWithIgnoreCase(rest, SideSuffix(side)))
            return;
    for (const Side side : kSides)
        AddResourceCandidate(candidates, rest + std::string(SideSuffix(side)));
}

} // namespace

std::string SanitizeFileName(std::string_view name) {
    if (text::IsBlank(name))
        return "";
    std::string cleaned(name);
    for (const std::string_view removed : kRemoved)
        cleaned = text::Replace(cleaned, removed, "");
    // Trimmed after the quotes are gone, so blanks just inside them go too: a quoted " hand "
    // becomes "hand".
    cleaned = std::string(text::Trim(cleaned));
    // The cast matters where char is signed: the bytes of a non-ASCII letter would be negative
    // there, count as below 0x20 and turn into underscores.
    for (char& c : cleaned)
        if (kForbidden.find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 0x20)
            c = '_';
    // "." and ".." are no file's names: they name folders.
    if (cleaned.find_first_not_of('.') == std::string::npos)
        return "";
    return cleaned;
}

std::vector<std::string> BuildThumbnailCandidates(const ContentItem& item) {
    std::vector<std::string> candidates = list_thumbnails::BuildThumbnailCandidates(item);
    AddIdCandidates(candidates, item.id);
    for (const std::string& tag : item.tags)
        if (!text::IsBlank(tag))
            AddResourceCandidate(candidates, tag);
    // A second pass, so that the tags' own names all come before the table's: the tags "bone" and
    // "hand" give "bone", "hand", then "bones".
    for (const std::string& tag : item.tags)
        if (const std::string* image = TagImages().Find(std::string(text::Trim(tag))))
            AddResourceCandidate(candidates, *image);
    return candidates;
}

} // namespace soma::library_thumbnails
