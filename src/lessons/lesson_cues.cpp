// How the target of a lesson's link becomes a cue: a structure, a landmark on its host, or a group.
#include "lessons/lesson_scene_controller.h"
#include "services/vocabulary/content_keys.h"

namespace soma {
namespace {

// Compares whole items, trimmed and ignoring case, so a value that is only part of a longer item
// does not count. The value itself is not trimmed, and a blank list or value matches nothing.
bool ListContains(std::string_view list, std::string_view value) {
    if (text::IsBlank(list) || text::IsBlank(value))
        return false;
    for (std::string_view item : text::Split(list, markup::kCommaSeparator))
        if (text::EqualsIgnoreCase(text::Trim(item), value))
            return true;
    return false;
}

} // namespace

std::vector<std::string> LessonSceneController::ResolvePatterns(std::span<const std::string> patterns) {
    return groups.ResolvePatterns(patterns);
}

// A name that resolves to a single structure is not yet a group; it takes two or more results, or
// group syntax in the name itself. The syntax tests still catch a pattern that resolves to one
// name or to none.
bool LessonSceneController::IsGroupPattern(std::string_view name) {
    if (text::IsBlank(name))
        return false;
    const std::string pattern(name);
    return ResolvePatterns(std::span(&pattern, 1)).size() > 1 || text::Contains(name, markup::kPatternMarker) ||
           markup::EndsWithWildcard(name) || markup::StartsWithExclusion(name);
}

// The order of the tests decides. Group syntax comes first, then the catalogue, so that a
// structure whose own name holds the token separator stays a part. A record carrying the group tag
// does not settle it and goes on to the separator test. An empty name falls back to Part.
PartCue::Kind LessonSceneController::ClassifyName(std::string_view name) {
    const std::string_view trimmed = text::Trim(name);
    if (trimmed.empty())
        return PartCue::Kind::Part;
    if (markup::IsWrittenAsGroup(trimmed) || IsGroupPattern(trimmed))
        return PartCue::Kind::Group;
    if (const StructureRecord* record = catalog.Find(trimmed); record && !ListContains(record->categories, kGroupTag))
        return PartCue::Kind::Part;
    return TrySplitLabelled(trimmed) || text::Contains(trimmed, std::string_view(&markup::kTokenSeparator, 1))
               ? PartCue::Kind::Landmark
               : PartCue::Kind::Part;
}

// For three words A, B and C joined by separators, the host "A B" with the landmark C is tried
// first, then the host A with "B C". A label confirms a split when it equals either the full name
// or the landmark half, ignoring case.
std::optional<std::pair<std::string, std::string>>
LessonSceneController::TrySplitLabelled(std::string_view name) const {
    if (text::IsBlank(name))
        return std::nullopt;
    // The rightmost separator that the host's labels confirm; a name that ends in one is no landmark.
    std::size_t at = name.rfind(markup::kTokenSeparator);
    // Both halves must be non-empty. The lower bound also keeps at - 1 from wrapping round to the
    // end of the string, which would restart the search and never finish.
    while (at != std::string_view::npos && at >= 1 && at + 1 < name.size()) {
        const std::string_view host = name.substr(0, at);
        const std::string_view landmark = name.substr(at + 1);
        for (const LabelEntry& entry : viewer.Annotations().Labels().EntriesFor(host))
            if (text::EqualsIgnoreCase(entry.label, name) || text::EqualsIgnoreCase(entry.label, landmark))
                return std::pair{std::string(host), std::string(landmark)};
        at = name.rfind(markup::kTokenSeparator, at - 1);
    }
    return std::nullopt;
}

// A confirmed split gives its host. Without one the name is cut at the first separator, not the
// last, so unconfirmed A, B and C give A. A name that starts with a separator comes back whole.
std::string LessonSceneController::TargetNameOf(std::string_view name) const {
    if (auto split = TrySplitLabelled(name))
        return std::move(split->first);
    const std::size_t at = name.find(markup::kTokenSeparator);
    return std::string(at != std::string_view::npos && at > 0 ? name.substr(0, at) : name);
}

bool LessonSceneController::IsCatalogPlain(std::string_view name) const {
    if (text::IsBlank(name))
        return false;
    const StructureRecord* record = catalog.Find(text::Trim(name));
    return record && !ListContains(record->categories, kGroupTag);
}

PartCue LessonSceneController::MakeCue(const std::string& linkId, std::string sourceText, bool stored) {
    const markup::CueToken token = markup::ParseCueToken(parser.LinkText(linkId));
    PartCue cue{.name = linkId, .sourceText = std::move(sourceText), .rawName = token.name};
    const std::string& text = token.name;
    PartGroupFlags flags;
    // A cue made for a tap keeps the whole text as its target even for a landmark, while a stored
    // cue's target is cut down to the host. The raw name holds the full text in both cases.
    if (!stored) {
        cue.kind = ClassifyName(text);
        cue.targetName = text;
        if (cue.kind == PartCue::Kind::Group)
            flags = groups.GetGroupFlags(text);
    } else if (text.empty()) {
        cue.targetName = text;
    } else if (markup::IsWrittenAsGroup(text) || IsGroupPattern(text)) {
        cue.kind = PartCue::Kind::Group;
        cue.targetName = text;
        flags = groups.GetGroupFlags(text);
    } else {
        const bool landmark =
            !IsCatalogPlain(text) &&
            (TrySplitLabelled(text) || text::Contains(text, std::string_view(&markup::kTokenSeparator, 1)));
        cue.kind = landmark ? PartCue::Kind::Landmark : PartCue::Kind::Part;
        cue.targetName = landmark ? TargetNameOf(text) : text;
    }
    // Either source can switch a flag on and neither can switch it off. Only groups have flags
    // looked up; other kinds rely on what the link's token says.
    cue.groupFlags = {.transient = token.transient || flags.transient, .spotlight = token.spotlight || flags.spotlight};
    if (cue.kind == PartCue::Kind::Group)
        cue.tokens = markup::SplitMembers(text);
    return cue;
}

void LessonSceneController::BuildCues(const ContentItem& item) {
    for (LinkRecord& link : parser.ExtractLinks(item.body)) {
        // The first link to a target makes its cue; a link to a picture is none.
        if (cues.Contains(link.id) || markup::ImageLinkPath(parser.LinkText(link.id)))
            continue;
        // Time and pose are still missing here; ApplyCueTimes and ApplyPoses fill them in on the
        // stored cues.
        cues.TryAdd(link.id, MakeCue(link.id, std::move(link.text), true));
    }
}

// Returns a copy, so a run keeps its cue even when another lesson clears the map.
PartCue LessonSceneController::GetOrCreateCue(const std::string& linkId) {
    if (const PartCue* stored = cues.Find(linkId))
        return *stored;
    // Made again at every tap, without a time or a pose.
    return MakeCue(linkId, linkId, false);
}

} // namespace soma
