// The reader presenter's rules on their own: the cue table and the jumps between cues, the reading time that stands
// in for a missing clip, the part names of an item and the model group they share, and the items of the footer.
#include "lessons/lesson_text_parser.h"
#include "reader/reader/reader_presenter.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using namespace testing;
using Cue = ReaderPresenter::Cue;

// Calls the presenter's rules directly, with small tables of inputs and no program, screen or
// player. The cue tests pass in cue lists, lesson texts and clip lengths and compare times in
// milliseconds. The model tests need a group resolver and a structure catalog, for which TwoGroups
// and Records stand in with just enough data to tell the cases apart. Nothing is shared between
// the tests, so each can be read and changed alone.
TEST(ReaderCues, JumpsSkipTheCuesWithinAQuarterSecondAndStopAtTheEnds) {
    // The cues are in order of time. At 20000 going back gives "f", the nearest cue before 19750,
    // and going forward finds nothing later and stays on that last cue. At 0 going back stays on
    // the first.
    const std::vector<Cue> cues{{"a", 2000}, {"b", 9750}, {"c", 9900}, {"d", 10200}, {"e", 10250}, {"f", 12000}};
    struct Case {
        double nowMs;
        bool forward;
        std::string expected;
    };
    for (const Case& c : std::initializer_list<Case>{
             {10000, true, "f"},  // 10.2 and 10.25 are not later than now + 250 ms
             {10000, false, "a"}, // 9.75 is not earlier than now - 250 ms
             {0, false, "a"},
             {20000, true, "f"},
             {20000, false, "f"},
             {0, true, "a"},
         })
        EXPECT_EQ(ReaderPresenter::FindJumpTarget(cues, c.nowMs, c.forward)->name, c.expected)
            << c.nowMs << (c.forward ? " forward" : " backward");
    // Without cues there is no target at all, so a caller has to check before using it. The loop
    // above may dereference because its list is never empty.
    EXPECT_EQ(ReaderPresenter::FindJumpTarget({}, 0, true), std::nullopt);
}

TEST(ReaderCues, TheCueTableWinsOverTheLinksOfTheTextTimedByTheirPlace) {
    LessonTextParser parser;
    const std::string body = "The [humerus](<Humerus (r)>) and the [radius](<Radius (r)>), then the "
                             "[humerus](<Humerus (r)>) again, a [picture](<image:pictures/arm.png>) and the "
                             "[ulna](<Ulna (r)>)";
    // Entry times are in seconds, the table's in milliseconds. The rows cover a negative time, a
    // link listed twice, a picture and a blank key; the last two give no cue.
    const std::vector<LessonCue> entries{
        {"Radius (r)", -2}, {"Ulna (r)", 3}, {"Ulna (r)", 4}, {"image:pictures/arm.png", 1}, {" ", 5}};
    // The humerus has no entry, so its place in the text times it: its first link starts at 4 of
    // 166 characters, about 2410 ms of the 100 s. The second, at 70, would give about 42169 ms.
    const CueTimes table = ReaderPresenter::BuildCueTable(entries, body, Seconds(100), parser);
    EXPECT_EQ(*table.Find("Radius (r)"), 0) << "no time before the start";
    EXPECT_EQ(*table.Find("Ulna (r)"), 4000) << "the later entry of a link";
    // The first appearance of a link decides its time.
    EXPECT_NEAR(*table.Find("Humerus (r)"), 100000.0 * body.find("[humerus]") / body.size(), 1);
    EXPECT_FALSE(table.Contains("image:pictures/arm.png"));
    EXPECT_EQ(table.size(), 3u);
}

TEST(ReaderCues, TheReadingTimeOfATextWithoutClipStaysWithinItsBounds) {
    // The rate is 16 characters a second: 1000 give 62.5 s. 400 would give 25 s and are raised to
    // 45, 16000 would give 1000 s and are cut to 720, and an empty text gets the lower bound.
    for (const auto& [characters, seconds] :
         std::initializer_list<std::pair<std::size_t, float>>{{400, 45}, {1000, 62.5f}, {16000, 720}, {0, 45}}) {
        ContentItem item;
        item.body = std::string(characters, 'x');
        EXPECT_FLOAT_EQ(ReaderPresenter::EstimateReadingDuration(item).count(), seconds) << characters;
    }
    ContentItem russian;
    // 160 words of 7 letters are 1120 characters, and 1120 / 16 = 70 s. In UTF-8 each of these
    // letters takes two bytes, so counting bytes would give 140 s.
    for (int word = 0; word < 160; ++word)
        russian.body += "ключица";
    EXPECT_FLOAT_EQ(ReaderPresenter::EstimateReadingDuration(russian).count(), 70) << "by characters, not bytes";
}

// Knows two groups, and stands for nothing else.
struct TwoGroups final : IPartGroupResolver {
    // Patterns apply in order, so an exclusion removes only names added before it. An unknown
    // pattern adds nothing here; the plain names expected below must come from the presenter
    // itself.
    std::vector<std::string> ResolvePatterns(std::span<const std::string> patterns) override {
        std::vector<std::string> names;
        for (const std::string& pattern : patterns) {
            if (pattern == "@arm")
                names.insert(names.end(), {"Humerus (r)", "Radius (r)"});
            if (pattern == "-Radius (r)")
                std::erase(names, "Radius (r)");
        }
        return names;
    }
    PartGroupFlags GetGroupFlags(std::string_view) override { return {}; }
};

TEST(ReaderModel, AnItemsPatternsGiveItsPartNames) {
    TwoGroups groups;
    using Names = std::vector<std::string>;
    struct Case {
        Names patterns;
        Names expected;
    };
    // The resolver compares whole patterns, so "@arm, -Radius (r)" works only if the presenter
    // splits it at the comma and trims the parts first. Empty parts are dropped.
    for (const Case& c : std::initializer_list<Case>{
             {{"@arm"}, {"Humerus (r)", "Radius (r)"}},
             {{"@arm, -Radius (r)"}, {"Humerus (r)"}},
             {{" Cor ,, Pulmo dexter", ""}, {"Cor", "Pulmo dexter"}}, // known to no group: the names themselves
             {{"Costa*"}, {}},                                        // a pattern that matches nothing
             {{"-Cor"}, {}},                                          // only an exclusion
             {{}, {}},
         })
        EXPECT_EQ(ReaderPresenter::PartPatternsFor(c.patterns, groups), c.expected)
            << ::testing::PrintToString(c.patterns);
}

// The kinds carry stray blanks, commas and capitals on purpose: " Arm ,," and "ARM " must both
// come out as "arm" to count as one group. Find returns a pointer into the records, or null for an
// unknown name.
struct Records final : IStructureCatalog {
    const StructureRecord* Find(std::string_view name) const override {
        const auto found = std::ranges::find(records, name, &StructureRecord::name);
        return found != records.end() ? &*found : nullptr;
    }
    std::vector<const StructureRecord*> FindMany(std::span<const std::string>) const override { return {}; }
    std::vector<const StructureRecord*> All() const override { return {}; }

    std::vector<StructureRecord> records{
        {.name = "Humerus (r)", .kinds = " Arm ,,"},
        {.name = "Radius (r)", .kinds = "ARM "},
        {.name = "Cor", .kinds = "trunk"},
        {.name = "Bare"},
    };
};

TEST(ReaderModel, TheItemsModelGroupIsTheOneAllItsPartsShare) {
    const Records records;
    using Names = std::vector<std::string>;
    EXPECT_EQ(ReaderPresenter::GroupKeyOf(Names{"Cor"}, records), "trunk");
    EXPECT_EQ(ReaderPresenter::GroupKeyOf(Names{"Humerus (r)", "Radius (r)"}, records), "arm");
    EXPECT_EQ(ReaderPresenter::GroupKeyOf(Names{"Humerus (r)", "Cor"}, records), ReaderPresenter::kDefaultGroupKey)
        << "two groups";
    // A part without kinds and a name without a record have no say, so "Cor" alone decides. When
    // no part has a say, as in the next check, the default key is the answer.
    EXPECT_EQ(ReaderPresenter::GroupKeyOf(Names{"Cor", "Bare", "Unknown"}, records), "trunk");
    EXPECT_EQ(ReaderPresenter::GroupKeyOf(Names{"Bare"}, records), ReaderPresenter::kDefaultGroupKey);
}

} // namespace
} // namespace soma
