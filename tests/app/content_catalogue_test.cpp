/*
 * Checks how the content catalogue is downloaded, cleaned up, cached by language and read back.
 * Tests queue one document with Serve, fetch it with Load and look at the categories, the items
 * and the cache file. Calling Start again is how a test sees what remains on disk once the program
 * has been restarted.
 */
#include "content/library/content_catalogue.h"
#include "tests/app/backend_fixture.h"

namespace soma {
namespace {

using namespace testing;

// In English, as the device's language.
struct Catalogue : BackendClient {
    Catalogue() { Start(); }

    void Start() {
        Restart();
        // The restart comes first, then the notices are bound and the tables loaded, so that
        // labels and titles can be looked up as soon as a test begins.
        container->BindInstance<IRequestNotices>(*this);
        Await(Get<ILocalizationTables>().InitializeAsync());
    }

    IContentCatalogue& Content() { return Get<IContentCatalogue>(); }
    IContentItemSource& Items() { return Get<IContentItemSource>(); }

    std::vector<std::string> Ids() {
        std::vector<std::string> ids;
        for (const ContentItem& item : Items().Items())
            ids.push_back(item.id);
        return ids;
    }
    // Replaces the queue, so exactly one request is answered and a further one gets a 500.
    void Serve(std::string document) { answers = {{200, std::move(document)}}; }
    void Load() { Await(Content().LoadAsync({})); }

    // Each odd entry tests a rule: a repeated key, a disabled category, an id that differs in case
    // and blanks, a blank id, and an item that gets its category from its id alone. The Russian
    // words stand in link targets and do not make the text Russian.
    static constexpr std::string_view kDocument = R"json({
        "version": "7", "language": "en",
        "categories": [{"key": "muscle", "title": "Muscles", "order": 2}, {"key": "bone", "title": "Bones", "order": 1},
                       {"key": "muscle", "title": "Second muscles", "order": 0},
                       {"key": "hidden", "title": "Hidden", "enabled": false}],
        "items": [{"id": "m-2", "categoryKey": "muscle", "number": 2, "title": "Arm"},
                  {"id": " M-2 ", "categoryKey": "muscle", "title": "Duplicate"},
                  {"id": "m-1", "categoryKey": "muscle", "number": 1, "title": "Face"},
                  {"id": "gone", "enabled": false}, {"id": " "},
                  {"id": "b-0", "categoryKey": "bone", "number": 0, "title": "No label"},
                  {"id": "x-1", "categoryKey": "hidden", "number": -1, "title": "Last"},
                  {"id": "bone-skull", "title": "Skull", "body": "A <link=\"Кость\">bone</link> [of the head](<Череп>)"}]
    })json";
};

TEST_F(Catalogue, WithoutADocumentTheDefaultCategoriesStand) {
    // A category shows only when an item is in it.
    EXPECT_THAT(Content().Categories(), IsEmpty());
    EXPECT_FALSE(Content().HasStoredDocument());
    EXPECT_EQ(Content().GetCategory("nothing").key, "bone");
    // The part before the hyphen decides, and its case does not matter. Title keys are stricter:
    // the upper-case id below gets none.
    EXPECT_EQ(Content().TryGetCategoryKey("joint-knee"), "joint");
    EXPECT_EQ(Content().TryGetCategoryKey("ITEM-anything"), "bone");
    EXPECT_EQ(Content().TryGetCategoryKey("other"), std::nullopt);
    EXPECT_EQ(Content().GetItemTitleKey("muscle-arm"), "terms.muscle-arm.title");
    EXPECT_EQ(Content().GetItemTitleKey("MUSCLE-ARM"), "");
}

TEST_F(Catalogue, ADownloadIsSortedLabelledCachedAndAnnounced) {
    int changes = 0;
    const Connection watching = Content().changed.Connect([&] { ++changes; });
    Serve(std::string(kDocument));
    Load();
    EXPECT_EQ(changes, 1);
    EXPECT_THAT(asked, ElementsAre(StartsWith("GET /content/en/v1 ")));
    // Of two categories with one key the first counts; a declared but disabled one gets no category of its own.
    EXPECT_THAT(Content().Categories(),
                ElementsAre(FieldsAre("bone", "", "Bones"), FieldsAre("muscle", "", "Muscles")));
    // Five of eight items remain: the duplicate, the disabled and the blank one are dropped. Bones
    // come before muscles, and m-1 before m-2 although the document has them the other way round.
    EXPECT_THAT(Ids(), ElementsAre("b-0", "bone-skull", "m-1", "m-2", "x-1"));
    EXPECT_EQ(Items().GetItem("M-2")->title, "Arm");
    EXPECT_EQ(Items().GetItem("gone"), nullptr);
    // The middle field is the label. Number 0 and a missing number leave it empty, while -1 below
    // becomes Lesson 1. That item is found by its category's key although the disabled category is
    // not listed.
    EXPECT_THAT(Content().GetEntries("bone"),
                ElementsAre(FieldsAre("b-0", "", "No label"), FieldsAre("bone-skull", "", "Skull")));
    EXPECT_THAT(Content().GetEntries("hidden"), ElementsAre(FieldsAre("x-1", "Lesson 1", "Last")));
    EXPECT_EQ(Content().Version(), "7");

    // With no answers queued, the items after the restart can come only from the cache file.
    answers.clear();
    Start();
    EXPECT_TRUE(Content().HasStoredDocument());
    EXPECT_EQ(Ids().size(), 5u);
}

TEST_F(Catalogue, AnEnglishDocumentWithRussianTextLeavesAGoodCacheAlone) {
    Serve(std::string(kDocument));
    Load();
    const std::string cached = ReadData("cache/content/content_en.json");
    // One Russian title is enough to refuse a document for English. Both the items shown and the
    // file stay as they were.
    Serve(text::Replace(kDocument, "Arm", "Плечо"));
    Load();
    EXPECT_EQ(Items().GetItem("m-2")->title, "Arm");
    EXPECT_EQ(ReadData("cache/content/content_en.json"), cached);

    // A document that names another language than the one asked for is not stored either.
    Serve(text::Replace(kDocument, R"("language": "en")", R"("language": "de")"));
    Load();
    EXPECT_EQ(ReadData("cache/content/content_en.json"), cached);
    // With a blank language the text decides, so the same document passes for Russian and fails
    // for English.
    const auto russian = ParseJson<ContentDocument>(
        text::Replace(text::Replace(kDocument, R"("language": "en")", R"("language": "")"), "Arm", "Плечо"));
    EXPECT_TRUE(ContentCatalogue::IsValidDocument(*russian, "ru"));
    EXPECT_FALSE(ContentCatalogue::IsValidDocument(*russian, "en"));
}

TEST_F(Catalogue, ADownloadIsKeptForItsLanguageAndShownOnlyWhileThatIsCurrent) {
    Serve(std::string(kDocument));
    const Task<> load = Content().LoadAsync({});
    // The language changes while the English download is under way. The document is still stored
    // in the English file, but the Russian catalogue stays empty.
    Get<ILocalizationService>().SetLanguage("ru");
    Await(load);
    EXPECT_THAT(Ids(), IsEmpty());
    EXPECT_FALSE(ReadData("cache/content/content_en.json").empty());
    EXPECT_EQ(Content().GetEntries("").size(), 0u);
}

TEST_F(Catalogue, AnInterfaceInAThirdLanguageReadsTheEnglishContent) {
    Get<ILocalizationService>().SetLanguage("de");
    Serve(std::string(kDocument));
    Load();
    EXPECT_THAT(asked, ElementsAre(StartsWith("GET /content/en/v1 ")));
    EXPECT_EQ(Items().GetItem("m-2")->title, "Arm");
}

TEST_F(Catalogue, AFailedDownloadIsLoggedButNotShown) {
    // The body has a message that could be shown, yet this failure may reach only the log.
    answers = {{404, R"({"message": "There is no such file"})"}};
    Load();
    EXPECT_THAT(shown, IsEmpty());
    EXPECT_THAT(warnings, Contains(HasSubstr("not downloaded")));
}

TEST_F(Catalogue, ADamagedCacheCountsAsNoneAndStays) {
    // Written before the restart, which must report the file as unreadable without deleting or
    // rewriting it.
    files::Replace(data.path / "cache/content/content_en.json", "{ broken");
    Start();
    EXPECT_FALSE(Content().HasStoredDocument());
    EXPECT_EQ(ReadData("cache/content/content_en.json"), "{ broken");
    EXPECT_THAT(warnings, Contains(HasSubstr("unreadable")));
}

} // namespace
} // namespace soma
