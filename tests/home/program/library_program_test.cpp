// The library in the whole program, over a content document of the test's own that the local backend serves: from the
// home screen through the item list to a section, swiped and tabbed between, a lesson opened on the loading screen,
// an entry still unwritten opened on its term sheet, the search of the item list, and the opened mark after a restart.
#include "content/model/model_scene.h"
#include "engine/io/files.h"
#include "engine/io/image.h"
#include "engine/io/preferences.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_field.h"
#include "home/home_view.h"
#include "home/library/library_presenter.h"
#include "home/term_sheet/term_sheet_args.h"
#include "home/term_sheet/term_sheet_view.h"
#include "news/loading/content_loading_view.h"
#include "reader/item_list/item_list_presenter.h"
#include "services/settings/persisted_string_set.h"
#include "tests/support/ball.h"
#include "tests/support/program/whole_program.h"
#include "tests/support/screens/screen_stack.h"
#include "ui/content_loading_args.h"
#include "ui/navigation_service.h"
#include "ui/theme_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace soma {
namespace {

using namespace testing;
using nlohmann::json;

json Item(std::string id, std::string category, int number, std::string title, std::string subtitle, std::string body,
          std::vector<std::string> parts) {
    return {{"id", id},     {"categoryKey", category}, {"number", number},  {"title", title}, {"subtitle", subtitle},
            {"body", body}, {"partPatterns", parts},   {"tags", {category}}};
}

json Document(std::string_view language) {
    const bool russian = language == "ru";
    json items = json::array({
        Item("bone-skull", "bone", 2, russian ? "Кости черепа" : "Bones of the skull",
             russian ? "Мозговой и лицевой череп" : "The braincase and the face",
             russian ? "Череп защищает мозг." : "The skull guards the brain.", {"Humerus (r)"}),
        Item("muscle-arm", "muscle", 9, russian ? "Мышцы плеча" : "Muscles of the arm",
             russian ? "Сгибатели и разгибатели" : "Flexors and extensors",
             russian ? "Двуглавая мышца сгибает локоть." : "The biceps bends the elbow at the radius.",
             {"Humerus (r), Radius (r)"}),
        Item("muscle-back", "muscle", 5, russian ? "Мышцы спины" : "Muscles of the back", "",
             russian ? "Текст." : "A text.", {"Musculus nullus (r)"}),
        Item("muscle-face", "muscle", 2, russian ? "Мышцы лица" : "Muscles of the face",
             russian ? "Мимика" : "How the face moves", russian ? "Мимические мышцы." : "The muscles of expression.",
             {"Radius (r)"}),
    });
    return {{"version", "1.0"},
            {"language", language},
            {"categories",
             {{{"key", "bone"}, {"title", russian ? "Скелет человека" : "The human skeleton"}, {"order", 1}},
              {{"key", "joint"}, {"title", russian ? "Соединения костей" : "Joints"}, {"order", 2}},
              {{"key", "muscle"}, {"title", russian ? "Мышечная система" : "The muscles"}, {"order", 3}}}},
            {"items", items}};
}

struct LibraryProgram : Test, WholeProgram {
    LibraryProgram()
        : WholeProgram({.install = [](Container& container) {
              container.Get<Preferences>().SetInt(HomeView::kWalkthroughDonePreference, 1);
          }}) {
        Restart([&] {
            for (const std::string_view language : {"en", "ru"})
                files::Replace(contentFolder / fmt::format("documents/{}.json", language), Document(language).dump());
            // A picture for the arm's lesson, as the content tool files one under the item's tag.
            Image picture(64, 64);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    picture.At(x, y) = {static_cast<std::uint8_t>(180 + x), static_cast<std::uint8_t>(90 + y), 80, 255};
            files::Replace(contentFolder / "thumbnails/muscles.png", EncodePng(picture));
            PackageWriter writer(packagesFolder);
            const PackageWriter::Part arm[] = {
                {{"Humerus (r)", Ball({-0.2f, 1.2f, 0}, 0.05f, 6)}, {"Humerus (r)", "bone_arm_right"}},
                {{"Radius (r)", Ball({-0.25f, 0.95f, 0}, 0.05f, 6)}, {"Radius (r)", "bone_arm_right"}},
            };
            writer.AddModel("arm.glb", arm);
            writer.WriteCatalogue();
        });
        AwaitStart();
    }

    // The launch reopens the screen of the last route.
    void AwaitStart(std::string_view screen = "HomeView") {
        Frames().RunUntil([&] { return Launch().IsDone(); }, 120s);
        Frames().RunUntil([&] { return TopName() == screen; });
        Frames().RunFor(1s);
    }
    std::string TopName() { return TopScreenName(Get<NavigationService>()); }
    template <class T>
    T* Top() {
        auto& navigation = Get<NavigationService>();
        return navigation.Depth() ? dynamic_cast<T*>(&navigation.At(navigation.Depth() - 1).View()) : nullptr;
    }
    template <class Presenter>
    Presenter* TopPresenter() {
        auto& navigation = Get<NavigationService>();
        return navigation.Depth() ? dynamic_cast<Presenter*>(&navigation.At(navigation.Depth() - 1).Presenter())
                                  : nullptr;
    }
    void Settle() {
        Frames().RunFor(0.6s);
        if (auto* library = TopPresenter<LibraryPresenter>())
            Frames().RunUntil([&] { return library->Loading().IsDone(); });
        if (auto* items = TopPresenter<ItemListPresenter>())
            Frames().RunUntil([&] { return items->Loading().IsDone(); });
        Frames().RunFrames(3);
    }
    std::vector<std::string> Lines(std::string_view name) {
        std::vector<std::string> lines;
        if (ui::Element* root = Ui().Find("tab-home"))
            for (ui::Label* label : root->OwnerDocument()->Root().FindAll<ui::Label>({.name = name}))
                lines.push_back(label->Text());
        return lines;
    }
    void OpenLibraryAtBones() {
        ASSERT_TRUE(Ui().Click("tab-library"));
        Settle();
        ASSERT_EQ(TopName(), "ItemListView");
        ASSERT_TRUE(Ui().ClickText("The human skeleton"));
        Settle();
        ASSERT_EQ(TopName(), "LibraryView");
    }
};

TEST_F(LibraryProgram, FromHomeToALessonSwipingAndTabbingBetweenTheSections) {
    OpenLibraryAtBones();
    EXPECT_EQ(TopPresenter<LibraryPresenter>()->SectionKey(), "bone");
    // The built-in table of contents holds the section's five lessons; the written one keeps its place and number.
    EXPECT_THAT(Lines("row-first"), ElementsAre("Lesson 1", "Lesson 2", "Lesson 3", "Lesson 4", "Lesson 5"));
    EXPECT_EQ(Lines("row-second")[1], "Bones of the skull");

    // Dragged to the left over the rows: the next section.
    ASSERT_TRUE(Ui().Drag(LibraryView::kListName, {-160, 10}));
    Settle();
    ASSERT_EQ(TopName(), "LibraryView") << "the swipe opened no row";
    EXPECT_EQ(TopPresenter<LibraryPresenter>()->SectionKey(), "joint");
    // Over the header too; a shorter drag is no swipe, and the first section has none before it.
    ASSERT_TRUE(Ui().Drag(LibraryView::kSectionName, {-30, 0}));
    Settle();
    EXPECT_EQ(TopPresenter<LibraryPresenter>()->SectionKey(), "joint");
    for (int swipe = 0; swipe < 2; ++swipe) {
        ASSERT_TRUE(Ui().Drag(LibraryView::kSectionName, {120, 0}));
        Settle();
    }
    EXPECT_EQ(TopPresenter<LibraryPresenter>()->SectionKey(), "bone");
    // And by the arrow keys.
    Ui().Press(Key::Right);
    Settle();
    EXPECT_EQ(TopPresenter<LibraryPresenter>()->SectionKey(), "joint");
    Ui().Press(Key::Left);
    Settle();
    EXPECT_EQ(TopPresenter<LibraryPresenter>()->SectionKey(), "bone");

    ASSERT_TRUE(Ui().ClickText("Muscles"));
    Settle();
    EXPECT_EQ(TopPresenter<LibraryPresenter>()->SectionKey(), "muscle");
    EXPECT_EQ(Get<IUserSettings>().Values().lastRouteArgument, "muscle") << "the next start opens the muscles";
    EXPECT_THAT(Lines("row-second"), Contains("Muscles of the arm"));
    Ui().SaveScreenshot("library/library-muscles-light-en-1280x800");

    ASSERT_TRUE(Ui().ClickText("Muscles of the arm"));
    EXPECT_TRUE(Get<IPersistedStringSet>().Items().Contains("muscle-arm"));
    // The small body loads within a frame, so the loading screen hands over to the reader at once.
    Frames().RunFor(3s);
    // The item's structures are loaded, and the reader shows it over them.
    EXPECT_TRUE(Get<IModelScene>().Parts().Find("Radius (r)"));
    EXPECT_EQ(TopName(), "ReaderView");

    // Back: the library, at the section it was opened with.
    Get<INavigationService>().GoBack();
    Settle();
    ASSERT_EQ(TopName(), "LibraryView");
    EXPECT_EQ(TopPresenter<LibraryPresenter>()->SectionKey(), "bone");

    // An entry with no article: its term sheet, and back again.
    ASSERT_TRUE(Ui().ClickText("The spine and the thorax"));
    Settle();
    ASSERT_EQ(TopName(), "TermSheetView");
    EXPECT_THAT(Lines(TermSheetView::kEntryName), ElementsAre("Lesson 3 · The spine and the thorax"));
    EXPECT_THAT(Lines(TermSheetView::kHeaderName), ElementsAre("Topic: The human skeleton"));
    Ui().SaveScreenshot("library/term-sheet-light-en-1280x800");
    ASSERT_TRUE(Ui().Click(TermSheetView::kBackName));
    Settle();
    EXPECT_EQ(TopName(), "LibraryView");

    // The next start opens the library at its section, and the opened row keeps its mark.
    Restart();
    AwaitStart("LibraryView");
    Settle();
    EXPECT_EQ(TopPresenter<LibraryPresenter>()->SectionKey(), "bone");
    ASSERT_TRUE(Ui().ClickText("Muscles"));
    Settle();
    ui::Element* arm = Ui().FindByText("Muscles of the arm");
    ASSERT_TRUE(arm);
    while (arm && !arm->HasClass("content-row"))
        arm = arm->Parent();
    ASSERT_TRUE(arm);
    EXPECT_TRUE(arm->HasClass(ItemListView::kMarkedClass));
    dynamic_cast<ui::ScrollView*>(Ui().Find(LibraryView::kListName))->ScrollTo(*arm);
    Frames().RunFrames(3);
    Ui().SaveScreenshot("library/library-opened-light-en-1280x800");
    EXPECT_THAT(Frames().errors, IsEmpty());
}

TEST_F(LibraryProgram, TheItemListSearchesTitlesByTwoLettersAndTextsFromThree) {
    ASSERT_TRUE(Ui().Click("tab-library"));
    Settle();
    // The categories that the content has items in.
    EXPECT_THAT(Lines("row-second"), ElementsAre("The human skeleton", "The muscular system"));
    const auto search = [&](std::string_view query) {
        dynamic_cast<ui::TextField*>(Ui().Find(ItemListView::kSearchName))->SetValue("");
        EXPECT_TRUE(Ui().Type(ItemListView::kSearchName, query));
        Settle();
        return Lines("row-second");
    };
    // Two letters look at titles and subtitles: "ar" is in the arm's title and in no text alone.
    EXPECT_THAT(search("ar"), ElementsAre("Muscles of the arm"));
    Ui().SaveScreenshot("library/items-search-light-en-1280x800");
    // Three look at the texts too, after the titles: the radius is named in the arm's text alone.
    EXPECT_THAT(search("rad"), ElementsAre("Muscles of the arm"));
    EXPECT_THAT(search("the"),
                ElementsAre("Bones of the skull", "Muscles of the face", "Muscles of the back", "Muscles of the arm"));
    EXPECT_THAT(search("zz"), IsEmpty());
    EXPECT_THAT(Lines(ItemListView::kMessageName), ElementsAre("Nothing was found. Try another word."));
    // A title before a subtitle; the position is the item's number among all listed items.
    EXPECT_THAT(search("face"), ElementsAre("Muscles of the face", "Bones of the skull"));
    EXPECT_THAT(Lines("row-first"), ElementsAre("No. 2", "No. 1"));
}

TEST_F(LibraryProgram, AnItemThatCannotBeLoadedLeadsBackWithoutLoadingAnything) {
    Get<INavigationService>().Open<LibraryView>(LibraryArgs{.key = "muscle"});
    Settle();
    // An item that the catalogue does not hold: back at once.
    Get<INavigationService>().Open<ContentLoadingView>(ContentLoadingArgs{.item = "muscle-none"});
    Settle();
    EXPECT_EQ(TopName(), "LibraryView");
    // One whose structure the content has not: back, with a word on why.
    ASSERT_TRUE(Ui().ClickText("Muscles of the back"));
    Settle();
    Frames().RunFor(2s);
    EXPECT_EQ(TopName(), "LibraryView");
    EXPECT_FALSE(Get<IModelScene>().Parts().Find("Musculus nullus (r)"));
    Ui().SaveScreenshot("library/item-failed-light-en-1280x800");
}

// A lesson in each of the six sections, without the sections named, as the content tool's built-in items come.
json SixSections(std::string_view language) {
    const bool russian = language == "ru";
    json items = json::array();
    const std::array<std::array<std::string_view, 3>, 6> lessons{{
        {"organ-chest", "Органы груди", "The organs of the chest"},
        {"nerve-brain", "Головной мозг", "The brain"},
        {"vessel-heart", "Сердце", "The heart"},
        {"muscle-arm", "Мышцы плеча", "Muscles of the arm"},
        {"joint-knee", "Коленный сустав", "The knee"},
        {"bone-skull", "Кости черепа", "Bones of the skull"},
    }};
    for (const auto& [id, ru, en] : lessons) {
        json item = Item(std::string(id), "", 0, std::string(russian ? ru : en), "", "Text.", {"Humerus (r)"});
        item.erase("categoryKey");
        items.push_back(item);
    }
    return {{"version", "1.0"}, {"language", language}, {"items", items}};
}

TEST_F(LibraryProgram, OpensALessonOfEachOfTheSixSectionsInBothLanguagesInOneOrder) {
    Restart([&] {
        for (const std::string_view language : {"en", "ru"})
            files::Replace(contentFolder / fmt::format("documents/{}.json", language), SixSections(language).dump());
    });
    AwaitStart();
    const std::vector<std::string> order{"bone", "joint", "muscle", "vessel", "nerve", "organ"};
    const std::map<std::string, std::string> lessonOf{{"bone", "bone-skull"},   {"joint", "joint-knee"},
                                                      {"muscle", "muscle-arm"}, {"vessel", "vessel-heart"},
                                                      {"nerve", "nerve-brain"}, {"organ", "organ-chest"}};
    for (const std::string_view language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        Get<ILocalizationService>().SetLanguage(language);
        // The catalogue of a language comes with the start, which reopens the last screen.
        Restart();
        Frames().RunUntil([&] { return Launch().IsDone(); }, 120s);
        Frames().RunFor(1s);
        Get<INavigationService>().OpenAsRoot<LibraryView>(LibraryArgs{.key = "bone"});
        Settle();
        std::vector<std::string> stepped;
        std::vector<std::string> titles;
        for (std::size_t section = 0; section < order.size(); ++section) {
            ASSERT_TRUE(TopPresenter<LibraryPresenter>());
            stepped.push_back(TopPresenter<LibraryPresenter>()->SectionKey());
            titles.push_back(Lines(LibraryView::kSectionName).at(0));
            Ui().Press(Key::Right);
            Settle();
        }
        Ui().SaveScreenshot(fmt::format("library/library-organs-light-{}-1280x800", language));
        // Each section's lesson opens in the reader through the loading screen.
        for (const std::string& key : order) {
            Get<INavigationService>().OpenAsRoot<LibraryView>(LibraryArgs{.key = key});
            Settle();
            const ContentItem* item = Get<IContentItemSource>().GetItem(lessonOf.at(key));
            ASSERT_TRUE(item) << key;
            ASSERT_TRUE(Ui().ClickText(item->title)) << key;
            Frames().RunFor(3s);
            EXPECT_EQ(TopName(), "ReaderView") << key;
            EXPECT_TRUE(Get<IPersistedStringSet>().Items().Contains(item->id));
        }
        EXPECT_EQ(stepped, order);
        // Each section under its own title, none made up from its key.
        EXPECT_EQ(std::set<std::string>(titles.begin(), titles.end()).size(), order.size());
        EXPECT_THAT(titles, Each(Not(AnyOf("Vessel", "Nerve", "Organ"))));
    }
    EXPECT_THAT(Frames().errors, IsEmpty());
}

// The pictures to look at: each screen in light and dark, wide, square and upright, in English and Russian.
TEST_F(LibraryProgram, IsPhotographedInEveryLook) {
    const glm::ivec2 sizes[] = {{1280, 800}, {900, 900}, {360, 640}};
    for (const std::string_view language : {"en", "ru"}) {
        Get<ILocalizationService>().SetLanguage(language);
        // The catalogue of a language comes with the start.
        Restart();
        AwaitStart(language == "en" ? "HomeView" : "LibraryView");
        for (const Theme theme : {Theme::Light, Theme::Dark})
            for (const glm::ivec2 size : sizes) {
                GetEngine().window.Resize(size);
                Get<ThemeService>().SetTheme(theme);
                const std::string look =
                    fmt::format("{}-{}-{}x{}", theme == Theme::Dark ? "dark" : "light", language, size.x, size.y);
                Get<INavigationService>().OpenAsRoot<ItemListView>();
                Settle();
                Ui().SaveScreenshot(fmt::format("library/items-{}", look));
                Get<INavigationService>().Open<LibraryView>(LibraryArgs{.key = "muscle"});
                Settle();
                Ui().SaveScreenshot(fmt::format("library/library-{}", look));
                Get<INavigationService>().Open<TermSheetView>(TermSheetArgs{.key = "muscle-neck", .section = "muscle"});
                Settle();
                Ui().SaveScreenshot(fmt::format("library/term-sheet-{}", look));
            }
    }
    EXPECT_THAT(Frames().errors, IsEmpty());
}

} // namespace
} // namespace soma
