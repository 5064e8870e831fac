// What the slides, the stories and the home screen's strip take from the remote configuration: the language of its
// texts, and which picture references they follow.
#include "news/common/remote_url_collector.h"
#include "news/stories/stories_presenter.h"
#include "services/remote_config/remote_news.h"

#include <gtest/gtest.h>

namespace soma {
namespace {

TEST(RemoteNews, FollowsOnlyWebAddressesAndPathsInsideTheProgramsFiles) {
    // Blanks around a reference are cut and the scheme's case does not count, but a relative path
    // is taken literally: an empty, "." or ".." segment or a backslash refuses it, even where the
    // path would resolve to a picture inside the folder.
    const std::pair<const char*, bool> cases[] = {
        {"pictures/news/story_skeleton.png", true},
        {"  pictures/home/card_bones.png ", true},
        {"https://media.example/story.png", true},
        {"HTTP://media.example/story.png", true},
        {"media:42?size=large", true},
        {"/etc/passwd", false},
        {"../../.ssh/id_ed25519", false},
        {"pictures/../../secret.png", false},
        {"pictures/./story.png", false},
        {"pictures//story.png", false},
        {"pictures\\story.png", false},
        {"file:///etc/passwd", false},
        {"C:/pictures/story.png", false},
        {"", false},
        {"   ", false},
    };
    for (const auto& [reference, allowed] : cases)
        EXPECT_EQ(IsAllowedImageReference(reference), allowed) << reference;
    // The result is the trimmed reference or, if refused, an empty string, so one test for
    // emptiness covers both a missing and a refused picture.
    EXPECT_EQ(AllowedImageReference(" pictures/a.png "), "pictures/a.png");
    EXPECT_EQ(AllowedImageReference("/etc/passwd"), "");
}

TEST(RemoteNews, ShowsRussianUnderARussianInterfaceAndEnglishUnderEveryOther) {
    EXPECT_EQ(ResolveNewsLanguage("ru", "en"), "ru");
    EXPECT_EQ(ResolveNewsLanguage(" RU-ru ", "en"), "ru");
    // The interface language decides alone once it is set: German gives English although the
    // system's language is Russian.
    EXPECT_EQ(ResolveNewsLanguage("de", "ru"), "en");
    EXPECT_EQ(ResolveNewsLanguage("tr", "tr"), "en");
    EXPECT_EQ(ResolveNewsLanguage("", "ru"), "ru") << "with no interface language, the system's decides";
    EXPECT_EQ(ResolveNewsLanguage("", "es"), "en");

    // The Russian side has a title but no text, which makes it incomplete.
    Announcement story{.russian = {.title = "Заголовок", .text = ""}, .english = {.title = "Title", .text = "Text"}};
    ASSERT_NE(PickTexts(story, "ru"), nullptr);
    // The texts are chosen as a pair, so the Russian title is never shown above the English text.
    EXPECT_EQ(PickTexts(story, "ru")->title, "Title") << "Russian without a text falls back to English";
    // A text of blanks counts as none. With neither language complete the result is null, which a
    // caller must check before reading the title.
    story.english.text = " ";
    EXPECT_EQ(PickTexts(story, "en"), nullptr);

    EXPECT_EQ(NormalizeIllustrationClass(""), kDefaultIllustration);
    // The prefix is added only where it is missing, so normalizing a class twice changes nothing.
    EXPECT_EQ(NormalizeIllustrationClass(" heart "), "illustration-heart");
    EXPECT_EQ(NormalizeIllustrationClass("illustration-heart"), "illustration-heart");
}

TEST(RemoteNews, NamesAStoryWithoutAnIdByItsPlace) {
    // The place counts from zero and the name from one, so place 0 gives "story1". An id of blanks
    // counts as none, while a real id is trimmed and its place ignored.
    EXPECT_EQ(StoriesPresenter::StoryIdOf(Announcement{.id = "  "}, 0), "story1");
    EXPECT_EQ(StoriesPresenter::StoryIdOf(Announcement{.id = " tips "}, 3), "tips");
}

TEST(RemoteNews, FetchesEachDownloadedPictureOnceForTheLanguageShown) {
    AnnouncementList section{{
        {.id = "a",
         .imageUrl = " https://media.example/A.png ",
         .russian = {.imageUrl = "https://media.example/ru.png"},
         .english = {.imageUrl = "https://media.example/en.png"}},
        {.id = "b", .imageUrl = "https://media.example/a.png", .russian = {.imageUrl = "pictures/news/local.png"}},
        {.id = "off", .enabled = false, .imageUrl = "https://media.example/off.png"},
        {.id = "file", .imageUrl = "file:///etc/passwd", .russian = {.imageUrl = "media:7"}},
    }};
    // Story "a" gives its own picture, then its Russian one. The address of "b" repeats the first
    // in another case, so the first spelling stays. "off" is disabled, and "file" loses its
    // refused address but keeps its Russian picture.
    EXPECT_EQ(RemoteUrlCollector::CollectUrls(section, "ru"),
              (std::vector<std::string>{"https://media.example/A.png", "https://media.example/ru.png", "media:7"}))
        << "the same address in another case comes once; the program's own pictures need no download";
    // Neither "b" nor "file" has an English picture, so "media:7" is gone too: pictures of a
    // language not shown are not fetched.
    EXPECT_EQ(RemoteUrlCollector::CollectUrls(section, "en"),
              (std::vector<std::string>{"https://media.example/A.png", "https://media.example/en.png"}));
}

} // namespace
} // namespace soma
