// The viewer's search over term lists and a catalogue of the test's own, written as the content tool writes them.
#include "engine/io/json.h"
#include "engine/io/resources.h"
#include "services/localization/localization_service.h"
#include "tests/support/content/test_body.h"
#include "viewer/screen/structure_search.h"
#include "viewer/screen/viewer_entry_args.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <array>
#include <fstream>

namespace soma {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Knows the texts it is given; any other key comes back as it is.
struct Texts final : ILocalizationService {
    const std::string& CurrentLanguage() const override { return language; }
    // Does nothing, so the language stays "en" unless a test writes the field. The Russian names
    // are still found then, because the script of the query decides which names are searched.
    void SetLanguage(std::string_view) override {}
    // The second argument is ignored. A key that is not in the map comes back unchanged, so a
    // heading that a test did not set appears as its key.
    std::string GetText(std::string_view key, std::string_view) override {
        const auto found = texts.find(std::string(key));
        return found == texts.end() ? std::string(key) : found->second;
    }
    const StringTable& GetTable(std::string_view) override { return table; }

    std::string language = "en";
    std::map<std::string, std::string> texts;
    StringTable table;
};

// A test writes its files into the temporary folder first and searches afterwards. The search
// object exists from the start, so nothing may be asked of it before the files are there.
struct StructureSearchTest : testing::Test {
    template <class Record>
    void Write(const std::filesystem::path& path, const Record& record) {
        // An output stream does not create missing folders; without this the file would silently
        // not be written.
        std::filesystem::create_directories((folder / path).parent_path());
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before a search reads it.
        std::ofstream(folder / path) << ToJson(record);
    }
    void WriteTerms(std::string_view list, std::string_view language, std::vector<TermEntry> terms) {
        Write(TermListPath(list, language), TermListFile{std::move(terms)});
    }

    // Gives the rows' texts with their markup, in the order found. Payloads gives what the same
    // rows open, as "model|structure".
    std::vector<std::string> Captions(std::string_view query) {
        std::vector<std::string> captions;
        for (const SearchResultRow& row : search.Search(query))
            captions.push_back(row.text);
        return captions;
    }
    std::vector<std::string> Payloads(std::string_view query) {
        std::vector<std::string> payloads;
        for (const SearchResultRow& row : search.Search(query))
            payloads.push_back(row.payload);
        return payloads;
    }

    // The order of these members matters: the resources take the folder's path, and the search
    // takes the resources and the texts. They are built from top to bottom and destroyed the other
    // way round.
    TemporaryFolder folder;
    Resources resources{{folder.Path()}};
    Texts localization;
    StructureSearch search{resources, localization};
};

TEST_F(StructureSearchTest, ACyrillicQueryFindsRussianNamesInAnyCaseAndEachOpensTheSmallestModel) {
    localization.texts = {{"viewer.search.group", "Структуры"}};
    // The right femur is in models of three, two and two names, so "bone_leg" ties with
    // "bone_leg(r)" and wins by coming first. The left one is alone in "bone_leg(l)", which beats
    // both larger models. The humerus is in "bone_body" alone.
    Write(kViewerCataloguePath, ViewerCatalogue{{
                                    {"bone_body", {"Femur (r)", "Femur (L)", "Humerus (r)"}},
                                    {"bone_leg", {"Femur (r)", "Femur (L)"}},
                                    {"bone_leg(r)", {"Femur (r)", "Tibia (r)"}},
                                    {"bone_leg(l)", {"Femur (L)"}},
                                }});
    WriteTerms("bone", "ru",
               {{"Бедренная кость", "Femur (r)", ""},
                {"Бедренная кость", "Femur (L)", ""},
                {"Плечевая кость", "Humerus (r)", ""},
                {"Бедро без модели", "Femur (x)", ""}});
    // One name has a capital and the other has none, to show that the match ignores case while the
    // caption keeps the name's own spelling.
    WriteTerms("bone", "en", {{"Femur", "Femur (r)", ""}, {"femur", "Femur (L)", ""}});
    // A later list adds its names after the earlier ones.
    WriteTerms("muscle", "ru", {{"Двуглавая мышца бедра", "Biceps femoris (x)", ""}});

    // Four Russian names contain the query. Two of them belong to structures that are in no
    // catalogue entry and so drop out.
    const std::vector<SearchResultRow> rows = search.Search("бедр");
    ASSERT_EQ(rows.size(), 2u) << "the thigh without a model, and the muscle without one, are left out";
    EXPECT_EQ(rows[0].payload, "bone_leg|Femur (r)") << "two models of two names tie; the first wins";
    // The side word follows the name's language, and an id's side is read in any case.
    EXPECT_EQ(rows[0].text, "<b>Бедр</b>енная кость (справа)");
    EXPECT_EQ(rows[1].payload, "bone_leg(l)|Femur (L)");
    EXPECT_EQ(rows[1].text, "<b>Бедр</b>енная кость (слева)");
    EXPECT_EQ(rows[0].group, "Структуры");

    // Any other script searches the English names; the heading is the interface's, the side stays the name's.
    localization.texts = {{"viewer.search.right", " rechts "}, {"viewer.search.group", "Found"}};
    const std::vector<SearchResultRow> english = search.Search("EMU");
    ASSERT_EQ(english.size(), 2u);
    EXPECT_EQ(english[0].text, "F<b>emu</b>r (right)");
    EXPECT_EQ(english[1].text, "f<b>emu</b>r (left)");
    EXPECT_EQ(english[0].group, "Found");
    EXPECT_THAT(Payloads("Плечев"), ElementsAre("bone_body|Humerus (r)"));
    EXPECT_THAT(Payloads("elbow"), IsEmpty()) << "no name holds it";
}

// The records' own names are Latin: a query that no English name holds finds them, after the English rows and without
// repeating a structure they have found.
TEST_F(StructureSearchTest, ALatinQueryFindsTheRecordsByTheirOwnNamesAfterTheEnglishOnes) {
    Write(kViewerCataloguePath,
          ViewerCatalogue{{
              {"muscle_body", {"Musculus soleus (r)", "Musculus soleus (l)", "Musculus solitarius", "Femur (r)"}},
              {"muscle_leg(r)", {"Musculus soleus (r)", "Tibia (r)_Linea musculi solei"}},
              {"bone_leg(r)", {"Femur (r)", "Tibia (r)_Linea musculi solei"}},
          }});
    // The solitarius and the femur get no English term on purpose, so they can be found by the
    // record's own name alone.
    WriteTerms("muscle", "en", {{"Soleus", "Musculus soleus (r)", ""}, {"Soleus", "Musculus soleus (l)", ""}});
    WriteTerms("landmark", "en", {{"Soleal line (right)", "Tibia (r)_Linea musculi solei", ""}});
    WriteTerms("muscle", "ru", {{"Камбаловидная мышца", "Musculus soleus (r)", ""}});

    // No English name contains this query, so all three rows come from the records. The "(r)" and
    // "(l)" of a record's name are shown as side words, and a name without a side gets none.
    EXPECT_THAT(Captions("Musculus sol"), ElementsAre("<b>Musculus sol</b>eus (right)", "<b>Musculus sol</b>eus (left)",
                                                      "<b>Musculus sol</b>itarius"));
    // The right soleus opens the model of two names instead of the one of four; the left is in the
    // larger model alone.
    EXPECT_THAT(Payloads("musculus SOLEUS"),
                ElementsAre("muscle_leg(r)|Musculus soleus (r)", "muscle_body|Musculus soleus (l)"));
    // "Sole" is also in the Latin "soleus" and "solei", but those records are the three that the
    // English names have already given, so no fourth row appears.
    EXPECT_THAT(Captions("sole"),
                ElementsAre("<b>Sole</b>us (right)", "<b>Sole</b>us (left)", "<b>Sole</b>al line (right)"))
        << "the Latin rows find no structure that the English ones found";
    // A record named as bone, underscore, landmark is shown the other way round: the landmark
    // first, then the bone with its side.
    EXPECT_THAT(Captions("Linea"), ElementsAre("<b>Linea</b> musculi solei, Tibia (right)"));
    EXPECT_THAT(Payloads("femur"), ElementsAre("bone_leg(r)|Femur (r)")) << "the Latin name is the only one";
    EXPECT_THAT(Captions("left"), IsEmpty()) << "the side words are no part of the Latin name";
    EXPECT_THAT(Captions("мускул"), IsEmpty()) << "a Cyrillic query looks among the Russian names alone";
}

TEST_F(StructureSearchTest, OnlyTheFirstThirtyNamesFoundAreConsideredBeforeTheCatalogue) {
    std::vector<TermEntry> terms;
    std::vector<std::string> held;
    for (int index = 0; index < 40; ++index) {
        // The name doubles as the id, so the catalogue's list can be taken straight from the
        // terms.
        terms.push_back({fmt::format("Vertebra {}", index), fmt::format("Vertebra {}", index), ""});
        // Five of the first thirty have no model.
        if (index % 6 != 5)
            held.push_back(terms.back().id);
    }
    Write(kViewerCataloguePath, ViewerCatalogue{{{"bone_trunk", held}}});
    WriteTerms("bone", "en", terms);
    // The first thirty names are 0 to 29, and 5, 11, 17, 23 and 29 have no model, which leaves 25.
    // Were the limit applied after the catalogue, the 34 names with a model would give 30.
    EXPECT_EQ(search.Search("vertebra").size(), 25u);
    // Eleven names match, fewer than the limit, so the later ones are reached as well.
    EXPECT_EQ(search.Search("Vertebra 3").size(), 10u) << "3 and 30 to 39, but for 35";
}

TEST_F(StructureSearchTest, NamesAndQueriesAreEscapedAndMatchedLiterally) {
    Write(kViewerCataloguePath, ViewerCatalogue{{{"organ_trunk", {"A", "B", "C"}}}});
    // The three names hold markup characters, nothing special, and brackets that would have a
    // meaning in a pattern.
    WriteTerms("organ", "en", {{"Lobe <b>(r.)</b> & \"duct\"", "A", ""}, {"Lobe r", "B", ""}, {"Lobe [ab]", "C", ""}});
    // The name's own tags come out escaped, and the one real pair of tags is the highlight. The
    // query is an unclosed group if read as a pattern, so it must be taken as plain text.
    EXPECT_THAT(Captions("(r."), ElementsAre("Lobe &lt;b&gt;<b>(r.</b>)&lt;/b&gt; &amp; &quot;duct&quot;"));
    // The query is compared with the raw name, not with its escaped form, and the matched part is
    // escaped inside the highlight.
    EXPECT_THAT(Captions("<B>"), ElementsAre("Lobe <b>&lt;b&gt;</b>(r.)&lt;/b&gt; &amp; &quot;duct&quot;"));
    // Read as a pattern, this would match the "b" of "Lobe" in all three names.
    EXPECT_THAT(Captions("[ab]"), ElementsAre("Lobe <b>[ab]</b>"));
    EXPECT_THAT(Captions("ob"), ElementsAre("L<b>ob</b>e &lt;b&gt;(r.)&lt;/b&gt; &amp; &quot;duct&quot;",
                                            "L<b>ob</b>e r", "L<b>ob</b>e [ab]"));
    // Neighbouring matches are marked one by one, not joined, and keep their own case.
    EXPECT_EQ(StructureSearch::HighlightMatches("aAa", "a"), "<b>a</b><b>A</b><b>a</b>");
    // An empty query marks nothing, but the text is still escaped.
    EXPECT_EQ(StructureSearch::HighlightMatches("a<b", ""), "a&lt;b");
}

TEST_F(StructureSearchTest, WithoutACatalogueOrAQueryNothingIsFound) {
    WriteTerms("bone", "en", {{"Femur", "Femur (r)", ""}});
    EXPECT_THAT(search.Search("femur"), IsEmpty());
    Write(kViewerCataloguePath, ViewerCatalogue{{{"bone_leg", {"Femur (r)"}}}});
    // New search objects are made after the catalogue is written, so the outcome does not depend
    // on anything the first one kept from its search without it.
    EXPECT_THAT(StructureSearch(resources, localization).Search(""), IsEmpty());
    EXPECT_THAT(StructureSearch(resources, localization).Search("femur").size(), 1u);
}

TEST(StructureSearchPayloads, ARowOpensItsModelWithItsStructureAndADetailModelFresh) {
    // The payload is split at the bars: the model, then the structure. Anything after a second bar
    // is ignored.
    const std::optional<ContentLoadingArgs> plain = StructureSearch::OpenArguments("bone_leg(r)|Femur (r)|more");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->key, "bone_leg(r)");
    ASSERT_TRUE(plain->next.Holds<ViewerEntryArgs>());
    EXPECT_EQ(plain->next.Get<ViewerEntryArgs>()->focusName, "Femur (r)");
    EXPECT_FALSE(plain->resetViewAfterLoad);

    const std::optional<ContentLoadingArgs> detail = StructureSearch::OpenArguments("brain_detail|Cerebellum");
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->key, "brain_detail");
    EXPECT_TRUE(detail->next.IsEmpty()) << "a detail model opens fresh, without the structure";
    // The extra parentheses keep the macro from splitting the braced list at its commas. The
    // expected values follow the list's order, so returnAfterLoad is the one that stays false.
    EXPECT_THAT(
        (std::array{detail->focusAfterLoad, detail->resetHistory, detail->returnAfterLoad, detail->resetViewAfterLoad}),
        ElementsAre(true, true, false, true));

    // Refused in turn: nothing at all, no bar, no model before the bar, and a structure made of
    // blanks.
    for (const std::string_view payload : {"", "bone_leg", "|Femur (r)", "bone_leg| "})
        EXPECT_FALSE(StructureSearch::OpenArguments(payload)) << payload;
}

TEST(StructureSearchHosts, TheEntryWithFewestIdsHoldsAStructureAndEmptyEntriesCountLast) {
    // The entries hold 0, 3, 2 and 2 ids. The empty one must not win by having the fewest.
    const ViewerCatalogue catalogue{
        {{"empty", {}}, {"big", {"a", "b", "c"}}, {"small", {"b", "c"}}, {"tie", {"c", "d"}}}};
    const auto host = [&](std::string_view id) {
        const CatalogueEntry* entry = StructureSearch::FindHost(catalogue, id);
        return entry ? entry->key : "none";
    };
    EXPECT_EQ(host("a"), "big");
    // Three entries hold "c". The one with three ids loses, and of the two with two ids the
    // earlier is taken.
    EXPECT_EQ(host("c"), "small");
    EXPECT_EQ(host("d"), "tie");
    EXPECT_EQ(host("B"), "none") << "ids are compared exactly";
}

} // namespace
} // namespace soma

namespace soma {
namespace {

// Over the tables that the content tool builds from the test body: both languages find the thigh bone of each side,
// each in a model that holds it.
TEST(StructureSearchOfTheBuiltContent, FindsBothFemursByTheirRussianAndEnglishNames) {
    const BuiltTestBody content;
    const Resources resources({content.Folder()});
    Texts localization;
    StructureSearch search(resources, localization);
    // The test loads the catalogue on its own, to work out the expected model apart from the
    // search's answer.
    const std::optional<ViewerCatalogue> catalogue = resources.LoadJson<ViewerCatalogue>(kViewerCataloguePath);
    ASSERT_TRUE(catalogue);
    for (const std::string_view query : {"бедр", "femur"}) {
        // Adds the query to the message of a failure inside the loop, which would otherwise not
        // tell the two languages apart.
        SCOPED_TRACE(query);
        const std::vector<SearchResultRow> rows = search.Search(query);
        for (const std::string_view femur : {"Femur (r)", "Femur (l)"}) {
            // The bar is part of the compared ending, so the id has to match from its beginning;
            // one that merely ends in the same words does not count.
            const auto row = std::ranges::find_if(
                rows, [&](const SearchResultRow& each) { return each.payload.ends_with(fmt::format("|{}", femur)); });
            // Must stop the test here, since the iterator is dereferenced next.
            ASSERT_NE(row, rows.end()) << femur;
            const std::string key = row->payload.substr(0, row->payload.find('|'));
            // The row has to open the same model that FindHost picks for the structure, not just
            // some model that contains it.
            EXPECT_EQ(StructureSearch::FindHost(*catalogue, femur)->key, key);
        }
    }
}

} // namespace
} // namespace soma
