/*
 * Feeds literal lesson text to the markup functions and compares what they return, from single
 * links and their ids up to a whole article split into sections and blocks. The functions are
 * called independently and share no state between tests. Spans are compared whole, so the two
 * small builders further down spell out text, style and link together, and a stray style or link
 * fails the test.
 */
#include "content/library/lesson_markup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace soma::markup {

// Names a run in the messages of failed expectations.
void PrintTo(const Span& span, std::ostream* out) {
    *out << '"' << span.text << "\" style " << static_cast<unsigned>(span.emphasis) << " link "
         << span.linkId.value_or("none");
}

namespace {

using namespace testing;

TEST(LessonMarkup, LinksHoldBlanksAndBracketsAndImagesAreNoLinks) {
    // The angle brackets let a target hold blanks and round brackets, and a line break inside the
    // link's text is kept. The exclamation mark makes the middle one an image, which leaves two
    // links.
    const std::vector<Link> links = FindLinks("См. [плечевую\nкость](<Humerus (r)>) и ![рис.](<pictures/arm.png>) "
                                              "[the *head*](<Humerus (r)_Caput humeri|spotlight>)");
    ASSERT_THAT(links, SizeIs(2));
    EXPECT_EQ(links[0].text, "плечевую\nкость");
    EXPECT_EQ(links[0].target, "Humerus (r)");
    // The option after the bar is still part of the target at this stage; ParseCueToken is what
    // takes it off.
    EXPECT_EQ(links[1].target, "Humerus (r)_Caput humeri|spotlight");
    ASSERT_THAT(FindImages("a ![рис.](<pictures/arm.png>) b"), SizeIs(1));
    EXPECT_EQ(FindImages("![рис.](<pictures/arm.png>)")[0].path, "pictures/arm.png");
    EXPECT_EQ(ImageLinkPath(" IMAGE: pictures/a.png "), "pictures/a.png");
    // A prefix with just blanks behind it gives no path at all, rather than an empty one.
    EXPECT_EQ(ImageLinkPath("image:  "), std::nullopt);
    EXPECT_EQ(ImageLinkPath("Humerus (r)"), std::nullopt);
}

TEST(LessonMarkup, LinkIdsAreNormalisedAndLongOnesHashed) {
    // Blanks and line breaks around the comma and at the ends go, while the blank inside a name
    // stays.
    EXPECT_EQ(LinkIdOf(" Humerus (r) ,\nRadius (r) "), "Humerus (r),Radius (r)");
    // Text of nothing but blanks comes back unchanged instead of being trimmed to an empty id.
    EXPECT_EQ(LinkIdOf("  "), "  ");
    // One hundred characters is the longest id kept as written; with one more it turns into
    // "link-" and 16 hex digits.
    const std::string hundred(100, 'a');
    EXPECT_EQ(LinkIdOf(hundred), hundred);
    const std::string id = LinkIdOf(hundred + "b");
    EXPECT_THAT(id, MatchesRegex("link-[0-9a-f]{16}"));
    // Normalising comes before hashing, so blanks around the same long target do not change its
    // id.
    EXPECT_EQ(LinkIdOf(" " + hundred + "b\n"), id);
    // Measured in characters, not bytes.
    const std::string cyrillic = "кость" + std::string(95, 'a');
    // The five Cyrillic letters take ten bytes in UTF-8, so this is 100 characters but 105 bytes,
    // and a limit in bytes would have hashed it.
    EXPECT_EQ(LinkIdOf(cyrillic), cyrillic);
}

TEST(LessonMarkup, CueMarkersAreTheFirstLinkToEachTargetAtItsPlace) {
    // 10 characters, then a link; links to images and inline images are no cues.
    const std::string text = "абвгдежзик[a](<Heart>) [b](<heart>) ![x](<p.png>) [c](<image:p.png>) [d](< Radius (r) >)";
    // Five candidates leave two markers: "heart" repeats "Heart" in another letter case, one is an
    // inline image and one a link to an image.
    const std::vector<CueMarker> markers = FindCueMarkers(text);
    ASSERT_THAT(markers, SizeIs(2));
    EXPECT_EQ(markers[0].linkId, "Heart");
    EXPECT_FLOAT_EQ(markers[0].fraction, 10.0f / 88);
    // The ten Cyrillic letters take two bytes each, so counting bytes would put the first marker
    // at 20/98 instead of 10/88.
    EXPECT_EQ(text::Length(text), 88u);
    EXPECT_EQ(markers[1].linkId, "Radius (r)");
    EXPECT_THAT(FindCueMarkers(""), IsEmpty());
}

TEST(LessonMarkup, TargetsReadAsNameOptionsAndGroups) {
    struct Case {
        // The flags come from how the target is written: a leading tilde makes it transient, and
        // "spotlight" or "solo" after a bar, in either letter case, a spotlight. Other options are
        // dropped.
        std::string_view target;
        std::string name;
        bool transient;
        bool spotlight;
        bool group;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"Humerus (r)", "Humerus (r)", false, false, false},
             {" ~ Humerus (r) ", "Humerus (r)", true, false, false},
             {"~", "", true, false, false},
             {"Cor|big|small", "Cor", false, false, false},
             {"Cor|big|SOLO", "Cor", false, true, false},
             {"~@shoulder|spotlight", "@shoulder", true, true, true},
             {"Humerus (r); Radius (r)", "Humerus (r); Radius (r)", false, false, true},
             {"Costa*", "Costa*", false, false, true},
             {" -Humerus (r)", "-Humerus (r)", false, false, true},
             {"Humerus (r)_Caput humeri", "Humerus (r)_Caput humeri", false, false, false},
         }) {
        const CueToken token = ParseCueToken(c.target);
        EXPECT_EQ(token.name, c.name) << c.target;
        EXPECT_EQ(token.transient, c.transient) << c.target;
        EXPECT_EQ(token.spotlight, c.spotlight) << c.target;
        // Judged on the name left after the tilde and options are gone: "~@shoulder|spotlight" is
        // asked about as "@shoulder". An at sign in front, a semicolon, a star or a leading minus
        // make a group.
        EXPECT_EQ(IsWrittenAsGroup(token.name), c.group) << c.target;
    }
    // Where there is a semicolon, commas belong to the names; without one, commas separate. Blank
    // pieces are dropped in both cases.
    EXPECT_THAT(SplitMembers("A, b; C ;; "), ElementsAre("A, b", "C"));
    EXPECT_THAT(SplitMembers(" A ,, B "), ElementsAre("A", "B"));
    // A name matches as a whole or up to an underscore, so "Cornea" is not taken for a part of
    // "Cor".
    EXPECT_TRUE(IsApartMemberName(" cor "));
    EXPECT_TRUE(IsApartMemberName("Cor_Apex"));
    EXPECT_FALSE(IsApartMemberName("Cornea"));
}

TEST(LessonMarkup, TheGroupFileReads) {
    const std::optional<PartGroupFile> file = ParseJson<PartGroupFile>(
        R"json({"groups": [{"name": "@shoulder", "spotlight": true, "patterns": ["Scapula (r)", "-Clavicula (r)"]}]})json");
    ASSERT_TRUE(file);
    ASSERT_THAT(file->groups, SizeIs(1));
    EXPECT_TRUE(file->groups[0].spotlight);
    // The JSON does not mention this field, so it is expected to keep false.
    EXPECT_FALSE(file->groups[0].transient);
    EXPECT_THAT(file->groups[0].patterns, ElementsAre("Scapula (r)", "-Clavicula (r)"));
}

Span Text(std::string text, Emphasis emphasis = Emphasis::None) {
    return {.text = std::move(text), .emphasis = emphasis};
}

// Uses the target as the id too, which holds just for targets that LinkIdOf would leave as they
// are, such as short ones without outer blanks.
Span LinkTo(std::string text, std::string target, Emphasis emphasis = Emphasis::None) {
    return {.text = std::move(text), .emphasis = emphasis, .linkTarget = target, .linkId = target};
}

TEST(LessonMarkup, InlineStylesNestAndTheBlankBetweenLinksStays) {
    EXPECT_THAT(ParseInline("[Плечевая](<Humerus (r)>) [лучевая](<Radius (r)>)"),
                ElementsAre(LinkTo("Плечевая", "Humerus (r)"), Text(" "), LinkTo("лучевая", "Radius (r)")));
    // Outer blanks are trimmed, but blanks beside a style change stay in their span, as in "strong
    // ". Nested marks combine their flags instead of replacing each other.
    EXPECT_THAT(ParseInline(" a **strong _both_** and _it_ ==m== ~~s~~ "),
                ElementsAre(Text("a "), Text("strong ", Emphasis::Strong),
                            Text("both", Emphasis::Strong | Emphasis::Emphasis), Text(" and "),
                            Text("it", Emphasis::Emphasis), Text(" "), Text("m", Emphasis::Marked), Text(" "),
                            Text("s", Emphasis::Struck)));
    // Single stars around a link's text go; strong ones stay.
    EXPECT_THAT(ParseInline("[*bone*](<Os>), [**bone**](<Os>)"),
                ElementsAre(LinkTo("bone", "Os"), Text(", "), LinkTo("bone", "Os", Emphasis::Strong)));
    // Names with underscores and a lone star are no emphasis.
    EXPECT_THAT(ParseInline("host_name 2 * 3"), ElementsAre(Text("host_name 2 * 3")));
    // A blank target leaves the words as plain text, with neither target nor id.
    EXPECT_THAT(ParseInline("[blank](< >)"), ElementsAre(Text("blank")));
}

TEST(LessonMarkup, ArticlesSplitIntoSectionsHeadingsCalloutsListsAndImages) {
    const Article article = ParseArticle("Intro [bone](<Os>).\r\n\r\n"
                                         "## Anatomy\n\n"
                                         "> first line\n> second\n\n"
                                         "> [!definition] **Humerus** — the bone of the arm\n\n"
                                         "> [!caution] Mind the nerve\n\n"
                                         "- one\n* two\n3. three\n\n"
                                         "- one\nnot an item\n\n"
                                         "Text ![An arm](<pictures/arm.png>) after\n\n"
                                         "# На практике\n\n"
                                         "Clinic");
    EXPECT_TRUE(article.Has(Section::Practice));
    EXPECT_FALSE(article.Has(Section::Review));
    // The heading that opens a section is not a block of it, so one block remains: "Clinic".
    EXPECT_THAT(article.Of(Section::Practice), SizeIs(1));
    const std::vector<Block>& main = article.Of(Section::Main);
    // In order: a paragraph, a heading, a quote, two callouts, three list items, the mixed
    // paragraph, then text, image and text from the last one.
    ASSERT_THAT(main, SizeIs(12));
    EXPECT_TRUE(main[0].HasLink());
    EXPECT_EQ(main[1].headingLevel, 2);
    EXPECT_EQ(PlainText(main[1].spans), "Anatomy");
    EXPECT_EQ(main[2].callout, Callout::Quote);
    EXPECT_EQ(PlainText(main[2].spans), "first line second");
    EXPECT_EQ(main[3].callout, Callout::Definition);
    EXPECT_THAT(main[3].spans, ElementsAre(Text("Humerus", Emphasis::Strong), Text(" — the bone of the arm")));
    EXPECT_EQ(main[4].callout, Callout::Caution);
    EXPECT_EQ(PlainText(main[4].spans), "Mind the nerve");
    // A dash and a star both become the same bullet, while a number keeps its own form.
    EXPECT_EQ(main[5].listMarker, "•");
    EXPECT_EQ(main[6].listMarker, "•");
    EXPECT_EQ(main[7].listMarker, "3.");
    EXPECT_EQ(PlainText(main[7].spans), "three");
    // One line that is no item makes the whole paragraph plain text, so its dash stays and the
    // lines join with a blank.
    EXPECT_EQ(main[8].listMarker, std::nullopt);
    EXPECT_EQ(PlainText(main[8].spans), "- one not an item");
    // An image inside a paragraph splits it into three blocks, and the blanks next to the image
    // go.
    EXPECT_EQ(PlainText(main[9].spans), "Text");
    EXPECT_EQ(main[10].kind, Block::Kind::Image);
    EXPECT_EQ(main[10].imagePath, "pictures/arm.png");
    EXPECT_EQ(main[10].caption, "An arm");
    EXPECT_EQ(PlainText(main[11].spans), "after");
    EXPECT_THAT(ParseArticle(" \n ").Of(Section::Main), IsEmpty());
    // A term before a colon keeps the colon at its end.
    EXPECT_THAT(ParseArticle("> [!definition] **Two pumps**: the right and the left").Of(Section::Main).at(0).spans,
                ElementsAre(Text("Two pumps", Emphasis::Strong), Text(": the right and the left")));
}

} // namespace
} // namespace soma::markup
