/*
 * Pins down the text helpers by input and expected result, from case, search and splitting to
 * numbers, plurals, dates, URLs, regular expressions and sorting. The tests share no fixture and
 * can be read one at a time. Ranges count bytes of UTF-8 while Length and Left count characters,
 * which is why many inputs are Cyrillic, at two bytes a letter. Broken input gives an empty
 * optional from the parsers and an exception from the pattern readers.
 */
#include "engine/text/collator.h"
#include "engine/text/dates.h"
#include "engine/text/numbers.h"
#include "engine/text/ordered_map.h"
#include "engine/text/plurals.h"
#include "engine/text/regex.h"
#include "engine/text/url_escape.h"
#include "engine/text/version.h"

namespace soma {
namespace {

using namespace std::chrono;
using testing::ElementsAre;
using testing::Pair;

TEST(Text, KnowsUnicodeBlanksCaseAndLengths) {
    EXPECT_TRUE(text::IsBlank("\u00A0\u2003\n"));
    EXPECT_EQ(text::Trim("\u00A0 бедро \u3000"), "бедро");
    EXPECT_EQ(text::ToLower("ЁЖ I"), "ёж i");
    // Case maps one character to one, so ß stays instead of growing into "SS".
    EXPECT_EQ(text::ToUpper("straße ёж"), "STRAßE ЁЖ");
    EXPECT_EQ(text::Left("бедро", 2), "бе");
    // Neither \xFF nor the cut-off \xD0 is valid UTF-8, yet each counts as one: two letters and
    // two stray bytes make 4.
    EXPECT_EQ(text::Length("бе\xFF\xD0"), 4u);
    EXPECT_TRUE(text::EqualsIgnoreCase("Бедро", "бЕДРО"));
    EXPECT_FALSE(text::EqualsIgnoreCase("Бедро", "бедр"));
    EXPECT_TRUE(text::EndsWithIgnoreCase("Femur (R)", "(r)"));
    // In ASCII "_" lies after "A" and before "a", so this order holds only if letters compare as
    // capitals.
    EXPECT_LT(text::CompareIgnoreCase("a", "_"), 0);
}

TEST(Text, MatchesGivePositionsInTheSearchedText) {
    // The Kelvin sign is three bytes long and matches a letter of one.
    EXPECT_THAT(text::FindAllIgnoreCase("я\u212Aa KA", "ka"), ElementsAre(text::Range{2, 4}, text::Range{7, 2}));
    // Matches do not overlap: the first takes four of the six bytes, and the one letter left is
    // too short for another.
    EXPECT_THAT(text::FindAllIgnoreCase("ааа", "АА"), ElementsAre(text::Range{0, 4}));
    EXPECT_TRUE(text::FindAllIgnoreCase("a", "").empty());
}

TEST(Text, SplittingKeepsEmptyPieces) {
    EXPECT_THAT(text::Split(",a,,b ,", ','), ElementsAre("", "a", "", "b ", ""));
    EXPECT_THAT(text::SplitTrimmed(",a, ,b ,", ','), ElementsAre("a", "b"));
    EXPECT_EQ(text::Join(text::Split(",a,", ','), "+"), "+a+");
    // The text put in is not searched again, or the new letters would be replaced without end.
    EXPECT_EQ(text::Replace("aaa", "a", "aa"), "aaaaaa");
}

TEST(Text, OrderedContainersKeepTheFirstSpellingAndPlace) {
    // Keys compare without case. Writing through "я" changes the value under "Я" in its old place,
    // and TryAdd refuses "A" because "a" is there.
    OrderedMap<std::string, int, IgnoreCase> map{{"Я", 1}, {"b", 2}, {"a", 3}};
    map["я"] = 4;
    EXPECT_FALSE(map.TryAdd("A", 5));
    EXPECT_TRUE(map.Erase("B"));
    EXPECT_THAT(std::vector(map.begin(), map.end()), ElementsAre(Pair("Я", 4), Pair("a", 3)));
    EXPECT_EQ(*map.Find("A"), 3);

    OrderedSet<std::string, IgnoreCase> set{"b", "B", "c", "a"};
    set.Erase("C");
    EXPECT_THAT(set.Items(), ElementsAre("b", "a"));
}

TEST(Numbers, FormatsFillPatternsAndRefuseBadOnes) {
    // Three braces read as an escaped brace and a placeholder, so {{{2}}} gives {да}.
    EXPECT_EQ(text::Format("{1}:{0:00} {{{2}}}", 5, 12, "да"), "12:05 {да}");
    // A 0 demands a digit and a # drops it when there is none to show, so 10.0 under 0.# loses its
    // point too. The sign does not count towards the width: -3 under 00 gives -03.
    EXPECT_EQ(text::Format("{0:0.0} {1:0.##} {2:00} {3:0.#} {4}", 1.26, 2.5, -3, 10.0, 0.25), "1.3 2.5 -03 10 0.25");
    for (const char* pattern : {"{1}", "{0", "}", "{x}", "{0:x}"})
        EXPECT_THROW(text::Format(pattern, 1), text::FormatError) << pattern;
}

TEST(Numbers, ParseWholeTextsOnlyAndRoundHalvesToEven) {
    EXPECT_EQ(text::ParseDouble(" +1.25e1 "), 12.5);
    for (const char* bad : {"", "1,5", "1x", "nan", "inf", "+-1", "1e999"})
        EXPECT_EQ(text::ParseDouble(bad), std::nullopt) << bad;
    EXPECT_EQ(text::ParseInt("2147483648"), std::nullopt);
    // Halves go to the even neighbour, 62.5 down to 62 and 87.5 up to 88, and a value beyond int
    // is clamped.
    EXPECT_THAT((std::array{RoundToInt(62.5), RoundToInt(87.5), RoundToInt(-0.5), RoundToInt(1e30)}),
                ElementsAre(62, 88, 0, INT_MAX));
    // Parts compare as numbers, 10 above 9, where a comparison of texts would put "1.9.5" higher.
    EXPECT_GT(Version::Parse("1.10"), Version::Parse("1.9.5"));
    EXPECT_EQ(Version::Parse("2"), std::nullopt);
}

TEST(Plurals, EachLanguageDeclinesByItsOwnRules) {
    struct Case {
        std::string_view language;
        std::int64_t count;
        std::string_view category;
    };
    // Russian turns on the last two digits, so 11 and 111 are not "one" though 21 and 101 are.
    for (const Case& c : {Case{"ru", 1, "one"},
                          {"ru", 2, "few"},
                          {"ru", 5, "many"},
                          {"ru", 11, "many"},
                          {"ru", 21, "one"},
                          {"ru", 22, "few"},
                          {"ru", 111, "many"},
                          {"ru", 0, "many"},
                          {"en", 1, "one"},
                          {"en", 0, "other"},
                          {"en", 21, "other"},
                          {"de", 1, "one"},
                          {"es", 2, "other"},
                          {"tr", 1, "one"},
                          {"tr", 5, "other"}})
        EXPECT_EQ(text::PluralCategory(c.language, c.count), c.category) << c.language << " " << c.count;
    // Russian lists "other" as well, though no whole number takes it: that form is for fractions.
    EXPECT_THAT(text::PluralCategories("ru"), testing::UnorderedElementsAre("one", "few", "many", "other"));
    EXPECT_THAT(text::PluralCategories("en"), testing::UnorderedElementsAre("one", "other"));
}

TEST(Plurals, CountedTextsTakeTheirFormAndRefuseBadSyntax) {
    constexpr std::string_view results = "{0, plural, one {# результат} few {# результата} many {# результатов} "
                                         "other {# результата}}";
    EXPECT_EQ(text::FormatCount(results, "ru", 1), "1 результат");
    EXPECT_EQ(text::FormatCount(results, "ru", 3), "3 результата");
    EXPECT_EQ(text::FormatCount(results, "ru", 12), "12 результатов");
    EXPECT_EQ(text::FormatCount(results, "ru", 101), "101 результат");
    // The form may leave the number out, and a plain placeholder is filled as well.
    EXPECT_EQ(text::FormatCount("{0, plural, one {result} other {results}} ({0})", "en", 1), "result (1)");
    // An apostrophe before a Turkish suffix is a letter, not a quote.
    EXPECT_EQ(text::FormatCount("{0, plural, other {#'den fazla}}", "tr", 5), "5'den fazla");
    // The first pattern is not closed, the second has no "other" form and the third has no forms
    // at all.
    for (const std::string_view pattern : {"{0, plural, one {# a}", "{0, plural, one {# a}}", "{0, plural,}"})
        EXPECT_THROW(text::FormatCount(pattern, "en", 1), text::FormatError) << pattern;
}

TEST(Dates, TicksAreExactAndDaysAreLocal) {
    const auto time = sys_days(2000y / 1 / 1) + 23h + 300ns;
    // A tick is 100 ns, so the 300 ns are the final 3. A double cannot hold a count this long to
    // the last digit.
    EXPECT_EQ(ToTicks(time), 630823644000000003);
    EXPECT_EQ(FromTicks(ToTicks(time)), time);
    EXPECT_EQ(FromTicks(INT64_MAX), std::nullopt);

    // POSIX counts offsets westwards, so EAST-3 is three hours ahead of UTC and 23:00 becomes
    // 02:00 of the next day. tzset has the C library take up the new value.
    setenv("TZ", "EAST-3", 1);
    tzset();
    EXPECT_EQ(LocalDay(time), local_days(2000y / 1 / 2));
    EXPECT_EQ(FormatLocal(time, "%F %T"), "2000-01-02 02:00:00");
    // The format has no fraction, so the 300 ns are lost and the expected time is floored.
    EXPECT_EQ(ParseLocal("2000-01-02 02:00:00", "%F %T"), floor<seconds>(time));
    EXPECT_EQ(ParseLocal("yesterday", "%F %T"), std::nullopt);
}

TEST(Urls, BothEscapingsRoundTrip) {
    EXPECT_EQ(text::EscapeUrlData("я +/~"), "%D1%8F%20%2B%2F~");
    // The percent sign is itself escaped, so text that looks escaped already comes back unchanged.
    EXPECT_EQ(text::EscapeUrlForm("a b%20"), "a+b%2520");
    // Hex digits may be in either case. What is no full escape, %zz or the cut-off %4, stays as it
    // stands.
    EXPECT_EQ(text::UnescapeUrl("%D1%8f+%2B%zz%4"), "я +%zz%4");
}

TEST(Regex, WorksOnCyrillicWithGroupsAndModes) {
    const Regex link(R"(\[(.+?)\]\(<(.*?)>\)(!)?)", {.singleLine = true});
    // The label spans two lines, which singleLine lets the dot cross. The optional third group
    // took no part, so $3 is empty, and $$ writes one dollar sign.
    EXPECT_EQ(link.Replace("см. [бедро\nи](<Femur (r)>).", "$1$3 $$"), "см. бедро\nи $.");
    // In bytes: я takes two, and the link after it is eight long.
    EXPECT_EQ(link.Find("я[a](<b>)")->range, (text::Range{2, 8}));
    EXPECT_TRUE(Regex(R"(^БЕДР\w+$)", {.ignoreCase = true, .multiLine = true}).IsMatch("x\nбедро\ny"));
    // Escaped, the dot is only a dot, so (x) does not split. The separator at the end leaves an
    // empty last piece.
    EXPECT_THAT(Regex(Regex::Escape("(.)")).Split("а(.)(x)(.)"), ElementsAre("а", "(x)", ""));
    EXPECT_THROW(Regex("("), std::invalid_argument);
}

TEST(Collator, SortsAsADictionary) {
    std::vector<std::string> words{"Яд", "ёж", "ель", "Жир"};
    std::ranges::sort(words, Collator("ru"));
    // ё sorts with е, so ж before л decides between the first two. By code points the capitals
    // would lead and "ёж" would come last.
    EXPECT_THAT(words, ElementsAre("ёж", "ель", "Жир", "Яд"));
}

} // namespace
} // namespace soma
