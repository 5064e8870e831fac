// Every link of every lesson, walked through the reader of the whole program on content that the content tool built
// from the repository's tables: a link that shows nothing on the model fails. The content is the folder that
// SOMA_LESSON_CONTENT names (the built-in body, or the scanned one that `--scan` imports), else build/content of the
// checkout when the tool has built it there, so that the lessons of every section are walked as they are added.
#include "content/library/content_catalogue.h"
#include "content/library/lesson_markup.h"
#include "lessons/lesson_scene.h"
#include "reader/reader/reader_presenter.h"
#include "services/localization/localization_service.h"
#include "tests/support/folders.h"
#include "tests/support/program/program_screens.h"
#include "tests/support/screens/screen_stack.h"
#include "ui/navigation_service.h"
#include "ui/reader_args.h"
#include "viewer/viewer_context.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <set>

namespace soma {

class ReaderView;

namespace {

using namespace testing;

std::filesystem::path LessonContent() {
    if (const char* named = std::getenv("SOMA_LESSON_CONTENT"); named && *named)
        return std::filesystem::absolute(named);
    const std::filesystem::path built = SourceFolder() / "build" / "content";
    return std::filesystem::exists(built / "documents" / "en.json") ? built : std::filesystem::path();
}

struct LessonLinks : Test, ProgramScreens, WholeProgram {
    static WholeProgramOptions WithContent(const ProgramScreens& screens) {
        WholeProgramOptions options = screens.Options();
        options.builtContent = LessonContent();
        return options;
    }

    LessonLinks() : WholeProgram(WithContent(*this)) {
        Frames().RunUntil([&] { return Launch().IsDone(); }, 300s);
        shown = Get<ILessonSceneController>().cueShown.Connect(
            [this](const std::optional<std::string>& key) { cues.push_back(key.value_or("(several)")); });
    }

    std::string TopName() { return TopScreenName(Get<NavigationService>()); }
    ReaderPresenter& Reader() {
        auto& navigation = Get<NavigationService>();
        return dynamic_cast<ReaderPresenter&>(navigation.At(navigation.Depth() - 1).Presenter());
    }
    int ModelChildren() {
        SceneObject* root = Get<IViewerContext>().Model().Scene().Root();
        return root ? static_cast<int>(root->ChildCount()) : 0;
    }

    std::vector<std::string> cues;
    Connection shown;
};

TEST_F(LessonLinks, EveryLinkOfEveryLessonShowsItsStructureInBothLanguages) {
    if (LessonContent().empty())
        GTEST_SKIP() << "no built content: set SOMA_LESSON_CONTENT, or build it with soma-content";
    ASSERT_TRUE(Launch().Succeeded());
    std::size_t lessons = 0, links = 0;
    for (const std::string_view language : {"ru", "en"}) {
        Get<ILocalizationService>().SetLanguage(std::string(language));
        Frames().RunFor(1s);
        // Copied: the catalogue refills its items when the language or the document changes.
        const std::vector<ContentItem> items = Get<IContentItemSource>().Items();
        ASSERT_FALSE(items.empty()) << language;
        for (const ContentItem& item : items) {
            SCOPED_TRACE(fmt::format("{} in '{}'", item.id, language));
            Get<INavigationService>().Open<ReaderView>(ReaderArgs{.key = item.id});
            Frames().RunUntil([&] { return TopName() == "ReaderView" && Reader().Opening().IsDone(); }, 300s);
            ASSERT_EQ(TopName(), "ReaderView");
            Frames().RunFor(1s);
            EXPECT_GT(ModelChildren(), 0) << "the lesson opens on no model";
            ++lessons;

            std::set<std::string> walked;
            for (const markup::Link& link : markup::FindLinks(item.body)) {
                if (markup::ImageLinkPath(link.target) || !walked.insert(link.target).second)
                    continue;
                cues.clear();
                Reader().OnLinkActivated(link.target);
                Frames().RunUntil([&] { return !cues.empty(); }, 30s);
                EXPECT_FALSE(cues.empty()) << "the link to '" << link.target << "' shows nothing";
                ++links;
            }
            Get<NavigationService>().GoBack();
            Frames().RunUntil([&] { return TopName() != "ReaderView"; }, 30s);
        }
    }
    RecordProperty("lessons", static_cast<int>(lessons));
    RecordProperty("links", static_cast<int>(links));
    std::printf("walked %zu links of %zu lessons\n", links, lessons);
}

} // namespace
} // namespace soma
