/*
 * Checks the pure rules by which study cards are filtered, counted and selected, without a screen
 * or a service. Cards are built in place with just the fields a rule reads, handed to the
 * functions of card_filters, and the result is compared. The cases share no state, so their order
 * does not matter. Several inputs differ in letter case or carry stray blanks and commas, because
 * matching has to ignore both.
 */
#include "study/cards/card_study_presenter.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using namespace testing;

// The id is copied from groups before groupTags moves it away; designated initializers run in the
// order written, so the two must not change places.
StudyCard Tagged(std::string groups, std::string regions = {}, std::string status = "New") {
    return {.id = groups, .groupTags = std::move(groups), .categoryTags = std::move(regions), .status = status};
}

TEST(CardFilters, EachGroupReadsTheLayerCodesByItsOwnRule) {
    // The rule reads layer codes, not group names: the tag "nerve" belongs to the group "nerves",
    // while a tag "nerves" does not.
    const struct {
        std::string_view tags;
        std::string_view group;
        bool matches;
    } cases[] = {
        {"bone", "bone", true},
        {" Cartilage ,, ", "bone", true},
        {"muscle3", "muscle", true},
        {"MUSCLE1,arm", "muscle", true},
        {"fascia", "muscle", true},
        {"nerve", "nerves", true},
        {"nerves", "nerves", false},
        {"artery", "vessels", true},
        {"vein", "vessels", true},
        {"heart", "organ", true},
        {"organ,digestive", "organ", true},
        {"landmark", "landmarks", true},
        {"bone", "joint", false},
        // A value that is no group matches a tag of its own name.
        {"eye", "eye", true},
        {"", "All", true},
        {"bone", "", true},
    };
    for (const auto& each : cases)
        EXPECT_EQ(card_filters::MatchesGroup(Tagged(std::string(each.tags)), each.group), each.matches)
            << each.tags << " in " << each.group;
}

TEST(CardFilters, CategoriesAndStatusesMatchByValueAndNotLearnedTakesNewAndPending) {
    EXPECT_TRUE(card_filters::MatchesCategory(Tagged("", "arm, Head"), "head"));
    EXPECT_FALSE(card_filters::MatchesCategory(Tagged("", "arm"), "leg"));
    EXPECT_TRUE(card_filters::MatchesStatus(Tagged("", "", "pending"), "NotLearned"));
    EXPECT_TRUE(card_filters::MatchesStatus(Tagged("", "", "New"), "NotLearned"));
    EXPECT_FALSE(card_filters::MatchesStatus(Tagged("", "", "SetAside"), "NotLearned"));
    EXPECT_TRUE(card_filters::MatchesStatus(Tagged("", "", "learned"), "Learned"));
    EXPECT_TRUE(card_filters::MatchesStatus(Tagged("", "", "Anything"), "All"));
    // Blank entries are dropped, and "A" counts as a repeat of "a".
    EXPECT_THAT(card_filters::ParseTags(" a, ,A ,b"), ElementsAre("a", "b"));
}

TEST(CardFilters, ThePercentRoundsHalvesToTheEvenNeighbour) {
    // 1 of 8 is 12.5 and goes down to 12, 3 of 8 is 37.5 and goes up to 38. No cards at all give a
    // dash instead of a division by zero.
    EXPECT_EQ(card_filters::PercentText(1, 8), "12");
    EXPECT_EQ(card_filters::PercentText(3, 8), "38");
    EXPECT_EQ(card_filters::PercentText(2, 3), "67");
    EXPECT_EQ(card_filters::PercentText(8, 8), "100");
    EXPECT_EQ(card_filters::PercentText(0, 0), "–");
}

TEST(CardFilters, AfterAnUpdateTheSelectionStaysInPlaceOrSkipsTheChangedCard) {
    const auto cards = [](std::initializer_list<std::string_view> ids) {
        std::vector<StudyCard> list;
        for (const std::string_view id : ids)
            list.push_back({.id = std::string(id)});
        return list;
    };
    // The changed card left the list: the one that took its place, or the new last one.
    EXPECT_EQ(card_filters::SelectAfterUpdate(cards({"a", "c"}), "b", 1), 1);
    // Index 2 is past the end of the two cards left, so the last one, 1, is taken.
    EXPECT_EQ(card_filters::SelectAfterUpdate(cards({"a", "b"}), "c", 2), 1);
    // It stayed: the next one, and itself when it is the last.
    EXPECT_EQ(card_filters::SelectAfterUpdate(cards({"a", "b", "c"}), "B", 1), 2);
    EXPECT_EQ(card_filters::SelectAfterUpdate(cards({"a", "b", "c"}), "c", 2), 2);
    // An empty list and a negative index both give 0, so a caller must still check for an empty
    // list before using it.
    EXPECT_EQ(card_filters::SelectAfterUpdate(cards({}), "a", 3), 0);
    EXPECT_EQ(card_filters::SelectAfterUpdate(cards({"a"}), "a", -1), 0);

    std::vector<StudyCard> learned = cards({"a", "b"});
    learned[0].status = "Learned";
    EXPECT_EQ(card_filters::FirstOpenIndex(learned), 1);
    learned[1].status = "Learned";
    // With no open card left the selection falls back to the first.
    EXPECT_EQ(card_filters::FirstOpenIndex(learned), 0);
}

} // namespace
} // namespace soma
