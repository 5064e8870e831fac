// Every text lives once, in the string tables, in every interface language. The code asks for a text by a key that it
// writes as "..."_text, a document by a text or tooltip written as "#key", and a few screens make keys from tables of
// their own. Each of those keys must have a text in all five languages, so that a missing text fails here and not on a
// screen.
#include "engine/io/files.h"
#include "engine/text/plurals.h"
#include "engine/text/text.h"
#include "home/home_presenter.h"
#include "services/localization/locales.h"
#include "services/settings/start_content_key.h"
#include "study/cards/card_study_view.h"
#include "study/quiz/score_feedback_phrases.h"
#include "tests/support/folders.h"
#include "ui/random_entry_widget.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <cctype>

namespace soma {
namespace {

namespace fs = std::filesystem;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

using Keys = std::set<std::string, std::less<>>;

std::vector<fs::path> FilesUnder(const fs::path& folder, std::initializer_list<std::string_view> extensions) {
    std::vector<fs::path> found;
    // The iterator throws when the folder does not exist, so a folder that was moved fails the
    // test instead of passing with nothing read.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() &&
            std::ranges::find(extensions, entry.path().extension().string()) != extensions.end())
            found.push_back(entry.path());
    // A directory is listed in no set order. Sorting keeps the order of the reported faults the
    // same on each machine.
    std::ranges::sort(found);
    return found;
}

// The keys of "key"_text literals in C++ source. A key has no blanks, which leaves out the operator itself.
Keys CodeKeysOf(std::string_view source) {
    Keys keys;
    // Searches for the closing quote together with the suffix and then goes back for the opening
    // one. The source is read as plain text, so a key inside a comment counts as asked for too.
    for (std::size_t at = source.find("\"_text"); at != std::string_view::npos; at = source.find("\"_text", at + 1)) {
        const std::size_t after = at + std::string_view("\"_text").size();
        // A longer suffix such as _textual belongs to another literal.
        if (after < source.size() && (std::isalnum(static_cast<unsigned char>(source[after])) || source[after] == '_'))
            continue;
        // The nearest quote before the closing one opens the key. In operator""_text that leaves
        // an empty key, and in "x" "_text" a single blank; the test on the key below drops both.
        const std::size_t start = source.rfind('"', at - 1);
        if (start == std::string_view::npos)
            continue;
        const std::string_view key = source.substr(start + 1, at - start - 1);
        if (!key.empty() &&
            std::ranges::none_of(key, [](char c) { return std::isspace(static_cast<unsigned char>(c)); }))
            keys.emplace(key);
    }
    return keys;
}

bool IsCounted(std::string_view text) {
    // This exact spelling, with one blank before the word and a comma right after it, is what
    // marks a counted text. Written in another way, a text would pass for a plain one and its
    // forms would go unchecked.
    return text.find(", plural,") != std::string_view::npos;
}

// A counted text's form for a category is the category's keyword followed by its braced text.
bool HasForm(std::string_view text, std::string_view category) {
    // The blank or comma in front keeps a keyword from being found at the end of a longer word:
    // "one" is met in " one {" and ",one {", not in "none {".
    for (const std::string_view before : {" ", ","})
        if (text.find(fmt::format("{}{} {{", before, category)) != std::string_view::npos)
            return true;
    return false;
}

// The keys of texts and tooltips written as "#key" in a UI document, as the localizer reads them.
Keys DocumentKeysOf(std::string_view document) {
    Keys keys;
    // The blank before an attribute's name is part of the search, so the word text inside another
    // attribute's value is not taken for one. The # has to follow the quote directly, which leaves
    // out character references such as &#xe5c4;.
    for (const std::string_view opening : {" text=\"#", " tooltip=\"#", ">#"}) {
        // A text between tags ends at the next tag, an attribute at its quote.
        const char closing = opening == ">#" ? '<' : '"';
        for (std::size_t at = document.find(opening); at != std::string_view::npos;
             at = document.find(opening, at + 1)) {
            const std::size_t start = at + opening.size();
            const std::size_t end = document.find(closing, start);
            // The key is trimmed, so "# viewer.tip.back " asks for viewer.tip.back.
            keys.emplace(text::Trim(document.substr(start, end - start)));
        }
    }
    return keys;
}

// The keys that screens make at run time, each from the table it makes them from.
Keys MadeKeys() {
    Keys keys;
    keys.insert(RandomEntryWidget::HintKeys().begin(), RandomEntryWidget::HintKeys().end());
    // Phrases are numbered from 1 up to and including the band's count.
    for (const ScoreFeedbackPhrases::Band& band : ScoreFeedbackPhrases::kBands)
        for (int number = 1; number <= band.count; ++number)
            keys.insert(ScoreFeedbackPhrases::PhraseKey(band, number));
    for (const Interest& interest : Interests())
        keys.insert(HomePresenter::CardTextKey(interest.key));
    for (const RegionSelection& region : RegionSelections())
        keys.insert(HomePresenter::RegionTextKey(region.key));
    for (std::string_view language : kContentLanguages)
        keys.insert(CardStudyView::LanguageNameKey(language));
    // These kinds are written out by hand: one that is added to ModelKind is not checked until it
    // is added here as well.
    for (const ModelKind kind :
         {ModelKind::Body, ModelKind::Arm, ModelKind::Head, ModelKind::Leg, ModelKind::Neck, ModelKind::Trunk})
        keys.insert(HomePresenter::RegionTextKey(KindToken(kind)));
    return keys;
}

// The function that reads a file is passed in, so code and documents share one walk over their
// folders.
Keys KeysUnder(const fs::path& folder, std::initializer_list<std::string_view> extensions,
               Keys (*read)(std::string_view)) {
    Keys keys;
    for (const fs::path& file : FilesUnder(folder, extensions))
        keys.merge(read(files::Read(file).value()));
    return keys;
}

// Key, then language, then text, of the tables of one folder of assets/strings.
struct Tables {
    explicit Tables(std::string_view folder) {
        for (const fs::path& file : FilesUnder(SourceFolder() / "assets/strings" / folder, {".json"})) {
            const nlohmann::json table = nlohmann::json::parse(files::Read(file).value());
            for (const auto& [key, languages] : table.items()) {
                // This has to come before the texts are added, or each key would look repeated.
                // The texts of a later file replace those of an earlier one, so repeated is the
                // one trace of the clash. A key written twice inside one file is not seen here, as
                // the parser has already made one of the two.
                if (texts.contains(key))
                    repeated.push_back(key);
                for (const auto& [language, text] : languages.items())
                    texts[key][language] = text.get<std::string>();
            }
        }
    }

    // Each key that lacks a language or has a blank text in one, or has a language outside the five, with what is
    // wrong with it.
    std::vector<std::string> Faults() const {
        std::vector<std::string> faults;
        for (const auto& [key, byLanguage] : texts) {
            // A blank text counts as a missing one, since a screen would show nothing in either
            // case.
            for (const std::string_view language : kInterfaceLanguages)
                if (const auto found = byLanguage.find(language);
                    found == byLanguage.end() || text::IsBlank(found->second))
                    faults.push_back(fmt::format("{} has no text in {}", key, language));
            // A text in a language outside the five gets that one fault and is not asked for
            // plural forms. The others, when counted, need a form for each category of their own
            // language, so the same key may need more forms in one language than in another.
            for (const auto& [language, text] : byLanguage)
                if (std::ranges::find(kInterfaceLanguages, language) == kInterfaceLanguages.end())
                    faults.push_back(fmt::format("{} has a text in {}, which the interface lacks", key, language));
                else if (IsCounted(text))
                    for (const std::string& category : text::PluralCategories(language))
                        if (!HasForm(text, category))
                            faults.push_back(fmt::format("{} has no form '{}' in {}", key, category, language));
        }
        return faults;
    }

    // std::less<> on both levels lets a string_view look up a key or a language without a string
    // being made for it.
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> texts;
    std::vector<std::string> repeated;
};

TEST(KeyScan, FindsTheKeysOfTheCodeAndOfTheDocumentsAndNothingElse) {
    // Two keys among near misses: a key made at run time, a string without the suffix, a longer
    // suffix, two strings side by side, and the operator's own declaration.
    EXPECT_THAT(CodeKeysOf(R"(Tr(localization, "viewer.modelTitle"_text);
        constexpr TextKey kTitle = "home.title"_text;
        Tr(localization, TextKey::Made(key)); "viewer.state"; "a"_textual; "x" "_text";
        consteval TextKey operator""_text(const char* key, std::size_t size);)"),
                UnorderedElementsAre("viewer.modelTitle", "home.title"));
    // The three places where a document may ask for a text, next to a character reference, a text
    // written out, and a #key inside the value of another attribute.
    EXPECT_THAT(DocumentKeysOf(R"(<Label name="title" text="#home.title"/>
        <Button tooltip="# viewer.tip.back " text="&#xe5c4;"/><Label>#study.results.title</Label>
        <Label text="Soma"/><Container name="text=&quot;#no"/>)"),
                UnorderedElementsAre("home.title", "viewer.tip.back", "study.results.title"));
}

TEST(StringTables, HaveEveryTextInEveryLanguageAndEachKeyOnce) {
    for (const std::string_view folder : {"ui", "content"}) {
        // Each folder is read into tables of its own, so a key that stands in both "ui" and
        // "content" is not reported as repeated.
        const Tables tables(folder);
        // Without this, a folder with no texts would pass the two checks after it.
        EXPECT_THAT(tables.texts, testing::Not(IsEmpty())) << folder;
        EXPECT_THAT(tables.Faults(), IsEmpty()) << folder;
        EXPECT_THAT(tables.repeated, IsEmpty()) << folder << ": a key in two files";
    }
}

TEST(StringTables, HoldEveryKeyThatTheCodeAndTheDocumentsAskFor) {
    // Keys are looked for in the interface's tables alone; a text that exists just under "content"
    // counts as missing here.
    const Tables tables("ui");
    const Keys code = KeysUnder(SourceFolder() / "src", {".h", ".cpp"}, CodeKeysOf);
    const Keys documents = KeysUnder(SourceFolder() / "assets/ui", {".xml"}, DocumentKeysOf);
    // A scan that finds nothing would make the comparison below pass with nothing compared, so the
    // test stops here.
    ASSERT_THAT(code, testing::Not(IsEmpty()));
    ASSERT_THAT(documents, testing::Not(IsEmpty()));
    const std::pair<std::string_view, Keys> sources[] = {
        {"the code", code}, {"the documents", documents}, {"a table of keys", MadeKeys()}};
    for (const auto& [source, keys] : sources) {
        std::vector<std::string> missing;
        // The check goes one way: a key that is asked for and has no text is collected, while a
        // text that nobody asks for is not reported. Collecting them all first names every missing
        // key of a source in one failure.
        std::ranges::copy_if(keys, std::back_inserter(missing),
                             [&](const std::string& key) { return !tables.texts.contains(key); });
        EXPECT_THAT(missing, IsEmpty()) << "keys that " << source << " asks for";
    }
}

TEST(StringTables, DeclineEveryCountedTextInEveryLanguage) {
    const Tables tables("ui");
    struct Case {
        std::string_view key;
        std::string_view language;
        // For 1, 2, 5 and 21.
        std::array<std::string_view, 4> forms;
    };
    // The four counts tell the languages' rules apart. In Russian 21 takes the form of 1, while 2
    // and 5 have forms of their own; in English, German and Spanish 21 goes with 2 and 5; in
    // Turkish one form serves all four. The forms of profile.quiz.saved contain no number, so a
    // pattern need not print its count.
    const Case cases[] = {
        {"study.card.points", "ru", {"1 очко", "2 очка", "5 очков", "21 очко"}},
        {"study.card.points", "en", {"1 point", "2 points", "5 points", "21 points"}},
        {"study.card.points", "de", {"1 Punkt", "2 Punkte", "5 Punkte", "21 Punkte"}},
        {"study.card.points", "es", {"1 punto", "2 puntos", "5 puntos", "21 puntos"}},
        {"study.card.points", "tr", {"1 puan", "2 puan", "5 puan", "21 puan"}},
        {"profile.quiz.saved",
         "ru",
         {"сохранённый результат теста", "сохранённых результата тестов", "сохранённых результатов тестов",
          "сохранённый результат теста"}},
        {"profile.quiz.saved",
         "en",
         {"saved quiz result", "saved quiz results", "saved quiz results", "saved quiz results"}},
        {"profile.quiz.saved",
         "de",
         {"gespeichertes Quizergebnis", "gespeicherte Quizergebnisse", "gespeicherte Quizergebnisse",
          "gespeicherte Quizergebnisse"}},
        {"profile.quiz.saved",
         "es",
         {"resultado de cuestionario guardado", "resultados de cuestionarios guardados",
          "resultados de cuestionarios guardados", "resultados de cuestionarios guardados"}},
        {"profile.quiz.saved",
         "tr",
         {"kayıtlı test sonucu", "kayıtlı test sonucu", "kayıtlı test sonucu", "kayıtlı test sonucu"}},
        {"browser.status.count", "ru", {"1 срез", "2 среза", "5 срезов", "21 срез"}},
        {"browser.status.count", "en", {"1 cut", "2 cuts", "5 cuts", "21 cuts"}},
        {"browser.status.count", "de", {"1 Schnitt", "2 Schnitte", "5 Schnitte", "21 Schnitte"}},
        {"browser.status.count", "es", {"1 corte", "2 cortes", "5 cortes", "21 cortes"}},
        {"browser.status.count", "tr", {"1 kesit", "2 kesit", "5 kesit", "21 kesit"}},
    };
    // Gathers the keys that have cases, for the loop at the end to hold against the tables. There
    // a key needs a case as soon as its text is counted in one language.
    std::set<std::string_view> checked;
    for (const Case& c : cases) {
        checked.insert(c.key);
        // at() throws for a key or language that the tables lack, so a renamed key fails the test
        // here. It needs a real string, unlike find and contains on these maps.
        const std::string& pattern = tables.texts.at(std::string(c.key)).at(std::string(c.language));
        // The index moves along with the counts, so the forms of a case must stand in the order 1,
        // 2, 5, 21: for 5, at is 2 and the third form is compared.
        for (std::size_t at = 0; const std::int64_t count : {1, 2, 5, 21})
            EXPECT_EQ(text::FormatCount(pattern, c.language, count), c.forms[at++]) << c.key << " " << c.language;
    }
    // A counted text added to the tables is added here too, so that each of its forms is read once.
    for (const auto& [key, byLanguage] : tables.texts)
        if (std::ranges::any_of(byLanguage, [](const auto& entry) { return IsCounted(entry.second); }))
            EXPECT_TRUE(checked.contains(key)) << key << " is counted and not checked here";
}

} // namespace
} // namespace soma
