// The home search over a catalogue and term lists of the test's own.
#include "engine/io/resources.h"
#include "home/home_search.h"
#include "tests/support/content/test_body.h"

#include <gtest/gtest.h>

namespace soma {
namespace {

using testing::ElementsAre;

const SearchLabels kLabels{.group = "Structures", .rightSide = ", right", .leftSide = ", left"};

std::vector<std::string> Keys(const std::vector<SearchResultRow>& rows) {
    std::vector<std::string> keys;
    for (const SearchResultRow& row : rows)
        keys.push_back(row.payload);
    return keys;
}

std::vector<std::string> Texts(const std::vector<SearchResultRow>& rows) {
    std::vector<std::string> texts;
    for (const SearchResultRow& row : rows)
        texts.push_back(row.text);
    return texts;
}

HomeSearch MakeSearch() {
    ViewerCatalogue catalogue;
    catalogue.entries = {
        {"bone_body", {"Humerus (r)", "Femur (r)", "Femur (l)"}},
        {"bone_arm", {"Humerus (r)", "Radius (r)"}},
        {"bone_arm(r)", {"Humerus (r)", "Radius (r)"}},
        {"bone_leg(l)", {"Femur (l)", "Femur (l)_Caput femoris"}},
    };
    return HomeSearch(std::move(catalogue),
                      {{"Бедренная кость", "Femur (r)", ""},
                       {"Бедренная кость", "Femur (l)", ""},
                       {"Бедро без модели", "Femur (x)", ""}},
                      {{"Thigh bone", "Femur (r)", ""}, {"Upper arm bone", "Humerus (r)", ""}});
}

TEST(HomeSearch, EachNameOnceUnderTheSmallestModelAndInTheOrderOfItsOwner) {
    const HomeSearch search = MakeSearch();
    // The humerus is in three models: the arm's two of two names tie, and the first of them wins. Its English name
    // comes first, and the Latin names of the rest after it; the left femur moves to the leg, which comes last.
    EXPECT_THAT(Keys(search.Search("u", kLabels)),
                ElementsAre("bone_arm|Humerus (r)", "bone_body|Femur (r)", "bone_arm|Radius (r)",
                            "bone_leg(l)|Femur (l)", "bone_leg(l)|Femur (l)_Caput femoris"));
    EXPECT_EQ(Texts(search.Search("u", kLabels)).front(), "<b>U</b>pper arm bone, right");
    // A landmark shows its own name before its host's.
    EXPECT_THAT(Texts(search.Search("FEMUR (L", kLabels)),
                ElementsAre("<b>Femur (l</b>)", "Caput femoris · <b>Femur (l</b>)"));
}

TEST(HomeSearch, ARussianQueryLooksAmongTheRussianNamesOfStructuresThatAModelHolds) {
    const std::vector<SearchResultRow> rows = MakeSearch().Search("бедр", kLabels);
    EXPECT_THAT(Keys(rows), ElementsAre("bone_body|Femur (r)", "bone_leg(l)|Femur (l)"));
    EXPECT_THAT(Texts(rows), ElementsAre("<b>Бедр</b>енная кость, right", "<b>Бедр</b>енная кость, left"));
    EXPECT_EQ(rows.front().group, "Structures");
}

TEST(HomeSearch, AnotherQueryTriesTheEnglishNamesFirstAndThenTheLatinOnes) {
    const HomeSearch search = MakeSearch();
    EXPECT_THAT(Texts(search.Search("radius", kLabels)), ElementsAre("<b>Radius</b> (r)"));
    // "bone" is in no Latin name, so the English names answer.
    EXPECT_THAT(Keys(search.Search("bone", kLabels)), ElementsAre("bone_body|Femur (r)", "bone_arm|Humerus (r)"));
    EXPECT_TRUE(search.Search("", kLabels).empty());
    EXPECT_TRUE(search.Search("xyz", kLabels).empty());
    EXPECT_TRUE(HomeSearch().Search("femur", kLabels).empty()) << "without a catalogue nothing can be opened";
}

TEST(HomeSearch, NeverShowsMoreThanItsCapOfRows) {
    ViewerCatalogue catalogue;
    catalogue.entries.push_back({"bone_body", {}});
    for (int index = 0; index < 200; ++index)
        catalogue.entries.back().ids.push_back(fmt::format("Os {}", index));
    EXPECT_EQ(HomeSearch(catalogue, {}, {}).Search("os", kLabels).size(), HomeSearch::kMaxRows);
}

TEST(HomeSearch, HighlightsEveryMatchAsWrittenAndEscapesTheRest) {
    struct Case {
        std::string_view text;
        std::string_view query;
        std::string_view marked;
    };
    const Case cases[] = {
        {"Musculus biceps brachii", "BI", "Musculus <b>bi</b>ceps brachii"},
        {"Бедренная кость", "КОСТЬ", "Бедренная <b>кость</b>"},
        {"aaaa", "aa", "<b>aa</b><b>aa</b>"},
        {"A <b> tag & more", "<b>", "A <b>&lt;b&gt;</b> tag &amp; more"},
        {"x.y", ".", "x<b>.</b>y"},
        {"Radius", "ulna", "Radius"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(StructureSearch::HighlightMatches(test.text, test.query), test.marked);
    }
}

TEST(HomeSearch, AResultKeyIsAModelAndAStructure) {
    const std::optional<SearchResult> result = HomeSearch::ParseResultKey("bone_arm(r)|Humerus (r)|more");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->modelKey, "bone_arm(r)");
    EXPECT_EQ(result->structureName, "Humerus (r)");
    EXPECT_FALSE(HomeSearch::ParseResultKey("bone_arm(r)"));
    EXPECT_FALSE(HomeSearch::ParseResultKey(""));
}

} // namespace
} // namespace soma

namespace soma {
namespace {

// Over the tables that the content tool builds from the test body: both languages find the thigh bone of each side.
TEST(HomeSearch, FindsTheFemurInTheBuiltContentInBothLanguages) {
    const BuiltTestBody content;
    const HomeSearch search = HomeSearch::Load(Resources({content.Folder()}));
    for (const std::string_view query : {"бедр", "femur"}) {
        SCOPED_TRACE(query);
        const std::vector<SearchResultRow> rows = search.Search(query, kLabels);
        const auto holds = [&](std::string_view name) {
            return std::ranges::any_of(rows, [&](const SearchResultRow& row) {
                const std::optional<SearchResult> result = HomeSearch::ParseResultKey(row.payload);
                return result && result->structureName == name && !result->modelKey.empty();
            });
        };
        EXPECT_TRUE(holds("Femur (r)"));
        EXPECT_TRUE(holds("Femur (l)"));
    }
}

} // namespace
} // namespace soma
