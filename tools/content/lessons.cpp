// The lessons checked against the library and the body, with what each link names and where the narration says it.
#include "tools/content/lessons.h"

#include "content/library/lesson_markup.h"
#include "content/library/static_term_tables.h"
#include "engine/text/text.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>

namespace soma::content {

namespace {

// Turns parsed lessons into plans: BodyIndex maps names to structures and landmarks,
// TargetResolver expands a link's target into those, and LessonPlanner runs each lesson through
// both. Problems go into a shared Faults list and planning carries on, so one run reports as many
// as it can and a faulty lesson still yields a plan. Within a lesson, pictures are planned before
// texts, because the texts swap picture names for files. The planner also keeps the entry ids it
// has seen, so one planner must serve all lessons. Plans hold pointers into the lesson sources and
// indices into the body, which must stay as they were.
template <class Range, class Value>
bool Holds(const Range& range, const Value& value) {
    return std::ranges::find(range, value) != std::ranges::end(range);
}

// Every name a link can give, ignoring case.
class BodyIndex {
public:
    explicit BodyIndex(const Body& body) : body(body) {
        // The first entry of a name wins, since emplace leaves an existing key alone. Each
        // structure goes in just before its own landmarks, so a landmark of an earlier structure
        // hides a later structure of the same name.
        for (std::size_t index = 0; index < body.structures.size(); ++index) {
            const Structure& structure = body.structures[index];
            byName.emplace(text::FoldCase(structure.name), BodyTarget{index});
            for (std::size_t number = 0; number < structure.landmarks.size(); ++number)
                byName.emplace(text::FoldCase(structure.landmarks[number].record), BodyTarget{index, number});
        }
    }

    const Structure& StructureOf(const BodyTarget& target) const { return body.structures[target.structure]; }

    // Folds the name as the keys were folded and drops the blanks around it. The result may be a
    // landmark, so a caller that needs a whole structure must test `landmark`.
    std::optional<BodyTarget> Find(std::string_view name) const {
        const auto found = byName.find(text::FoldCase(text::Trim(name)));
        return found != byName.end() ? std::optional(found->second) : std::nullopt;
    }

    // What a pattern matches, as the program reads it.
    std::vector<BodyTarget> Matching(std::string_view stem) const {
        // Walks the whole map, so matches come in the order of the folded names, not of the body,
        // and landmarks are among them.
        std::vector<BodyTarget> found;
        for (const auto& [name, target] : byName)
            if (markup::StemMatches(stem, name))
                found.push_back(target);
        return found;
    }

    // "bone_arm": the structures of a layer that lie in a region.
    std::vector<BodyTarget> OfLayerAndKind(std::string_view name) const {
        // Splits at the first separator: "bone_arm" gives the layer "bone" and the region "arm".
        // When either half does not parse the result is empty, which Member reports as a name that
        // is nothing in the body.
        const std::size_t separator = name.find(markup::kTokenSeparator);
        if (separator == name.npos)
            return {};
        const std::optional<LayerCode> layer = TryParseLayerCode(text::Trim(name.substr(0, separator)));
        const std::optional<ModelKind> kind = TryParseKind(text::Trim(name.substr(separator + 1)));
        if (!layer || !kind)
            return {};
        std::vector<BodyTarget> found;
        for (std::size_t index = 0; index < body.structures.size(); ++index) {
            // A structure can lie in several layers and regions; it counts when both lists hold
            // the asked value. Landmarks are left out here, unlike in Matching.
            const Structure& structure = body.structures[index];
            if (Holds(structure.layers, *layer) && Holds(structure.kinds, *kind))
                found.push_back({index});
        }
        return found;
    }

private:
    // Held by reference, and targets are positions in its `structures`, so the body must outlive
    // the index and keep its order.
    const Body& body;
    std::map<std::string, BodyTarget> byName;
};

// A fault comes with an empty `shown`, so callers can report the fault and still use the list.
struct Resolved {
    std::vector<BodyTarget> shown;
    // Why it shows nothing; empty when it does.
    std::string fault;
};

// What a link's target shows, by the grammar of the markup, with the named groups of the group file.
class TargetResolver {
public:
    // Keeps pointers to the entries of `file`, which must outlive the resolver and not grow. Of
    // two groups with the same name, ignoring case, the later one counts; groups with a blank name
    // cannot be reached and are left out.
    TargetResolver(const BodyIndex& index, const markup::PartGroupFile& file) : index(index) {
        for (const markup::PartGroupEntry& group : file.groups)
            if (!text::IsBlank(group.name))
                groups.insert_or_assign(text::FoldCase(text::Trim(group.name)), &group);
    }

    Resolved Resolve(std::string_view target) const {
        const markup::CueToken token = markup::ParseCueToken(target);
        if (token.name.empty())
            return {{}, "the link names nothing"};
        // Holds the groups open on the way down to the current one; it starts empty for each
        // target.
        std::set<std::string> expanding;
        return Members(markup::SplitMembers(token.name), expanding);
    }

private:
    // Each member adds what it names; one with the exclusion marker takes it away again.
    Resolved Members(const std::vector<std::string>& members, std::set<std::string>& expanding) const {
        // Members work from left to right, so order matters: adding A and B and then excluding A
        // leaves B, while excluding A first and then adding it leaves A. A structure named twice
        // is shown once, at its first place.
        Resolved resolved;
        for (const std::string& written : members) {
            const bool excluded = markup::StartsWithExclusion(written);
            // Blanks before the marker are trimmed first so that the cut removes exactly the
            // marker; the outer trim then drops blanks between the marker and the name.
            const std::string member(
                text::Trim(excluded ? text::TrimStart(written).substr(markup::kExclusionMarker.size()) : written));
            if (member.empty())
                continue;
            // An excluded member is resolved like any other, so a misspelt exclusion is a fault
            // too. The first faulty member fails the whole list.
            Resolved found = Member(member, expanding);
            if (!found.fault.empty())
                return found;
            for (const BodyTarget& one : found.shown) {
                const auto at = std::ranges::find(resolved.shown, one);
                if (excluded && at != resolved.shown.end())
                    resolved.shown.erase(at);
                else if (!excluded && at == resolved.shown.end())
                    resolved.shown.push_back(one);
            }
        }
        return resolved;
    }

    // Tries the readings in a fixed order: group, exact name, pattern, then layer and region. An
    // exact name comes before the last two, so a structure whose own name looks like a layer and a
    // region is still found as itself.
    Resolved Member(const std::string& member, std::set<std::string>& expanding) const {
        if (markup::HasGroupPrefix(member))
            return Group(member, expanding);
        std::vector<BodyTarget> found;
        if (const std::optional<BodyTarget> one = index.Find(member)) {
            // A structure named on its own must be on both bodies.
            if (!IsBuiltIn(index.StructureOf(*one)))
                return {{},
                        fmt::format("only the scanned body has '{}', so the built-in one could not show it",
                                    index.StructureOf(*one).name)};
            return {{*one}, {}};
        }
        if (text::Contains(member, markup::kPatternMarker)) {
            if (std::optional<std::string> fault = markup::PatternFault(member))
                return {{}, std::move(*fault)};
            // The stem is used without a test, which relies on PatternFault having turned away
            // every pattern that has none.
            found = index.Matching(*markup::PatternStem(member));
        } else {
            found = index.OfLayerAndKind(member);
        }
        if (found.empty())
            return {{}, fmt::format("'{}' names nothing in the body", member)};
        // A pattern or a layer's region shows on each body what that body has of it, so it needs something on both.
        std::erase_if(found, [&](const BodyTarget& one) { return !IsBuiltIn(index.StructureOf(one)); });
        // Reached with an empty list only when everything matched is on the scanned body alone. If
        // a pattern matches three structures and one is only scanned, the other two are returned
        // without a fault.
        if (found.empty())
            return {{},
                    fmt::format("only the scanned body has what '{}' names, so the built-in one could not show it",
                                member)};
        return {std::move(found), {}};
    }

    Resolved Group(const std::string& name, std::set<std::string>& expanding) const {
        // The name is looked up with its group prefix still on, so the names in the group file
        // must carry it as well.
        const std::string key = text::FoldCase(name);
        const auto group = groups.find(key);
        if (group == groups.end())
            return {{}, fmt::format("'{}' is no group of the group file", name)};
        // A failed insert means that this group is already being expanded further up, which would
        // otherwise recurse without end.
        if (!expanding.insert(key).second)
            return {{}, fmt::format("the group '{}' holds itself", name)};
        Resolved resolved = Members(group->second->patterns, expanding);
        // Closed again once expanded, so that two groups may share a third: if A holds B and C,
        // and both hold D, D is expanded twice and is no cycle.
        expanding.erase(key);
        if (!resolved.fault.empty())
            return {{}, fmt::format("the group '{}': {}", name, resolved.fault)};
        // Exclusions can take away all that the other members added without any member being at
        // fault, so emptiness needs its own test.
        if (resolved.shown.empty())
            return {{}, fmt::format("the group '{}' shows nothing", name)};
        return resolved;
    }

    const BodyIndex& index;
    std::map<std::string, const markup::PartGroupEntry*> groups;
};

int LineOf(const LessonText& text, std::size_t offset) {
    return text.bodyLine + static_cast<int>(std::count(text.body.begin(), text.body.begin() + offset, '\n'));
}

// A picture's name stands in its file's name.
bool IsPictureName(std::string_view name) {
    // The underscore is refused because it joins the lesson's id to the name in the file. With it,
    // id "a" and name "b_c" would make the same file as id "a_b" and name "c".
    return !name.empty() && std::ranges::all_of(name, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

std::string Capitalized(std::string_view words) {
    // Works on decoded characters, since a first letter outside ASCII takes several bytes and
    // cutting off one byte would break it.
    std::u32string characters = text::Decode(words);
    if (characters.empty())
        return "";
    return text::ToUpper(text::Encode(characters.substr(0, 1))) + text::Encode(characters.substr(1));
}

// Ends a heading, a list item or a paragraph with a stop, so that the voice pauses where a reader's eye does.
void AppendSentence(std::string& spoken, std::string_view sentence) {
    const std::string_view trimmed = text::Trim(sentence);
    if (trimmed.empty())
        return;
    // The line break goes before a sentence, not after it; SpeechOf counts on this one character
    // when it works out where a block starts. A blank sentence adds neither.
    if (!spoken.empty())
        spoken += "\n";
    spoken += trimmed;
    // "The heart" becomes "The heart.", while "Look:" stays as it is. Only the last byte is
    // compared, so any other ending, such as a closing bracket, gets a stop.
    if (std::string_view(".!?:;").find(trimmed.back()) == std::string_view::npos)
        spoken += ".";
}

// What the narration says, and where in it each link's words begin (in code points), link by link in the order of
// the text.
struct Spoken {
    std::string text;
    std::vector<std::pair<std::string, std::size_t>> links;
};

Spoken SpeechOf(std::string_view body, std::string_view language) {
    const markup::Article article = markup::ParseArticle(body);
    Spoken spoken;
    for (std::size_t section = 0; section < article.sections.size(); ++section) {
        if (!article.present[section])
            continue;
        // The main section has no spoken heading; the others begin with their title, in Russian
        // for Russian and from the first column for any other language.
        if (section != static_cast<std::size_t>(markup::Section::Main))
            AppendSentence(spoken.text, Capitalized(markup::kSectionTitles[section][language == kRussian ? 1 : 0]));
        for (const markup::Block& block : article.sections[section]) {
            if (block.kind != markup::Block::Kind::Text)
                continue;
            std::string sentence;
            // Foretells where AppendSentence will put this block: at the end of the text, plus one
            // for the line break when something is there already. The two must change together.
            const std::size_t start = text::Length(spoken.text) + (spoken.text.empty() ? 0 : 1);
            std::optional<std::string> previous;
            for (const markup::Span& span : block.spans) {
                // A link whose words are split over neighbouring spans is entered once. A span
                // without a link resets `previous`, so the same id counts again after plain text.
                if (span.linkId && span.linkId != previous)
                    spoken.links.emplace_back(*span.linkId, start + text::Length(sentence));
                previous = span.linkId;
                sentence += span.text;
            }
            // The blanks a sentence begins with are not said, and do not count.
            const std::size_t leading = text::Length(sentence) - text::Length(text::TrimStart(sentence));
            // Goes back from the newest link to the first that lies before this block. With start
            // 11 and "  The heart" linked at "heart", the link was entered at 17 and moves by the
            // two blanks to 15. A link that began within the blanks moves to the start.
            for (auto it = spoken.links.rbegin(); it != spoken.links.rend() && it->second >= start; ++it)
                it->second = it->second >= start + leading ? it->second - leading : start;
            AppendSentence(spoken.text, sentence);
        }
    }
    return spoken;
}

class LessonPlanner {
public:
    LessonPlanner(const BodyIndex& index, const TargetResolver& resolver, Faults& faults)
        : index(index), resolver(resolver), faults(faults) {}

    PlannedLesson Plan(const LessonSource& source) {
        PlannedLesson lesson{.source = &source};
        if (!source.id.empty()) {
            // Only an id that the library lists is remembered, so an unlisted one shared by two
            // lessons gives the unlisted fault twice and no duplicate fault.
            if (static_terms::LookupTermTable(source.id).empty())
                faults.Add(source.place, fmt::format("the library lists no entry '{}'", source.id));
            else if (const auto [earlier, added] = ids.emplace(source.id, source.place); !added)
                faults.Add(source.place, fmt::format("the entry '{}' has a lesson already ({}:{})", source.id,
                                                     earlier->second.file, earlier->second.line));
            lesson.categoryKey = std::string(static_terms::TryFindSectionKey(source.id).value_or(""));
        }
        // These come before the texts so that their patterns lead `partPatterns`. A pattern is
        // added even when it has a fault.
        for (const TableField& shows : source.shows) {
            const Resolved resolved = resolver.Resolve(shows.value);
            if (!resolved.fault.empty())
                faults.Add(shows.place, resolved.fault);
            AddPattern(lesson, shows.value);
        }
        for (const LessonPicture& picture : source.pictures)
            PlanPicture(lesson, picture);
        // Views are only checked here; they are not copied into the plan, but can be reached
        // through its `source`.
        for (const LessonView& view : source.views)
            if (const Resolved resolved = resolver.Resolve(view.target); !resolved.fault.empty())
                faults.Add(view.place, resolved.fault);
        for (const LessonText& text : source.texts)
            lesson.texts.push_back(PlanText(lesson, text));
        CompareLanguages(lesson);
        return lesson;
    }

private:
    // What the model loads for a target, member by member as the program reads an item's patterns: a landmark is a
    // pin on its host, so the host is loaded; anything else as it is written.
    void AddPattern(PlannedLesson& lesson, std::string_view target) const {
        for (std::string pattern : markup::SplitMembers(markup::ParseCueToken(target).name)) {
            if (const std::optional<BodyTarget> one = index.Find(pattern); one && one->landmark)
                pattern = index.StructureOf(*one).name;
            // Compared letter by letter, so two spellings of a name that differ in case are both
            // kept.
            if (!Holds(lesson.partPatterns, pattern))
                lesson.partPatterns.push_back(std::move(pattern));
        }
    }

    void PlanPicture(PlannedLesson& lesson, const LessonPicture& picture) {
        // A picture with a bad name is not planned, so each image in the texts that uses it is
        // reported as well.
        if (!IsPictureName(picture.name)) {
            faults.Add(picture.place, fmt::format("a picture's name '{}' holds only a-z, 0-9 and '-'", picture.name));
            return;
        }
        if (std::ranges::any_of(lesson.pictures, [&](const auto& other) { return other.source->name == picture.name; }))
            faults.Add(picture.place, fmt::format("the picture '{}' is given twice", picture.name));
        // For the lesson "heart" and the picture "front", the file is
        // "pictures/lessons/heart_front.png".
        PlannedPicture planned{.source = &picture,
                               .file =
                                   fmt::format("{}/{}_{}.png", kLessonPictureFolder, lesson.source->id, picture.name)};
        // Names are looked up directly, so groups, patterns and regions do not work here. A bad
        // name is reported and left out, and the rest stay lit.
        for (const std::string& name : picture.lit) {
            const std::optional<BodyTarget> target = index.Find(name);
            if (!target || target->landmark)
                faults.Add(picture.place, fmt::format("'{}' is no structure of the body", name));
            else if (!IsBuiltIn(index.StructureOf(*target)))
                faults.Add(picture.place, fmt::format("only the scanned body has '{}'", name));
            else
                planned.lit.push_back(*target);
        }
        lesson.pictures.push_back(std::move(planned));
    }

    // Gives the first picture of that name. The pointer holds only until `pictures` grows, which
    // it no longer does once the texts are planned.
    const PlannedPicture* PictureNamed(const PlannedLesson& lesson, std::string_view name) const {
        const auto found = std::ranges::find_if(
            lesson.pictures, [&](const PlannedPicture& picture) { return picture.source->name == name; });
        return found != lesson.pictures.end() ? &*found : nullptr;
    }

    PlannedText PlanText(PlannedLesson& lesson, const LessonText& text) {
        PlannedText planned{.language = text.language, .title = text.title, .subtitle = text.subtitle};
        // Images and links to them name the lesson's pictures, which become their files.
        struct Named {
            text::Range range;
            std::string name;
            bool link;
        };
        std::vector<Named> images;
        for (const markup::InlineImage& image : markup::FindImages(text.body))
            images.push_back({image.range, image.path, false});
        std::vector<markup::Link> links;
        // Links to pictures go with the images, whose names are replaced; the others name parts of
        // the body and are resolved further down.
        for (markup::Link& link : markup::FindLinks(text.body)) {
            if (const std::optional<std::string> path = markup::ImageLinkPath(link.target))
                images.push_back({link.range, *path, true});
            else
                links.push_back(std::move(link));
        }
        // The two searches filled the list one after the other, but the copying below runs once
        // from front to back and needs rising offsets.
        std::ranges::sort(images, {}, [](const Named& image) { return image.range.offset; });
        std::size_t copied = 0;
        for (const Named& image : images) {
            const PlannedPicture* picture = PictureNamed(lesson, text::Trim(image.name));
            // `copied` stays where it was, so the unknown image is carried over unchanged with the
            // next piece of text.
            if (!picture) {
                faults.Add({text.place.file, LineOf(text, image.range.offset)},
                           fmt::format("'{}' is no picture of the lesson: a line 'picture: {} | <structures> | "
                                       "<viewpoint>' makes it",
                                       image.name, image.name));
                continue;
            }
            // "...(<name>)" becomes "...(<file>)", and a link's "(<image:name>)" "(<image:file>)".
            const std::string_view written = std::string_view(text.body).substr(image.range.offset, image.range.size);
            planned.body += text.body.substr(copied, image.range.offset - copied);
            // Keeps everything up to the last "(<", so that a caption holding the same characters
            // is not cut short.
            planned.body += written.substr(0, written.rfind("(<") + 2);
            planned.body += image.link ? std::string(markup::kImageLinkPrefix) + picture->file : picture->file;
            planned.body += ">)";
            copied = image.range.End();
        }
        planned.body += text.body.substr(copied);

        const Spoken spoken = SpeechOf(text.body, text.language);
        planned.spoken = spoken.text;
        std::map<std::string, std::size_t> heard;
        for (const markup::Link& link : links) {
            // The link's range belongs to the body as written; in `planned.body` the longer file
            // names have shifted the offsets.
            const SourcePlace place{text.place.file, LineOf(text, link.range.offset)};
            Resolved resolved = resolver.Resolve(link.target);
            if (!resolved.fault.empty())
                faults.Add(place, resolved.fault);
            AddPattern(lesson, link.target);
            LessonLink plannedLink{.target = link.target,
                                   .linkId = markup::LinkIdOf(link.target),
                                   .shown = std::move(resolved.shown),
                                   .place = place};
            // The n-th link of an id in the text is its n-th in the speech.
            std::size_t seen = heard[plannedLink.linkId]++;
            // `heard` gave the number of earlier links with this id, and only matching entries
            // count it down. For the third link it is 2, so two matches are passed and the next is
            // taken. Without a match `spokenAt` stays 0.
            for (const auto& [id, at] : spoken.links)
                if (id == plannedLink.linkId && seen-- == 0) {
                    plannedLink.spokenAt = at;
                    break;
                }
            planned.links.push_back(std::move(plannedLink));
        }
        return planned;
    }

    // Each language's links must show the same structures, whatever their order.
    void CompareLanguages(const PlannedLesson& lesson) {
        if (lesson.texts.size() < 2)
            return;
        // Keyed by the id of the target's name part, not by `linkId`. The first link of each id is
        // kept, so a fault points at its first place in the text.
        const auto targets = [](const PlannedText& text) {
            std::map<std::string, const LessonLink*> made;
            for (const LessonLink& link : text.links)
                made.emplace(markup::LinkIdOf(markup::ParseCueToken(link.target).name), &link);
            return made;
        };
        const PlannedText& first = lesson.texts.front();
        const auto firstTargets = targets(first);
        // Each later text is compared with the first one, in both directions. If the first links A
        // and B and the second A and C, B is reported at its line in the first and C at its line
        // in the second.
        for (std::size_t other = 1; other < lesson.texts.size(); ++other) {
            const PlannedText& second = lesson.texts[other];
            const auto secondTargets = targets(second);
            const auto report = [&](const auto& from, const auto& against, const PlannedText& in,
                                    const PlannedText& lacking) {
                for (const auto& [id, link] : from)
                    if (!against.contains(id))
                        faults.Add(link->place, fmt::format("the text in '{}' links '{}', and that in '{}' does not",
                                                            in.language, id, lacking.language));
            };
            report(firstTargets, secondTargets, first, second);
            report(secondTargets, firstTargets, second, first);
        }
    }

    const BodyIndex& index;
    const TargetResolver& resolver;
    Faults& faults;
    // Where each listed entry id was first used, kept across the lessons so that a later duplicate
    // can name that place.
    std::map<std::string, SourcePlace> ids;
};

} // namespace

std::vector<PlannedLesson> PlanLessons(std::span<const LessonSource> lessons, const Body& body,
                                       const markup::PartGroupFile& groups, Faults& faults) {
    // Built in this order because each object holds references to those before it. They last only
    // for this call, and the plans keep nothing of them. One plan comes back for each lesson, in
    // the same order, with or without faults.
    const BodyIndex index(body);
    const TargetResolver resolver(index, groups);
    LessonPlanner planner(index, resolver, faults);
    std::vector<PlannedLesson> planned;
    for (const LessonSource& lesson : lessons)
        planned.push_back(planner.Plan(lesson));
    return planned;
}

} // namespace soma::content
