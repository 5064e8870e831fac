/*
 * Parses lesson markup into articles, and the targets of its links into names, groups and
 * patterns. ParseArticle cuts the text at blank lines, lets known headings choose the section, and
 * hands each other piece to AddBlock, which decides between heading, quote, callout, list and
 * paragraph. Their text goes through ParseInline, which takes out the links first and then nests
 * the emphasis in the stretches between and inside them. FindCueMarkers walks the same links on
 * the raw text to place each target along it. The functions keep no state between calls but the
 * compiled rules.
 */
#include "content/library/lesson_markup.h"

#include "engine/io/crypto.h"
#include "engine/text/regex.h"
#include "services/vocabulary/content_keys.h"

#include <fmt/format.h>

#include <algorithm>

namespace soma::markup {
namespace {

// Compiled at the first call and kept for the life of the program, as are the other rules here.
const Regex& LinkRule() {
    static const Regex rule(kLinkPattern, {.singleLine = true});
    return rule;
}

const Regex& ImageRule() {
    static const Regex rule(kImagePattern, {.singleLine = true});
    return rule;
}

// Two digits a byte, padded with zero: the byte 10 gives "0a". The loop reads unsigned chars, so
// that a byte above 127 does not turn negative.
std::string HexOf(std::string_view bytes) {
    std::string hex;
    for (const unsigned char byte : bytes)
        hex += fmt::format("{:02x}", byte);
    return hex;
}

// ------------------------------------------------------------------------------------------------------- inline

struct EmphasisRule {
    Regex rule;
    Emphasis emphasis;
};

// Strong before emphasis, so that "**" is never read as two single stars.
const std::vector<EmphasisRule>& EmphasisRules() {
    // The single star must touch its text on the inside, so "2 * 3 * 4" stays plain. The
    // underscore must also have no word character outside it, so "rib_1_left" keeps its
    // underscores.
    static const std::vector<EmphasisRule> rules{
        {Regex(R"(\*\*(.+?)\*\*)", {.singleLine = true}), Emphasis::Strong},
        {Regex(R"((?<!\*)\*(?![\s*])(.+?)(?<![\s*])\*(?!\*))", {.singleLine = true}), Emphasis::Emphasis},
        {Regex(R"((?<![\w])_(?!\s)(.+?)(?<!\s)_(?![\w]))"), Emphasis::Emphasis},
        {Regex(R"(==(.+?)==)"), Emphasis::Marked},
        {Regex(R"(~~(.+?)~~)"), Emphasis::Struck},
    };
    return rules;
}

// Lengthens the last span when emphasis and link id both agree, so that neighbouring pieces of one
// style form one span. The targets are not compared: a lengthened span keeps the target it began
// with.
void AppendText(std::vector<Span>& spans, std::string_view text, Emphasis emphasis,
                const std::optional<std::string>& target, const std::optional<std::string>& id) {
    if (text.empty())
        return;
    if (!spans.empty() && spans.back().emphasis == emphasis && spans.back().linkId == id) {
        spans.back().text += text;
        return;
    }
    spans.push_back({.text = std::string(text), .emphasis = emphasis, .linkTarget = target, .linkId = id});
}

// The earliest emphasis in the text, styled and parsed again inside, so that styles nest.
void AppendStyled(std::vector<Span>& spans, std::string_view text, Emphasis emphasis,
                  const std::optional<std::string>& target = {}, const std::optional<std::string>& id = {}) {
    // "a *b ==c==* d" gives "a " plain, "b " emphasised, "c" emphasised and marked, and " d"
    // plain. The text within a match is always shorter than the match, so the recursion ends, and
    // each round removes at least the match, so the loop does too.
    while (!text.empty()) {
        std::optional<RegexMatch> first;
        Emphasis style = Emphasis::None;
        for (const EmphasisRule& rule : EmphasisRules()) {
            std::optional<RegexMatch> match = rule.rule.Find(text);
            // Strictly less, so when two rules match at the same place the one listed first wins.
            if (match && (!first || match->range.offset < first->range.offset)) {
                first = std::move(match);
                style = rule.emphasis;
            }
        }
        if (!first) {
            AppendText(spans, text, emphasis, target, id);
            return;
        }
        AppendText(spans, text.substr(0, first->range.offset), emphasis, target, id);
        AppendStyled(spans, first->groups[1], emphasis | style, target, id);
        text.remove_prefix(first->range.End());
    }
}

// Replaces byte for byte, so the length and the offsets into the text stay as they were.
std::string LinesToSpaces(std::string_view text) {
    std::string joined(text);
    std::ranges::replace(joined, '\n', ' ');
    return joined;
}

// A link's text loses the single stars around it: "*humerus*" reads as the humerus, "**humerus**" stays strong.
std::string_view LinkDisplayText(std::string_view text) {
    text = text::Trim(text);
    // The size check leaves at least one character between the two stars.
    if (text.size() > 2 && text.front() == '*' && text.back() == '*' && !text.starts_with("**") &&
        !text.ends_with("**"))
        text = text::Trim(text.substr(1, text.size() - 2));
    return text;
}

// Trims the text as a whole and not each span: a span that becomes empty is dropped and the next
// one is trimmed in its place, while blanks between the remaining spans stay. Spans of nothing but
// blanks end as an empty list.
void TrimSpans(std::vector<Span>& spans) {
    while (!spans.empty()) {
        spans.front().text = std::string(text::TrimStart(spans.front().text));
        if (!spans.front().text.empty())
            break;
        spans.erase(spans.begin());
    }
    while (!spans.empty()) {
        spans.back().text = std::string(text::TrimEnd(spans.back().text));
        if (!spans.back().text.empty())
            break;
        spans.pop_back();
    }
}

// -------------------------------------------------------------------------------------------------------- blocks

const Regex& HeadingRule() {
    // The blank after the signs is required, so "#Femur" is no heading, and neither is a line with
    // seven signs.
    static const Regex rule(R"(^(#{1,6})[ \t]+(.+)$)");
    return rule;
}

// The blank after the dot or bracket keeps "1.5 mm" from being read as item 1.
const Regex& NumberedRule() {
    static const Regex rule(R"(^\s*(\d{1,4})[.)][ \t]+(.*)$)");
    return rule;
}

// The closing \s* takes in any further blank lines and the indent of the next block, so a run of
// blank lines separates only once. It knows only "\n" as a line end, which is why ParseArticle
// converts "\r\n" first.
const Regex& BlockSeparator() {
    static const Regex rule(R"(\n[ \t]*\n\s*)");
    return rule;
}

struct CalloutMarker {
    Regex rule;
    Callout callout;
};

const std::vector<CalloutMarker>& CalloutMarkers() {
    static const std::vector<CalloutMarker> markers{
        {Regex(R"(^\s*\[!definition\]\s*)", {.ignoreCase = true}), Callout::Definition},
        {Regex(R"(^\s*\[!tip\]\s*)", {.ignoreCase = true}), Callout::Tip},
        {Regex(R"(^\s*\[!caution\]\s*)", {.ignoreCase = true}), Callout::Caution},
    };
    return markers;
}

// The blank is part of the prefix: without it "*humerus*" or "-5" at the start of a line would
// become a bullet.
constexpr std::array<std::string_view, 2> kBulletPrefixes{"- ", "* "};

struct Heading {
    int level = 0;
    std::string text;
};

// The level is the number of signs: "### Femur" gives level 3 and "Femur".
std::optional<Heading> HeadingOf(std::string_view block) {
    const std::optional<RegexMatch> match = HeadingRule().Find(text::Trim(block));
    if (!match || text::IsBlank(match->groups[2]))
        return std::nullopt;
    return Heading{static_cast<int>(match->groups[1].size()), std::string(text::Trim(match->groups[2]))};
}

// The index in kSectionTitles is cast straight to Section, so the table must keep the order of the
// enum. A heading that equals no title gives nothing and stays an ordinary heading.
std::optional<Section> SectionOf(std::string_view heading) {
    for (std::size_t index = 0; index < kSectionTitles.size(); ++index)
        for (std::string_view title : kSectionTitles[index])
            if (text::EqualsIgnoreCase(text::Trim(heading), title))
                return static_cast<Section>(index);
    return std::nullopt;
}

// The lines are views into the text given, which must outlive them unchanged. Blank lines are left
// out and the others keep their indent.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (!text::IsBlank(line))
            lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

struct ListItem {
    std::string marker;
    std::string text;
};

// The written number is kept and its bracket becomes a dot: "3) Tibia" gives the marker "3." and
// the text "Tibia". Nothing is renumbered.
std::optional<ListItem> ListItemOf(std::string_view line) {
    if (const std::optional<RegexMatch> match = NumberedRule().Find(line))
        return ListItem{std::string(match->groups[1]) + ".", std::string(text::Trim(match->groups[2]))};
    const std::string_view start = text::TrimStart(line);
    for (std::string_view prefix : kBulletPrefixes)
        if (start.starts_with(prefix))
            return ListItem{std::string(kBullet), std::string(text::Trim(start.substr(prefix.size())))};
    return std::nullopt;
}

// "Term — what it means", "Term – ...", "Term: ...": the term strong, then the rest from its dash on.
std::vector<Span> DefinitionSpans(std::string_view text) {
    std::string_view line = text::Trim(text);
    while (!line.empty() && (line.front() == '*' || line.front() == ' '))
        line.remove_prefix(1);
    std::size_t split = std::string_view::npos;
    // The separators are tried in order of preference, not of position: in "Ratio: a — b" the dash
    // splits the line, though the colon comes first. A separator at the very start has no term
    // before it and is passed over.
    for (std::string_view separator : {"\u2014", "\u2013", ":"}) {
        const std::size_t at = line.find(separator);
        if (at != std::string_view::npos && at > 0) {
            split = at;
            break;
        }
    }
    if (split != std::string_view::npos) {
        std::string_view term = text::Trim(line.substr(0, split));
        while (!term.empty() && (term.front() == '*' || term.front() == ' '))
            term.remove_prefix(1);
        while (!term.empty() && (term.back() == '*' || term.back() == ' '))
            term.remove_suffix(1);
        // The definition keeps its separator: "**Axon**: carries" gives "Axon" strong and ":
        // carries" plain.
        const std::string_view definition = text::TrimStart(line.substr(split));
        if (!text::IsBlank(term) && !text::IsBlank(definition)) {
            std::vector<Span> spans;
            for (const Span& span : ParseInline(term))
                AppendText(spans, span.text, span.emphasis | Emphasis::Strong, span.linkTarget, span.linkId);
            // "Term — meaning" keeps its blank before the dash; "Term: meaning" has none before the colon.
            if (!definition.starts_with(':'))
                AppendText(spans, " ", Emphasis::None, {}, {});
            for (const Span& span : ParseInline(definition))
                AppendText(spans, span.text, span.emphasis, span.linkTarget, span.linkId);
            return spans;
        }
    }
    // No usable term was found. The opening stars were removed above, so the closing "**" would
    // stand alone in the text if it were not removed too.
    return ParseInline(text::Replace(line, "**", ""));
}

// Blank text adds no block, so callers need not check the pieces they cut.
void AddTextBlock(std::vector<Block>& blocks, std::string_view text, int level, Callout callout,
                  std::optional<std::string> listMarker = {}) {
    text = text::Trim(text);
    if (text.empty())
        return;
    blocks.push_back({.headingLevel = level,
                      .callout = callout,
                      .listMarker = std::move(listMarker),
                      .spans = callout == Callout::Definition ? DefinitionSpans(text) : ParseInline(text)});
}

// A paragraph with its images taken out as blocks of their own.
void AddParagraph(std::vector<Block>& blocks, std::string_view text, int level, Callout callout) {
    // Text, image and text again become three blocks in that order. Each piece of text keeps the
    // level and callout of the paragraph; the image blocks get neither.
    std::size_t from = 0;
    for (const RegexMatch& image : ImageRule().FindAll(text)) {
        AddTextBlock(blocks, text.substr(from, image.range.offset - from), level, callout);
        blocks.push_back({.kind = Block::Kind::Image,
                          .imagePath = std::string(text::Trim(image.groups[2])),
                          .caption = std::string(text::Trim(image.groups[1]))});
        from = image.range.End();
    }
    AddTextBlock(blocks, text.substr(from), level, callout);
}

void AddBlock(std::vector<Block>& blocks, std::string_view source) {
    std::string text(text::Trim(source));
    if (text.empty())
        return;
    int level = 0;
    Callout callout = Callout::None;
    if (std::optional<Heading> heading = HeadingOf(text)) {
        text = std::move(heading->text);
        level = heading->level;
    } else if (text.starts_with('>')) {
        std::vector<std::string> lines;
        // One '>' is taken from each line, and a line without one still belongs to the quote. The
        // line breaks are kept, because the list check below works line by line.
        for (std::string_view line : text::Split(text, '\n')) {
            line = text::TrimStart(line);
            if (line.starts_with('>'))
                line.remove_prefix(1);
            lines.emplace_back(text::Trim(line));
        }
        text = std::string(text::Trim(text::Join(lines, "\n")));
        callout = Callout::Quote;
        // Unlike a plain quote, a callout's marker is no part of its text.
        for (const CalloutMarker& marker : CalloutMarkers())
            if (std::optional<RegexMatch> match = marker.rule.Find(text)) {
                text = std::string(text::Trim(std::string_view(text).substr(match->range.End())));
                callout = marker.callout;
                break;
            }
    }

    const std::vector<std::string_view> lines = Lines(text);
    std::vector<ListItem> items;
    for (std::string_view line : lines)
        if (std::optional<ListItem> item = ListItemOf(line))
            items.push_back(std::move(*item));
    // Only a text whose lines are all items is a list; a single other line makes the whole a
    // paragraph, its lines joined by spaces. List items carry no level or callout, even when they
    // stood in a quote.
    if (!lines.empty() && items.size() == lines.size()) {
        for (ListItem& item : items)
            AddTextBlock(blocks, item.text, 0, Callout::None, std::move(item.marker));
        return;
    }
    AddParagraph(blocks, LinesToSpaces(text), level, callout);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------- links

std::vector<Link> FindLinks(std::string_view text) {
    std::vector<Link> links;
    for (const RegexMatch& match : LinkRule().FindAll(text))
        links.push_back({match.range, std::string(match.groups[1]), std::string(match.groups[2])});
    return links;
}

std::vector<InlineImage> FindImages(std::string_view text) {
    std::vector<InlineImage> images;
    for (const RegexMatch& match : ImageRule().FindAll(text))
        images.push_back(
            {match.range, std::string(text::Trim(match.groups[1])), std::string(text::Trim(match.groups[2]))});
    return images;
}

std::optional<std::string> ImageLinkPath(std::string_view target) {
    target = text::Trim(target);
    if (!text::StartsWithIgnoreCase(target, kImageLinkPrefix))
        return std::nullopt;
    const std::string_view path = text::Trim(target.substr(kImageLinkPrefix.size()));
    if (path.empty())
        return std::nullopt;
    return std::string(path);
}

// Spans and cue markers both take their ids from here, so a change of form must suit both. A
// target of up to kLongTargetLength characters is its own id, once normalised; a longer one
// becomes the prefix and 16 hex digits, from the first 8 bytes of its hash. The same target thus
// gives the same id on every run.
std::string LinkIdOf(std::string_view target) {
    if (text::IsBlank(target))
        return std::string(target);
    std::string normalised = NormalizeCommaList(target);
    if (text::Length(normalised) <= kLongTargetLength)
        return normalised;
    return std::string(kHashedIdPrefix) + HexOf(crypto::Sha1(normalised).substr(0, 8));
}

std::vector<CueMarker> FindCueMarkers(std::string_view text) {
    std::vector<CueMarker> markers;
    const std::size_t length = text::Length(text);
    for (const Link& link : FindLinks(text)) {
        const std::string_view target = text::Trim(link.target);
        if (ImageLinkPath(target))
            continue;
        std::string id = LinkIdOf(target);
        if (text::IsBlank(id))
            continue;
        // A target linked several times gets one marker, at its first place in the text; ids that
        // differ only in case count as the same.
        if (std::ranges::any_of(markers,
                                [&](const CueMarker& known) { return text::EqualsIgnoreCase(known.linkId, id); }))
            continue;
        // In characters, so that a Cyrillic text is measured as it reads.
        const double start = static_cast<double>(text::Length(text.substr(0, link.range.offset)));
        // A link with 50 of 200 characters before it stands at 0.25. Both lengths count the
        // markup's own signs. The quotient passes through a float, so it has only single
        // precision.
        const double fraction = length < 1 ? 0.0 : static_cast<float>(start / static_cast<double>(length));
        markers.push_back({std::move(id), std::string(target), std::clamp(fraction, 0.0, 1.0)});
    }
    return markers;
}

// ----------------------------------------------------------------------------------------------------- grammar

std::optional<std::string> StripTransientPrefix(std::string_view text) {
    // Nothing means that the prefix is absent; an empty string means that it is there with no name
    // after it.
    text = text::Trim(text);
    if (!text::StartsWithIgnoreCase(text, kTransientPrefix))
        return std::nullopt;
    return std::string(text::Trim(text.substr(kTransientPrefix.size())));
}

CueToken ParseCueToken(std::string_view target) {
    CueToken token;
    // The first piece is the name and the others are options, of which unknown ones are ignored.
    // Taking front() relies on Split giving at least one piece, even for an empty target. The
    // transient prefix is looked for only in the name.
    const std::vector<std::string> pieces = text::Split(text::Trim(target), kOptionSeparator);
    token.name = std::string(text::Trim(pieces.front()));
    for (std::size_t index = 1; index < pieces.size(); ++index)
        for (std::string_view option : kSpotlightOptions)
            token.spotlight = token.spotlight || text::EqualsIgnoreCase(text::Trim(pieces[index]), option);
    if (std::optional<std::string> rest = StripTransientPrefix(token.name)) {
        token.name = std::move(*rest);
        token.transient = true;
    }
    return token;
}

bool HasGroupPrefix(std::string_view name) {
    return text::StartsWithIgnoreCase(text::Trim(name), kGroupPrefix);
}

bool EndsWithWildcard(std::string_view name) {
    return !text::IsBlank(name) && text::EndsWithIgnoreCase(text::Trim(name), kWildcardMarker);
}

bool StartsWithExclusion(std::string_view name) {
    return text::TrimStart(name).starts_with(kExclusionMarker);
}

// The list and pattern markers count anywhere in the name, the group prefix and the exclusion only
// at its start.
bool IsWrittenAsGroup(std::string_view name) {
    const std::string_view trimmed = text::Trim(name);
    return !trimmed.empty() && (HasGroupPrefix(trimmed) || text::Contains(trimmed, kListMarker) ||
                                text::Contains(trimmed, kPatternMarker) || StartsWithExclusion(trimmed));
}

// One list marker anywhere changes the separator for the whole target, and commas then stay inside
// the members. Empty members are dropped: "a,,b" gives "a" and "b".
std::vector<std::string> SplitMembers(std::string_view target) {
    std::vector<std::string> members =
        text::SplitTrimmed(target, text::Contains(target, kListMarker) ? kListSeparator : kCommaSeparator);
    std::erase_if(members, [](const std::string& member) { return member.empty(); });
    return members;
}

// Each target chooses its own separator. Order and duplicates are kept.
std::vector<std::string> SplitMemberLists(std::span<const std::string> targets) {
    std::vector<std::string> members;
    for (const std::string& target : targets)
        for (std::string& member : SplitMembers(target))
            members.push_back(std::move(member));
    return members;
}

// Returns the reason why a pattern is malformed, or nothing. "rib*" and a plain "rib" pass; "r*b"
// and "rib**" fail because the first star is not the last character, and "*" because nothing
// precedes it.
std::optional<std::string> PatternFault(std::string_view pattern) {
    const std::string_view trimmed = text::Trim(pattern);
    const std::size_t first = trimmed.find(kWildcardMarker);
    if (first == std::string_view::npos)
        return std::nullopt;
    if (first + kWildcardMarker.size() != trimmed.size())
        return fmt::format("in '{}' a '*' stands before the end, and a pattern's '*' stands only at its end", trimmed);
    if (text::IsBlank(trimmed.substr(0, first)))
        return fmt::format("the pattern '{}' has nothing before its '*'", trimmed);
    return std::nullopt;
}

// "rib*" gives "rib". A plain name and a malformed pattern both give nothing, so a caller that
// must tell them apart asks PatternFault.
std::optional<std::string> PatternStem(std::string_view pattern) {
    const std::string_view trimmed = text::Trim(pattern);
    if (!EndsWithWildcard(trimmed) || PatternFault(trimmed))
        return std::nullopt;
    return std::string(text::Trim(trimmed.substr(0, trimmed.size() - kWildcardMarker.size())));
}

bool StemMatches(std::string_view stem, std::string_view name) {
    if (text::IsBlank(stem) || text::IsBlank(name))
        return false;
    const std::string_view separator(&kTokenSeparator, 1);
    if (text::Contains(stem, separator)) {
        const std::vector<std::string> tokens = text::Split(stem, kTokenSeparator);
        const std::string& prefix = tokens[0];
        const std::string& suffix = tokens[1];
        // The name must be longer than both parts together, so that they cannot overlap: "aba"
        // does not match the prefix "aba" with the suffix "ba".
        return text::StartsWithIgnoreCase(name, prefix) && text::EndsWithIgnoreCase(name, suffix) &&
               name.size() > prefix.size() + suffix.size();
    }
    // A stem without the separator never matches a name that has one, nor a name equal to the
    // stem: the wildcard must stand for at least one character.
    return text::StartsWithIgnoreCase(name, stem) && name.size() > stem.size() && !text::Contains(name, separator);
}

bool IsApartMemberName(std::string_view name) {
    const std::string_view trimmed = text::Trim(name);
    return !trimmed.empty() && (text::EqualsIgnoreCase(trimmed, kApartMemberKey) ||
                                text::StartsWithIgnoreCase(trimmed, kApartMemberPrefix));
}

// ------------------------------------------------------------------------------------------------------ articles

bool Block::HasLink() const {
    return std::ranges::any_of(spans, [](const Span& span) { return span.linkId.has_value(); });
}

// Tells whether a heading named the section, not whether it has blocks: text before the first such
// heading fills Main without setting its flag.
bool Article::Has(Section section) const {
    return present[static_cast<int>(section)];
}

std::vector<Span> ParseInline(std::string_view source) {
    const std::string text = LinesToSpaces(text::Trim(source));
    std::vector<Span> spans;
    std::size_t from = 0;
    // Emphasis is sought separately in each stretch between links and in each link's text, so a
    // pair of marks cannot reach across the edge of a link.
    for (const Link& link : FindLinks(text)) {
        const std::string_view before = std::string_view(text).substr(from, link.range.offset - from);
        // The blank between two links is a word break and stays.
        if (text::IsBlank(before) && !before.empty() && from > 0)
            AppendText(spans, " ", Emphasis::None, {}, {});
        else
            AppendStyled(spans, before, Emphasis::None);
        std::optional<std::string> target;
        std::optional<std::string> id;
        // A link with a blank target keeps its text but gets no id, so HasLink does not count it.
        if (!text::IsBlank(link.target)) {
            target = NormalizeCommaList(link.target);
            id = LinkIdOf(link.target);
        }
        AppendStyled(spans, LinkDisplayText(link.text), Emphasis::None, target, id);
        from = link.range.End();
    }
    AppendStyled(spans, std::string_view(text).substr(from), Emphasis::None);
    TrimSpans(spans);
    return spans;
}

std::string PlainText(const std::vector<Span>& spans) {
    std::string text;
    for (const Span& span : spans)
        text += span.text;
    return text;
}

Article ParseArticle(std::string_view markup) {
    Article article;
    if (text::IsBlank(markup))
        return article;
    const std::string text = text::Replace(markup, "\r\n", "\n");
    Section section = Section::Main;
    for (const std::string& piece : BlockSeparator().Split(text)) {
        if (text::IsBlank(piece))
            continue;
        // A heading with a known title is not shown as a block: it directs the blocks after it to
        // its section until the next such heading. A title that comes back adds to the same
        // section, and other headings stay as blocks where they stand.
        if (std::optional<Heading> heading = HeadingOf(piece))
            if (std::optional<Section> titled = SectionOf(heading->text)) {
                section = *titled;
                article.present[static_cast<int>(section)] = true;
                continue;
            }
        AddBlock(article.sections[static_cast<int>(section)], piece);
    }
    return article;
}

} // namespace soma::markup
