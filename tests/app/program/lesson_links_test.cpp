// Every link of every lesson, walked through the reader of the whole program on content that the content tool built
// from the repository's tables, a test for each lesson and language: a link that shows nothing on the model fails. The
// content is the folder that SOMA_LESSON_CONTENT names (the built-in body, or the scanned one that `--scan` imports),
// else build/content of the checkout when the tool has built it there, so that the lessons of every section are walked
// as they are added.
#include "content/library/content_catalogue.h"
#include "content/library/lesson_markup.h"
#include "engine/io/files.h"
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

// A lesson in a language, as the content's document of that language lists it.
struct Lesson {
    std::string id;
    std::string language;
};

std::vector<Lesson> BuiltLessons() {
    std::vector<Lesson> lessons;
    if (const std::filesystem::path content = LessonContent(); !content.empty())
        for (const std::string_view language : {"ru", "en"}) {
            const std::optional<std::string> document =
                files::Read(content / "documents" / fmt::format("{}.json", language));
            const nlohmann::json read = nlohmann::json::parse(document.value_or(""), nullptr, false);
            if (read.is_object() && read.contains("items"))
                for (const nlohmann::json& item : read["items"])
                    lessons.push_back({item.value("id", ""), std::string(language)});
        }
    return lessons;
}

void PrintTo(const Lesson& lesson, std::ostream* out) {
    *out << lesson.id << " in '" << lesson.language << "'";
}

struct LessonLinksOf : LessonLinks, WithParamInterface<Lesson> {};

TEST_P(LessonLinksOf, EveryLinkShowsWhatItNames) {
    ASSERT_TRUE(Launch().Succeeded());
    const Lesson& lesson = GetParam();
    Get<ILocalizationService>().SetLanguage(lesson.language);
    Frames().RunFor(1s);
    const ContentItem* item = Get<IContentItemSource>().GetItem(lesson.id);
    ASSERT_TRUE(item) << "the program does not list the lesson";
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

// None without built content, so that a checkout that has not built it passes over them.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LessonLinksOf);
INSTANTIATE_TEST_SUITE_P(Built, LessonLinksOf, ValuesIn(BuiltLessons()), [](const TestParamInfo<Lesson>& info) {
    std::string name = info.param.id + "_" + info.param.language;
    std::ranges::replace_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

} // namespace
} // namespace soma
