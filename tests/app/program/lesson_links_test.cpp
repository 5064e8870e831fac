// Every link of every lesson, walked through the reader of the whole program on content that the content tool built
// from the repository's tables, a test for each lesson and language: a link that shows nothing on the model fails. The
// content is the folder that SOMA_LESSON_CONTENT names by its absolute path (the built-in body, or the scanned one that
// `--scan` imports), else build/content of the checkout when the tool has built it there, so that the lessons of every
// section are walked as they are added.
#include "content/library/content_catalogue.h"
#include "content/library/lesson_markup.h"
#include "engine/io/files.h"
#include "engine/text/text.h"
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
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

namespace soma {

class ReaderView;

namespace {

using namespace testing;

std::filesystem::path LessonContent() {
    if (const char* named = std::getenv("SOMA_LESSON_CONTENT"); named && *named)
        return named;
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
        Frames().RunUntil([&] { return Launch().IsDone(); }, 240s);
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

// A lesson of the tables in a language: the lessons that data/lessons holds as the tests are listed, so that the list
// does not depend on what content is built.
struct Lesson {
    std::string id;
    std::string language;
};

std::vector<Lesson> LessonsOfTheTables() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(SourceFolder() / "data" / "lessons"))
        if (entry.path().extension() == ".lesson")
            files.push_back(entry.path());
    std::ranges::sort(files);
    std::vector<Lesson> lessons;
    for (const std::string_view language : {"ru", "en"})
        for (const std::filesystem::path& file : files)
            for (const std::string& line : text::Split(files::Read(file).value_or(""), '\n'))
                if (line.starts_with("id:")) {
                    lessons.push_back(
                        {std::string(text::Trim(std::string_view(line).substr(3))), std::string(language)});
                    break;
                }
    return lessons;
}

// The lessons that a built content's document lists.
std::vector<std::string> ListedLessons(const std::filesystem::path& content) {
    std::vector<std::string> ids;
    const std::optional<std::string> document = files::Read(content / "documents" / "en.json");
    const nlohmann::json read = nlohmann::json::parse(document.value_or(""), nullptr, false);
    if (read.is_object() && read.contains("items"))
        for (const nlohmann::json& item : read["items"])
            ids.push_back(item.value("id", ""));
    return ids;
}

void PrintTo(const Lesson& lesson, std::ostream* out) {
    *out << lesson.id << " in '" << lesson.language << "'";
}

struct LessonLinksOf : LessonLinks, WithParamInterface<Lesson> {};

TEST_P(LessonLinksOf, EveryLinkShowsWhatItNames) {
    if (LessonContent().empty())
        GTEST_SKIP() << "no built content: name it in SOMA_LESSON_CONTENT, or build it with soma-content";
    ASSERT_TRUE(Launch().Succeeded());
    const Lesson& lesson = GetParam();
    Get<ILocalizationService>().SetLanguage(lesson.language);
    Frames().RunFor(1s);
    const ContentItem* item = Get<IContentItemSource>().GetItem(lesson.id);
    ASSERT_TRUE(item) << "the content lists no such lesson: is it built from these tables?";
    const std::string body = item->body;

    Get<INavigationService>().Open<ReaderView>(ReaderArgs{.key = lesson.id});
    Frames().RunUntil([&] { return TopName() == "ReaderView" && Reader().Opening().IsDone(); }, 240s);
    ASSERT_EQ(TopName(), "ReaderView");
    Frames().RunFor(1s);
    EXPECT_GT(ModelChildren(), 0) << "the lesson opens on no model";

    std::set<std::string> walked;
    for (const markup::Link& link : markup::FindLinks(body)) {
        if (markup::ImageLinkPath(link.target) || !walked.insert(link.target).second)
            continue;
        cues.clear();
        Reader().OnLinkActivated(link.target);
        // Given half a minute of frames; a link that shows nothing never raises its cue.
        for (int step = 0; step < 60 && cues.empty(); ++step)
            Frames().RunFor(0.5s);
        EXPECT_FALSE(cues.empty()) << "the link to '" << link.target << "' shows nothing";
    }
    EXPECT_GE(walked.size(), 8u) << "a lesson links at least eight structures";
}

// A folder named by hand that holds no content would walk nothing and pass.
TEST(LessonContent, ANamedFolderHoldsBuiltContent) {
    const char* named = std::getenv("SOMA_LESSON_CONTENT");
    if (!named || !*named)
        GTEST_SKIP() << "no folder is named";
    EXPECT_TRUE(std::filesystem::path(named).is_absolute()) << named << ": the tests run in folders of their own";
    EXPECT_FALSE(ListedLessons(named).empty()) << named << " holds no documents with lessons";
}

INSTANTIATE_TEST_SUITE_P(Built, LessonLinksOf, ValuesIn(LessonsOfTheTables()), [](const TestParamInfo<Lesson>& info) {
    std::string name = info.param.id + "_" + info.param.language;
    std::ranges::replace_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

} // namespace
} // namespace soma
