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

// Stands for one group and one pattern, and knows three structures.
struct ArmGroups final : IPartGroupResolver, IStructureCatalog {
    std::vector<std::string> ResolvePatterns(std::span<const std::string> patterns) override {
        std::vector<std::string> names;
        for (const std::string& pattern : patterns)
            if (pattern == "@arm")
                names.insert(names.end(), {"Humerus (r)", "Radius (r)"});
            else if (pattern == "Costa*")
                names.push_back("Costa prima (r)");
            else if (pattern == "-Radius (r)")
                std::erase(names, "Radius (r)");
            else
                names.push_back(pattern);
        return names;
    }
    PartGroupFlags GetGroupFlags(std::string_view) override { return {}; }

    const StructureRecord* Find(std::string_view name) const override {
        const auto found = std::ranges::find(records, name, &StructureRecord::name);
        return found != records.end() ? &*found : nullptr;
    }
    std::vector<const StructureRecord*> FindMany(std::span<const std::string>) const override { return {}; }
    std::vector<const StructureRecord*> All() const override { return {}; }

    std::vector<StructureRecord> records{{.name = "Humerus (r)"}, {.name = "Radius (r)"}, {.name = "Costa prima (r)"}};
};

TEST(ItemLoading, LoadsWhatTheListsGroupsAndPatternsOfAnItemName) {
    ArmGroups groups;
    using Names = std::vector<std::string>;
    struct Case {
        Names patterns;
        Names names;
    };
    for (const Case& c : std::initializer_list<Case>{
             // The members of a list are patterns of their own, whichever separator the list uses.
             {{"@arm; -Radius (r)", "Costa*"}, {"Humerus (r)", "Costa prima (r)"}},
             {{"Humerus (r), Radius (r)", " ", "Costa*,,"}, {"Humerus (r)", "Radius (r)", "Costa prima (r)"}},
             // A name the body lacks does not fail the others.
             {{"Ulna (r); Radius (r)"}, {"Radius (r)"}},
             // Nor is an item of unknown names alone taken for one that shows nothing.
             {{"Ulna (r)"}, {"Ulna (r)"}},
             {{}, {}},
         })
        EXPECT_EQ(ContentLoadingPresenter::BuildPartNames(c.patterns, &groups, &groups), c.names)
            << PrintToString(c.patterns);
    // Without a resolver only plain names load.
    EXPECT_EQ(ContentLoadingPresenter::BuildPartNames(Names{"@arm; Humerus (r)", "Costa*"}, nullptr, nullptr),
              Names{"Humerus (r)"});
}

} // namespace
} // namespace soma
