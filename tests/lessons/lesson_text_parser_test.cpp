// The link ids of lesson texts: the short ones are their targets, a long one is hashed, and a hashed id met before its
// link (as a cue table names it) still leads to the link's target.
#include "lessons/lesson_text_parser.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using namespace testing;

// A list of muscles longer than an id may be.
constexpr std::string_view kLongTarget = "Musculus rectus femoris (r), Musculus vastus lateralis (r), "
                                         "Musculus vastus medialis (r), Musculus vastus intermedius (r)";
// As a cue reads it: the list in its normal form.
constexpr std::string_view kNormalTarget = "Musculus rectus femoris (r),Musculus vastus lateralis (r),"
                                           "Musculus vastus medialis (r),Musculus vastus intermedius (r)";

TEST(LessonTextParser, AShortTargetIsItsOwnIdAndALongOneIsHashed) {
    LessonTextParser parser;
    EXPECT_EQ(parser.ToLinkId("Femur (r)"), "Femur (r)");
    const std::string id = parser.ToLinkId(kLongTarget);
    EXPECT_THAT(id, StartsWith("link-"));
    EXPECT_LT(id.size(), 30u);
    EXPECT_EQ(parser.LinkText(id), kNormalTarget);
    EXPECT_EQ(parser.LinkText("Femur (r)"), "Femur (r)");
}

TEST(LessonTextParser, AHashedIdMetBeforeItsLinkLeadsToTheLinksTarget) {
    const std::string id = LessonTextParser().ToLinkId(kLongTarget);
    LessonTextParser parser;
    // The reader times its cues from the table before the lesson reads its links.
    EXPECT_EQ(parser.ToLinkId(id), id);
    EXPECT_EQ(parser.LinkText(id), id) << "nothing else is known yet";
    const std::vector<LinkRecord> links =
        parser.ExtractLinks(fmt::format("The [quadriceps](<{}>) extends.", kLongTarget));
    ASSERT_THAT(links, SizeIs(1));
    EXPECT_EQ(links[0].id, id);
    EXPECT_EQ(parser.LinkText(id), kNormalTarget);
    // And the first real target stays.
    parser.ToLinkId(id);
    EXPECT_EQ(parser.LinkText(id), kNormalTarget);
}

} // namespace
} // namespace soma
