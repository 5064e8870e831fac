// The markup of lesson and article texts, shared by the program and the content tool: links and images, the grammar
// of a link's target (part names, groups, patterns and their options), the named part groups' file, and the blocks
// and inline styles of an article. Pure functions of text, for any thread.
//
//   Paragraphs are divided by blank lines.     # Heading, ## Smaller heading
//   [the humerus](<Humerus (r)>)               a link; its target may hold blanks and brackets
//   ![Caption](<pictures/arm.png>)             an inline image: never a link, never a cue
//   [the picture](<image:pictures/arm.png>)    a link that opens an image: never a cue
//   > [!definition] Term — what it means       a callout; also [!tip] and [!caution]; plain "> " is a quote
//   - item, * item, 1. item                    list items, when every line of a paragraph is one
//   **strong**, *emphasis* or _emphasis_, ==marked==, ~~struck~~
//
// A link's target names what the lesson shows when the narration reaches it or the link is tapped:
//   Humerus (r)                   a structure
//   Humerus (r)_Caput humeri      a landmark on its host (the host's name, the separator, the label)
//   @shoulder                     a named group of the group file
//   Costa*                        every structure whose name starts so; "Musculus_*" in two tokens
//   bone_arm                      the structures of a category that carry a second tag
//   Humerus (r); Radius (r)       a list of members; "-Name" leaves a member out
//   ~Name                         transient: what it shows is hidden again at the next cue
//   Name|spotlight                the rest of the model is shown through (also "solo" and "only")
#pragma once

#include "engine/io/json.h"
#include "engine/text/text.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace soma::markup {

// ---------------------------------------------------------------------------------------------------------- links

// Group 1 the visible text, group 2 the target; "." matches line breaks. Not preceded by '!', so that an image is
// never a link.
inline constexpr std::string_view kLinkPattern = R"((?<!!)\[([^\[\]]+)\]\(<(.+?)>\))";
// Group 1 the caption (may be empty), group 2 the image's path.
inline constexpr std::string_view kImagePattern = R"(!\[([^\[\]]*)\]\(<(.+?)>\))";

// A link whose target starts so opens the image that follows.
inline constexpr std::string_view kImageLinkPrefix = "image:";

struct Link {
    text::Range range; // Bytes of the whole link in the searched text.
    std::string text;
    std::string target;
};

struct InlineImage {
    text::Range range;
    std::string caption;
    std::string path;
};

std::vector<Link> FindLinks(std::string_view text);
std::vector<InlineImage> FindImages(std::string_view text);

// The path of a link to an image; none for any other target, and for a blank path.
std::optional<std::string> ImageLinkPath(std::string_view target);

// ------------------------------------------------------------------------------------------------------- link ids

// A normalised target longer than this (in characters) is known by a hashed id.
inline constexpr std::size_t kLongTargetLength = 100;
inline constexpr std::string_view kHashedIdPrefix = "link-";

// The id of a link target: the target normalised (NormalizeCommaList), or for a long one the prefix and the first
// eight bytes of its SHA-1 as 16 hexadecimal digits. A blank target is its own id.
std::string LinkIdOf(std::string_view target);

// A link of the text as a moment of its narration: the first link to each id, at its place in the text as a fraction
// of the text's length. Links to images are no cue.
struct CueMarker {
    std::string linkId;
    std::string target;
    double fraction = 0; // 0..1
};

std::vector<CueMarker> FindCueMarkers(std::string_view text);

// ------------------------------------------------------------------------------------------ the target's grammar

inline constexpr std::string_view kTransientPrefix = "~";
inline constexpr std::string_view kGroupPrefix = "@";
// A target that holds this is a list of members, split at it; commas then stay inside members.
inline constexpr std::string_view kListMarker = ";";
// A target that holds this anywhere is a pattern; at its end it stands for the rest of a name.
inline constexpr std::string_view kPatternMarker = "*";
inline constexpr std::string_view kWildcardMarker = "*";
inline constexpr std::string_view kExclusionMarker = "-";
inline constexpr char kTokenSeparator = '_';
inline constexpr char kOptionSeparator = '|';
inline constexpr char kListSeparator = ';';
inline constexpr char kCommaSeparator = ',';
inline constexpr std::array<std::string_view, 3> kSpotlightOptions{"spotlight", "solo", "only"};

// The one group that a lesson shows apart from the rest of its scene: the heart, taken out of the body to be looked
// at closely. A target is one of it when it is the group, the whole heart, or one of the heart's own landmarks.
inline constexpr std::string_view kApartGroupKey = "@heart";
inline constexpr std::string_view kApartMemberKey = "Cor";
inline constexpr std::string_view kApartMemberPrefix = "Cor_";

// A link's target read as a name and its options: "~Name|spotlight".
struct CueToken {
    std::string name; // Trimmed, without the transient prefix and the options.
    bool transient = false;
    bool spotlight = false;
};

CueToken ParseCueToken(std::string_view target);

// The text without the transient prefix, trimmed; none when it has none.
std::optional<std::string> StripTransientPrefix(std::string_view text);

// Whether the name is written as a group: a named group, a list, a pattern or an exclusion. A name can also stand for
// several structures by what the catalogue holds (a tag pair); only the group resolver knows that.
bool IsWrittenAsGroup(std::string_view name);
bool HasGroupPrefix(std::string_view name);
bool EndsWithWildcard(std::string_view name);
// After leading blanks.
bool StartsWithExclusion(std::string_view name);

// The one reading of a name pattern, for the program and the content tool alike. A pattern ends with its wildcard,
// which stands for the rest of a name: "Costa*" is every name that begins so and has no token separator (so a
// structure's pattern leaves its landmarks out); "Musculus_(r)*", of two tokens, is every name that begins with the
// first and ends with the second. A '*' anywhere else is not read.
// The part before the wildcard, trimmed; none for a name that is no pattern or a pattern that does not read.
std::optional<std::string> PatternStem(std::string_view pattern);
// Why a name that holds the pattern marker is no pattern that reads; none for one that reads, or no pattern at all.
std::optional<std::string> PatternFault(std::string_view pattern);
// Whether a name matches a pattern's stem, ignoring case.
bool StemMatches(std::string_view stem, std::string_view name);

// The member patterns of a group target: split at ';' when it holds the list marker, else at ','; trimmed, without
// empty pieces.
std::vector<std::string> SplitMembers(std::string_view target);
// The member patterns of each of the targets, in order: what an item's list of patterns stands for.
std::vector<std::string> SplitMemberLists(std::span<const std::string> targets);

// Whether a cue's name, target or text belongs to the group shown apart.
bool IsApartMemberName(std::string_view name);

// ------------------------------------------------------------------------------------------- the part group file

inline constexpr std::string_view kPartGroupsPath = "content/part_groups.json";

// A named group of structures. Its name starts with the group prefix; its patterns are targets of the grammar above
// and may name other groups.
struct PartGroupEntry {
    std::string name;
    bool transient = false;
    bool spotlight = false;
    std::vector<std::string> patterns;

    SOMA_JSON(name, transient, spotlight, patterns)
};

struct PartGroupFile {
    std::vector<PartGroupEntry> groups;

    SOMA_JSON(groups)
};

// -------------------------------------------------------------------------------------------------- article blocks

// The headings that divide an article into its sections, in either content language, compared ignoring case. The
// text before the first of them belongs to the main section.
enum class Section { Main = 0, Practice = 1, Review = 2 };
inline constexpr std::array<std::array<std::string_view, 2>, 3> kSectionTitles{{
    {"lesson", "урок"},
    {"in practice", "на практике"},
    {"check yourself", "проверьте себя"},
}};

enum class Callout {
    None = 0,
    Quote = 1,
    Definition = 2, // "Term — definition": the term strong.
    Tip = 3,
    Caution = 4,
};

// Inline styles, as bits.
enum class Emphasis : unsigned { None = 0, Strong = 1, Emphasis = 2, Marked = 4, Struck = 8 };

constexpr Emphasis operator|(Emphasis left, Emphasis right) {
    return static_cast<Emphasis>(static_cast<unsigned>(left) | static_cast<unsigned>(right));
}

constexpr bool Has(Emphasis set, Emphasis wanted) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(wanted)) != 0;
}

// A run of text in one style; a link's runs carry its target and id.
struct Span {
    std::string text;
    Emphasis emphasis = Emphasis::None;
    std::optional<std::string> linkTarget; // Normalised.
    std::optional<std::string> linkId;

    bool operator==(const Span&) const = default;
};

struct Block {
    enum class Kind { Text, Image };

    Kind kind = Kind::Text;
    int headingLevel = 0; // 1 for "#"; 0 for no heading.
    Callout callout = Callout::None;
    // For a list item: "•" or the number and its point, "3.".
    std::optional<std::string> listMarker;
    std::vector<Span> spans;
    // An image's path and caption.
    std::string imagePath;
    std::string caption;

    bool HasLink() const;
};

inline constexpr std::string_view kBullet = "•";

struct Article {
    // The blocks of each section, in order; the headings that divide them are left out.
    std::array<std::vector<Block>, 3> sections;
    // The main section always is; another when the markup has its heading.
    std::array<bool, 3> present{true, false, false};

    bool Has(Section section) const;
    const std::vector<Block>& Of(Section section) const { return sections[static_cast<int>(section)]; }
};

Article ParseArticle(std::string_view markup);

// The styled runs of one paragraph's text: emphasis, links and the blanks between them.
std::vector<Span> ParseInline(std::string_view text);

// The text of runs without their styles.
std::string PlainText(const std::vector<Span>& spans);

} // namespace soma::markup
