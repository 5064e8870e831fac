// The search screen in the whole program over tables of the test's own: it finds structures by their Russian, English
// and Latin names, marks what matched, and opens the model of the chosen one on it.
#include "engine/io/files.h"
#include "engine/ui/label.h"
#include "engine/ui/text_field.h"
#include "model/selection_set.h"
#include "profile/search/search_presenter.h"
#include "services/records/current_model_key.h"
#include "tests/support/ball.h"
#include "tests/support/program/program_screens.h"
#include "tests/support/screens/screen_stack.h"
#include "ui/navigation_service.h"
#include "viewer/screen/structure_search.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace soma {
namespace {

using namespace testing;
using nlohmann::json;

// Each number gives one catalogue id and one Russian landmark name. The count must not fall below
// SearchPresenter::kMaxRows, since the test of the row limit expects exactly that many rows from
// these points.
constexpr int kPointCount = 160;

// Serves two uses: SearchProgram writes it out as the program's catalogue file, and the
// SearchCatalogue test hands it straight to the presenter. A change to the ids or their order
// shows in the expected rows of both.
ViewerCatalogue Catalogue() {
    ViewerCatalogue catalogue;
    std::vector<std::string> body{"Femur (r)",
                                  "Femur (l)",
                                  "Humerus (r)",
                                  "Femur (r)_Caput femoris",
                                  "Humerus (r)_Tuberositas deltoidea",
                                  "Musculus deltoideus (r)"};
    for (int point = 1; point <= kPointCount; ++point)
        body.push_back(fmt::format("Point {}", point));
    // The sizes matter as much as the names: bone_body has 6 + 160 = 166 ids, bone_leg has two and
    // the one-sided models have one. "Femur (r)" is in three of them, and the tests expect the
    // smallest, bone_leg(r), to be its target.
    catalogue.entries = {{"bone_body", body},
                         {"bone_leg", {"Femur (r)", "Femur (l)"}},
                         {"bone_leg(r)", {"Femur (r)"}},
                         {"bone_leg(l)", {"Femur (l)"}},
                         {"muscle_arm(r)", {"Musculus deltoideus (r)"}}};
    return catalogue;
}

// ProgramScreens has to stand before WholeProgram among the bases: they are built in that order,
// and Options() is called on the first to construct the second.
struct SearchProgram : Test, ProgramScreens, WholeProgram {
    // The tables go into the resources folder first and the program is then restarted, so that the
    // run under test starts with them in place.
    SearchProgram() : WholeProgram(Options()) {
        const auto write = [&](std::string_view path, const json& value) {
            files::Replace(resources / path, value.dump());
        };
        json catalogue = json::object({{"entries", json::array()}});
        for (const CatalogueEntry& entry : Catalogue().entries)
            catalogue["entries"].push_back({{"key", entry.key}, {"ids", entry.ids}});
        write(kViewerCataloguePath, catalogue);
        // Makes one term file from pairs of a shown name and a structure's id. Both sides may
        // share a name; the side in the id is what tells their rows apart, as in "Бедренная кость,
        // правая" for "Femur (r)".
        const auto terms = [](std::vector<std::pair<std::string, std::string>> rows) {
            json list = json::array();
            for (const auto& [name, id] : rows)
                list.push_back({{"name", name}, {"id", id}, {"description", ""}});
            return json{{"terms", list}};
        };
        // "Umbra (r)" is in no entry of the catalogue, though its name begins with the same
        // letters as the thigh bone's. A search for "бедр" therefore shows whether names without a
        // model are left out.
        write(TermListPath("bone", "ru"), terms({{"Бедренная кость", "Femur (r)"},
                                                 {"Бедренная кость", "Femur (l)"},
                                                 {"Плечевая кость", "Humerus (r)"},
                                                 {"Бедренная тень", "Umbra (r)"}}));
        write(TermListPath("bone", "en"), terms({{"Thigh bone", "Femur (r)"}, {"Thigh bone", "Femur (l)"}}));
        write(TermListPath("muscle", "ru"), terms({{"Дельтовидная мышца", "Musculus deltoideus (r)"}}));
        write(TermListPath("muscle", "en"), terms({{"Deltoid", "Musculus deltoideus (r)"}}));
        // The landmark has no English name, so its Latin one stands for it.
        std::vector<std::pair<std::string, std::string>> points{
            {"Дельтовидная бугристость", "Humerus (r)_Tuberositas deltoidea"}};
        // The angle brackets are there on purpose: they would read as markup if a row showed the
        // name unescaped. The ids repeat the catalogue's "Point 1" to "Point 160", so each of
        // these names has a model.
        for (int point = 1; point <= kPointCount; ++point)
            points.emplace_back(fmt::format("Точка <{}>", point), fmt::format("Point {}", point));
        write(TermListPath("landmark", "ru"), terms(points));

        // The one part with geometry is "Femur (r)", so the tests that go on to the viewer choose
        // a row of that structure. Opening another row would need its part added here.
        Restart([&] {
            PackageWriter writer(packagesFolder);
            const PackageWriter::Part leg[] = {{{"Femur (r)", Ball({-0.1f, 0.7f, 0}, 0.06f, 6)}, {"bone_leg_right"}}};
            writer.AddModel("leg.glb", leg);
            writer.WriteCatalogue();
        });
        // Launch gets a longer limit than the default one. Waiting for the home screen before
        // opening the search puts it underneath, where the Back button is later expected to lead.
        Frames().RunUntil([&] { return Launch().IsDone(); }, 120s);
        Frames().RunUntil([&] { return TopName() == "HomeView"; });
        Get<INavigationService>().Open<SearchView>();
        Frames().RunFor(1s);
    }

    std::string TopName() { return TopScreenName(Get<NavigationService>()); }
    std::vector<std::string> SelectedNames() {
        std::vector<std::string> names;
        // A handle that tests false is skipped instead of being followed, so the list can be
        // shorter than the selection.
        for (const Handle<SceneObject>& part : Get<ISelectionSet>().Selected())
            if (part)
                names.push_back(part->Name());
        return names;
    }
    // Works while the search is the top screen; with another on top the cast to a reference throws
    // std::bad_cast.
    SearchView& View() {
        auto& navigation = Get<NavigationService>();
        return dynamic_cast<SearchView&>(navigation.At(navigation.Depth() - 1).View());
    }
    // Replaces the text: the field is emptied first, then the new query is typed as a user would
    // type it. The half second of frames lets the results settle. A failed assertion leaves just
    // this helper, and the calling test runs on.
    void Query(std::string_view text) {
        auto* field = dynamic_cast<ui::TextField*>(Ui().Find(SearchView::kQueryName));
        field->SetValue("");
        ASSERT_TRUE(Ui().Type(SearchView::kQueryName, text));
        Frames().RunFor(0.5s);
    }
    // The rows' texts as they read, markup and all.
    std::vector<std::string> Rows() {
        std::vector<std::string> texts;
        for (ui::Element* row : Ui().Find(SearchView::kResultsName)->FindAll({.className = SearchView::kRowClass}))
            texts.push_back(row->FindAll<ui::Label>({.className = "search-row-text"}).front()->Text());
        return texts;
    }
};

TEST_F(SearchProgram, FindsAStructureByItsRussianNameAndOpensItsModelOnIt) {
    EXPECT_EQ(View().CurrentState(), SearchView::State::None);
    Ui().SaveScreenshot("search-idle-light-en-1280x800");
    Query("бедр");
    EXPECT_EQ(View().CurrentState(), SearchView::State::Results);
    // The shadow has no model, so it is not offered.
    EXPECT_THAT(Rows(), ElementsAre("<b>Бедр</b>енная кость, правая", "<b>Бедр</b>енная кость, левая"));
    Ui().SaveScreenshot("search-results-light-ru-1280x800");

    // Enter takes the first result.
    Ui().Press(Key::Enter);
    Frames().RunUntil([&] { return TopName() == "ViewerView"; });
    EXPECT_THAT(SelectedNames(), ElementsAre("Femur (r)")) << "the viewer shows the structure found";
    // Three models hold this structure, with 166, 2 and 1 ids; the one with a single id is opened.
    EXPECT_EQ(Get<ICurrentModelKey>().Key(), "bone_leg(r)");
    EXPECT_THAT(Frames().errors, IsEmpty());
}

TEST_F(SearchProgram, ShowsTheNamesInTheLanguageOfTheQueryFirstAndLatinOnlyForTheRest) {
    // "deltoid" also begins the Latin "deltoideus", which once hid every English name behind the Latin ones.
    Query("deltoid");
    // The muscle is matched by its English name, so its Latin one gets no second row. The landmark
    // has no English name and is matched in Latin: "Humerus (r)_Tuberositas deltoidea" is turned
    // round at the underscore, with its own part first.
    EXPECT_THAT(Rows(), ElementsAre("<b>Deltoid</b>, right", "Tuberositas <b>deltoid</b>ea, Humerus (r)"));
    Ui().SaveScreenshot("search-deltoid-light-en-1280x800");
    Query("дельт");
    // The side word follows the id's ending: the muscle's id ends in "(r)", while the landmark's
    // ends in its own name and gets none.
    EXPECT_THAT(Rows(), ElementsAre("<b>Дельт</b>овидная мышца, правая", "<b>Дельт</b>овидная бугристость"));
    Get<ILocalizationService>().SetLanguage("ru");
    Frames().RunFor(0.5s);
    Ui().SaveScreenshot("search-deltoid-light-ru-1280x800");
}

TEST_F(SearchProgram, FindsByTheLatinNameInTheCatalogueWhereNoEnglishNameMatches) {
    // Capitals in the query do not matter, and the marked text keeps the case of the name. The
    // English "Thigh bone" does not contain the word, so the Latin ids are what is found.
    Query("FEMUR");
    // A landmark reads by its own name first.
    EXPECT_THAT(Rows(), ElementsAre("Caput femoris, <b>Femur</b> (r)", "<b>Femur</b> (r)", "<b>Femur</b> (l)"));
    Query("thigh");
    EXPECT_THAT(Rows(), ElementsAre("<b>Thigh</b> bone, right", "<b>Thigh</b> bone, left"));
    // In another language the rows are made again under a header in it.
    Get<ILocalizationService>().SetLanguage("de");
    // Looks the header up anew on each call, since the rows and header may have been replaced. No
    // frames are run after the language changes, so the new header is expected at once.
    const auto header = [&] {
        return Ui().Find(SearchView::kResultsName)->FindAll<ui::Label>({.className = SearchView::kHeaderClass});
    };
    ASSERT_EQ(header().size(), 1u);
    EXPECT_EQ(header().front()->Text(), "Strukturen");
    EXPECT_EQ(Rows().size(), 2u);

    // Nothing found, blanks and the other kinds of result.
    Query("stapes");
    EXPECT_EQ(View().CurrentState(), SearchView::State::NothingFound);
    EXPECT_TRUE(Ui().Find("search-scroll")->Parent()->HasClass(SearchView::kNothingFoundClass));
    Ui().SaveScreenshot("search-nothing-light-en-1280x800");
    // Blanks count as no query, which is a different state from a query without results.
    Query("   ");
    EXPECT_EQ(View().CurrentState(), SearchView::State::None);
    Query("femur");
    // The query stays in the field while the mode changes: the second mode has nothing for
    // "femur", and returning to the first brings back the three rows without typing again.
    ASSERT_TRUE(Ui().Click("search-mode-1"));
    EXPECT_EQ(View().CurrentState(), SearchView::State::NothingFound);
    ASSERT_TRUE(Ui().Click("search-mode-0"));
    EXPECT_EQ(Rows().size(), 3u);

    // Back leads home, and the search opens afresh.
    ASSERT_TRUE(Ui().Click(SearchView::kBackName));
    Frames().RunFor(1s);
    EXPECT_EQ(TopName(), "HomeView");
    Get<INavigationService>().Open<SearchView>();
    Frames().RunFor(1s);
    EXPECT_EQ(dynamic_cast<ui::TextField*>(Ui().Find(SearchView::kQueryName))->Value(), "");
    EXPECT_THAT(Rows(), IsEmpty());

    // A click on a row opens its model on it.
    Query("femur");
    const auto rows = Ui().Find(SearchView::kResultsName)->FindAll({.className = SearchView::kRowClass});
    ASSERT_EQ(rows.size(), 3u);
    // The second row is "Femur (r)"; the first is the landmark Caput femoris, which leads to the
    // whole body.
    ASSERT_TRUE(Ui().Click(*rows[1]));
    Frames().RunUntil([&] { return TopName() == "ViewerView"; });
    Frames().RunFor(1s);
    EXPECT_THAT(SelectedNames(), ElementsAre("Femur (r)"));
}

TEST_F(SearchProgram, ShowsAtMostItsLimitOfRowsAndEscapesNames) {
    Query("точка");
    const std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), SearchPresenter::kMaxRows);
    // The name's own brackets are escaped while the marking's tags stay as they are, so "Точка
    // <1>" still reads as written.
    EXPECT_EQ(rows.front(), "<b>Точка</b> &lt;1&gt;");
}

// Over the content that soma-content builds from the test body.
struct BuiltContentSearch : Test, ProgramScreens, WholeProgram {
    // Static because it runs while the WholeProgram base is still to be built; it touches just the
    // ProgramScreens base, which is ready by then.
    static WholeProgramOptions WithContent(const ProgramScreens& screens) {
        WholeProgramOptions options = screens.Options();
        options.testBody = true;
        return options;
    }

    BuiltContentSearch() : WholeProgram(WithContent(*this)) {
        Frames().RunUntil([&] { return Launch().IsDone(); }, 120s);
        Get<INavigationService>().Open<SearchView>();
        Frames().RunFor(1s);
    }
    // Sets the whole text in one step instead of typing it, so the field needs no emptying between
    // queries.
    std::vector<std::string> Find(std::string_view text) {
        auto* field = dynamic_cast<ui::TextField*>(Ui().Find(SearchView::kQueryName));
        field->SetValue(std::string(text));
        Frames().RunFor(0.5s);
        std::vector<std::string> texts;
        for (ui::Element* row : Ui().Find(SearchView::kResultsName)->FindAll({.className = SearchView::kRowClass}))
            texts.push_back(row->FindAll<ui::Label>({.className = "search-row-text"}).front()->Text());
        return texts;
    }
};

TEST_F(BuiltContentSearch, FindsTheThighBoneByItsRussianAndItsLatinName) {
    // Contains, not an exact list: this content is not written by the test, and other structures
    // may match too.
    EXPECT_THAT(Find("бедр"), Contains("<b>Бедр</b>енная кость, правая"));
    EXPECT_THAT(Find("femur"), Contains("<b>Femur</b>, left"));
    EXPECT_THAT(Find("femur"), Not(Contains("<b>Femur</b> (l)"))) << "a structure is listed once, by its English name";
    Ui().SaveScreenshot("search-built-content-en");
}

TEST(SearchMatches, AreMarkedInTheirOwnCaseAndTheRestIsEscaped) {
    // Each case holds the text, the query and the expected markup. Matching is done on the raw
    // text and escaping follows: in "a<b>c" the query "<b>" is found as written and comes out as
    // "&lt;b&gt;" inside the mark. Case is ignored for Cyrillic too, and "(" is an ordinary
    // character, not a pattern.
    const std::tuple<std::string_view, std::string_view, std::string_view> cases[] = {
        {"Musculus sartorius", "us", "M<b>us</b>cul<b>us</b> sartori<b>us</b>"},
        {"Бедренная кость", "БЕДР", "<b>Бедр</b>енная кость"},
        {"a<b>c", "<b>", "a<b>&lt;b&gt;</b>c"},
        {"Femur (r)", "(", "Femur <b>(</b>r)"},
        {"Femur", "x", "Femur"},
    };
    for (const auto& [text, query, marked] : cases)
        EXPECT_EQ(StructureSearch::HighlightMatches(text, query), marked) << text << " / " << query;
}

TEST(SearchCatalogue, LeadsEachNameOnceToItsSmallestModelAndMovesItsRowWhenAModelIsSmaller) {
    const auto hits = SearchPresenter::FindInCatalogue(Catalogue(), "femur");
    // The body first gives Femur (r), Femur (l), Caput femoris. The smaller bone_leg moves both
    // femurs behind the landmark, then bone_leg(r) and bone_leg(l) move each once more, which ends
    // in Caput femoris, Femur (r), Femur (l).
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].name, "Femur (r)_Caput femoris");
    EXPECT_EQ(hits[0].target, "bone_body");
    EXPECT_EQ(hits[1].name, "Femur (r)");
    EXPECT_EQ(hits[1].target, "bone_leg(r)");
    EXPECT_EQ(hits[2].name, "Femur (l)");
    EXPECT_EQ(hits[2].target, "bone_leg(l)");

    // Names that differ only in case are one row; a model as large as the first keeps it.
    ViewerCatalogue same;
    // The sizes are 2, 2 and 1. "HEPAR" in the second model is a tie and changes nothing; the
    // third is smaller, so it takes the row along with its own spelling, "hepar".
    same.entries = {{"first", {"Hepar", "Lien"}}, {"second", {"HEPAR", "Ren"}}, {"third", {"hepar"}}};
    const auto liver = SearchPresenter::FindInCatalogue(same, "hep");
    ASSERT_EQ(liver.size(), 1u);
    EXPECT_EQ(liver[0].target, "third");
    EXPECT_EQ(liver[0].name, "hepar");
}

// The pictures to look at, in both themes and languages, wide and narrow.
TEST_F(SearchProgram, IsPhotographedInEveryLook) {
    for (const glm::ivec2 size : {glm::ivec2(1280, 800), glm::ivec2(400, 800)})
        for (const Theme theme : {Theme::Light, Theme::Dark})
            for (const std::string_view language : {"en", "ru"}) {
                GetEngine().window.Resize(size);
                Get<ThemeService>().SetTheme(theme);
                Get<ILocalizationService>().SetLanguage(language);
                Frames().RunFor(1s);
                const std::string look =
                    fmt::format("{}-{}-{}x{}", theme == Theme::Dark ? "dark" : "light", language, size.x, size.y);
                // The look before this one left its query in the field; without emptying it the
                // idle picture would show results.
                dynamic_cast<ui::TextField*>(Ui().Find(SearchView::kQueryName))->SetValue("");
                Frames().RunFor(0.5s);
                EXPECT_EQ(View().CurrentState(), SearchView::State::None);
                Ui().SaveScreenshot(fmt::format("search-idle-{}", look));
                // Each query has matches in the tables above: "кость" in the Russian bone names,
                // "femur" in the Latin ids.
                Query(language == "ru" ? "кость" : "femur");
                Ui().SaveScreenshot(fmt::format("search-results-{}", look));
            }
}

} // namespace
} // namespace soma
