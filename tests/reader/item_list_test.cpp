// What the lists of content decide on their own: the pictures a row tries for its thumbnail and in which order, which
// items a search finds and how it orders them, and which structures an item loads.
#include "home/library/library_presenter.h"
#include "home/library/library_thumbnails.h"
#include "news/loading/content_loading_presenter.h"
#include "reader/item_list/item_list_presenter.h"
#include "reader/item_list/list_thumbnails.h"
#include "tests/support/services/table_texts.h"

#include <gtest/gtest.h>

namespace soma {
namespace {

using namespace testing;

TEST(ListThumbnails, AreTriedOnceEachInTheOrderOfTheItemsPictureFields) {
    ContentItem item{.thumbnailQuery = "w=96 px",
                     .imageRef = "MEDIA:cover",
                     .localImagePath = R"( "assets\lessons\arm.png" )",
                     .secondImageRef = "media:COVER",
                     .thumbnailId = "thumb"};
    EXPECT_THAT(list_thumbnails::BuildThumbnailCandidates(item),
                ElementsAre("media:thumb?w%3D96%20px", "MEDIA:cover?w%3D96%20px", "MEDIA:cover", "lessons/arm"));

    // A reference with a query of its own gets the value after it, and no sized variant of its image.
    item = {.thumbnailQuery = "w=96", .imageRef = "media:cover?v=2", .thumbnailId = "thumb?v=1"};
    EXPECT_THAT(list_thumbnails::BuildThumbnailCandidates(item),
                ElementsAre("media:thumb?v=1&w%3D96", "media:cover?v=2"));
    EXPECT_THAT(list_thumbnails::BuildThumbnailCandidates(ContentItem{.id = "bone-skull"}), IsEmpty());
}

TEST(ListThumbnails, RefuseLocalPathsThatLeaveTheirFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"resources/lessons/arm.v2.png", "lessons/arm.v2"},
        {"lessons.old/arm", "lessons.old/arm"},
        {"'pictures/.hidden'", "pictures/.hidden"},
        {"../../etc/passwd", ""},
        {"lessons/../../secret.png", ""},
        {"/etc/passwd", ""},
        {"\\\\server\\share\\a.png", ""},
        {"C:/pictures/a.png", ""},
        {"  ", ""},
    };
    for (const auto& [path, normal] : cases)
        EXPECT_EQ(list_thumbnails::NormalizeResourcePath(path), normal) << path;
}

TEST(LibraryThumbnails, AddThePicturesOfTheIdBothSidesAndTheTags) {
    ContentItem item{.id = "Item-hand-bones", .tags = {" muscle ", "", "arm"}, .thumbnailId = "t"};
    EXPECT_THAT(library_thumbnails::BuildThumbnailCandidates(item),
                ElementsAre("media:t", "thumbnails/hand_bones", "thumbnails/hand_bones(r)", "thumbnails/hand_bones(l)",
                            "thumbnails/muscle", "thumbnails/arm", "thumbnails/muscles"));
    // An id that names its side already has no other.
    item = {.id = "item-ulna(l)"};
    EXPECT_THAT(library_thumbnails::BuildThumbnailCandidates(item), ElementsAre("thumbnails/ulna(l)"));
    EXPECT_EQ(library_thumbnails::SanitizeFileName(" a/b:c\"'"), "a_b_c");
    EXPECT_EQ(library_thumbnails::SanitizeFileName(".."), "") << "no folder's name";
}

TEST(LibraryLabels, NumberAnEntryWhoseLabelEndsInAPositiveNumber) {
    TableTexts texts;
    texts.language = "ru";
    const std::pair<const char*, const char*> cases[] = {
        {"Lesson 3", "Урок 3"},
        {"Урок  12", "Урок 12"},
        {"Lesson 0", "Lesson 0"},
        {"Lesson -2", "Lesson -2"},
        {"Lesson three", "Lesson three"},
        {"7", "7"},
        {"", ""},
    };
    for (const auto& [label, shown] : cases)
        EXPECT_EQ(LibraryPresenter::FormatEntryLabel(texts, label), shown) << label;
}

TEST(ItemSearch, FindsTitlesAndSubtitlesFromTwoLettersAndTextsFromThree) {
    const ContentItem item{.title = "Muscles of the arm", .subtitle = "Flexors", .body = "The radius turns."};
    const std::tuple<const char*, bool, int> cases[] = {
        {"ARM", true, 0}, {"fl", true, 1}, {"ra", false, 2}, {"rad", true, 2}, {"q", false, 2},
    };
    for (const auto& [query, matches, rank] : cases) {
        EXPECT_EQ(ItemListPresenter::MatchesQuery(item, query), matches) << query;
        EXPECT_EQ(ItemListPresenter::MatchRank(item, query), rank) << query;
    }
    EXPECT_TRUE(ItemListPresenter::IsListable(&item) == false) << "no structures to show";
    const ContentItem listed{.id = "a", .partPatterns = {"Humerus (r)"}, .body = "Text"};
    EXPECT_TRUE(ItemListPresenter::IsListable(&listed));
}

TEST(ItemLoading, LoadsTheNamedStructuresAndLeavesOutWhatOnlyAResolverKnows) {
    const std::vector<std::string> patterns{"Humerus (r), Radius (r)", " ", "Humerus (r),,Costa*", "-Ulna (r)"};
    EXPECT_THAT(ContentLoadingPresenter::BuildPartNames(patterns),
                ElementsAre("Humerus (r)", "Radius (r)", "Humerus (r)"));
    EXPECT_THAT(ContentLoadingPresenter::BuildPartNames(std::vector<std::string>{"@heart"}), IsEmpty());
}

} // namespace
} // namespace soma
