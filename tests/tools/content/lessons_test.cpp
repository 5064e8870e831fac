/*
 * Runs small lesson texts through the lesson reader and planner and checks the faults reported,
 * the link targets found and the text made for narration. The helpers write a lesson with known
 * line numbers, and Plan reads it, plans it against one shared body and a fixed set of groups, and
 * returns the plans with their faults as text. Sources have to be in place before planning, since
 * the plans point into them. The last test goes through the whole build instead, on a copy of the
 * data folder, and checks that a refused lesson leaves no output.
 */
#include "engine/io/files.h"
#include "tests/support/folders.h"
#include "tests/tools/content/test_surfaces.h"
#include "tools/content/content_build.h"
#include "tools/content/lessons.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace soma::content {
namespace {

namespace fs = std::filesystem;

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Names the source data itself, not a copy. Reading from it is fine, but a test that changes a
// file has to copy the folder first, as the build test below does.
fs::path SmallBody() {
    return SourceFolder() / "tests/data/body";
}

// The small body as the tables make it, before any is left out.
const Body& SmallBodyTables() {
    // Made once, on the first call, and kept until the program ends, so the reference stays good
    // for all tests. Link targets hold indexes into its structures, so a test has to look their
    // names up in this same body.
    static const Body body = [] {
        // What the tables themselves report ends with this local list, so the faults a test sees
        // come from its lesson alone.
        Faults faults;
        return ExpandBody(ReadTables(ListTables(SmallBody()), faults), faults);
    }();
    return body;
}

// A group of the arm, one of what only the scan has, one that holds itself and one that leaves all out again.
const markup::PartGroupFile& SmallGroups() {
    // The groups that cannot be resolved stand beside the good ones on purpose: they bring a fault
    // only to a lesson that links them. The lookup takes no heed of case, as '@loop' finds itself
    // again through '@LOOP'. '@outer' reaches the gland only through '@neck', so its fault has to
    // name both groups.
    static const markup::PartGroupFile groups{{
        {.name = "@shoulder", .patterns = {"Scapula (r)", "Humerus (r)", "Radius (r)", "-Radius (r)"}},
        {.name = "@neck", .patterns = {"Humerus (r)", "Glandula thyroidea"}},
        {.name = "@loop", .patterns = {"Humerus (r)", "@LOOP"}},
        {.name = "@empty", .patterns = {"Radius (r)", "-Radius (r)"}},
        {.name = "@outer", .patterns = {"@neck"}},
    }};
    return groups;
}

// Keeps the sources alive as long as the plans that point into them. Taking the lessons out and
// letting the rest go would leave those pointers dangling.
struct Planned {
    std::vector<LessonSource> sources;
    std::vector<PlannedLesson> lessons;
    std::vector<std::string> faults;
};

// Each text is one file; the plans point into the sources, so both are kept.
std::unique_ptr<Planned> Plan(std::vector<SourceFile> files) {
    // On the heap, so that returning the result moves only the pointer and everything inside keeps
    // its address.
    auto planned = std::make_unique<Planned>();
    Faults faults;
    // The sources get their final place before the planner sees them; filling or replacing this
    // vector after planning would break the plans. Both steps add to the same faults, so what the
    // reader finds is listed along with what the planner finds.
    planned->sources = ReadLessons(files, faults);
    planned->lessons = PlanLessons(planned->sources, SmallBodyTables(), SmallGroups(), faults);
    for (const Fault& fault : faults.List())
        planned->faults.push_back(fault.Text());
    return planned;
}

// A lesson whose Russian body begins at line 6 of its file; with a body of one line, the English one at line 10.
std::string Lesson(std::string_view ru, std::string_view en, std::string_view settings = "") {
    return fmt::format("id: bone-upper-limb\npicture: arm | Humerus (r) | front\n{}== ru\ntitle: Рука\n\n{}\n== en\n"
                       "title: Arm\n\n{}\n",
                       settings, ru, en);
}

std::string Both(std::string_view body) {
    return Lesson(body, body);
}

struct Refusal {
    std::string_view what;
    std::string lesson;
    // A part of one expected message, long enough to tell it from others; where it begins with the
    // file and line, those are checked too.
    std::string fault;
};

TEST(LessonCheck, RefusesBadLessonsWithFileLineAndReason) {
    const std::string good = "[Плечо](<Humerus (r)>)";
    const Refusal refusals[] = {
        {"an entry the library does not list", "id: bone-wing\n== ru\ntitle: К\n\nт\n== en\ntitle: B\n\nt\n",
         "a.lesson:1: the library lists no entry 'bone-wing'"},
        {"a link to a landmark that is not", Both("Its [head](<Humerus (r)_Caput nullum>)."),
         "a.lesson:6: 'Humerus (r)_Caput nullum' names nothing in the body"},
        {"a link to what only the scan has", Both("The [thyroid](<Glandula thyroidea>)."),
         "a.lesson:6: only the scanned body has 'Glandula thyroidea'"},
        {"a pattern that matches nothing", Both("The [ribs](<Costa*>)."), "a.lesson:6: 'Costa*' names nothing"},
        {"a pattern of what only the scan has", Both("The [glands](<Glandula*>)."),
         "a.lesson:6: only the scanned body has what 'Glandula*' names"},
        {"a member of a list that is not", Both("The [bones](<Radius (r); Ulna (r)>)."),
         "a.lesson:6: 'Ulna (r)' names nothing"},
        {"a '*' that the program would not read", Both("The [bones](<Hum*rus (r)>)."),
         "a.lesson:6: in 'Hum*rus (r)' a '*' stands before the end"},
        {"a '*' with nothing before it", Both("The [bones](<*>)."), "a.lesson:6: the pattern '*' has nothing"},
        {"a group the file does not have", Both("The [arm](<~@arm|spotlight>)."),
         "a.lesson:6: '@arm' is no group of the group file"},
        {"a group with what only the scan has", Both("The [neck](<@outer>)."),
         "a.lesson:6: the group '@outer': the group '@neck': only the scanned body has 'Glandula thyroidea'"},
        {"a group that holds itself", Both("The [loop](<@loop>)."), "the group '@LOOP' holds itself"},
        {"a group that leaves all out", Both("The [arm](<@empty>)."), "a.lesson:6: the group '@empty' shows nothing"},
        {"a view of a group that is not", Lesson(good, good, "view: @arm | back\n"), "a.lesson:3: '@arm' is no group"},
        {"a link on a later line", Both("First line.\n\nThe [ulna](<Ulna (r)>)."), "a.lesson:8: 'Ulna (r)'"},
        {"languages that link different structures", Lesson(good, "[The radius](<Radius (r)>)"),
         "a.lesson:10: the text in 'en' links 'Radius (r)', and that in 'ru' does not"},
        {"the other side of that", Lesson(good, "[The radius](<Radius (r)>)"),
         "a.lesson:6: the text in 'ru' links 'Humerus (r)', and that in 'en' does not"},
        {"an image that is no picture", Both("![A leg](<leg>)"), "a.lesson:6: 'leg' is no picture of the lesson"},
        {"a link to an image that is no picture", Both("[Look](<image:leg>)"), "a.lesson:6: 'leg' is no picture"},
        {"a missing language", "id: bone-upper-limb\n== ru\ntitle: К\n\nт\n", "the lesson has no text in 'en'"},
        {"a language given twice", Both(good) + "== ru\ntitle: Ещё\n\nт\n",
         "a.lesson:11: the text in 'ru' is given twice"},
        {"no content language", Both(good) + "== de\ntitle: Arm\n\nt\n", "a.lesson:11: 'de' is no content language"},
        {"a missing title", "id: bone-upper-limb\n== ru\n\nт\n== en\ntitle: B\n\nt\n",
         "a.lesson:2: the text in 'ru' has no title"},
        {"an unknown setting", Lesson(good, good, "colour: red\n"), "a.lesson:3: unknown setting 'colour'"},
        {"a setting given twice", Lesson(good, good, "id: bone-skull\n"),
         "a.lesson:3: the setting 'id' is given twice"},
        {"an order that is no number", Lesson(good, good, "order: first\n"), "a.lesson:3: the order 'first'"},
        {"a view of nothing", Lesson(good, good, "view: Humerus (r)_Caput nullum | back\n"),
         "a.lesson:3: 'Humerus (r)_Caput nullum' names nothing"},
        {"a view from nowhere", Lesson(good, good, "view: Humerus (r) | above\n"), "a.lesson:3: a view is written"},
        {"a picture of a landmark", Lesson(good, good, "picture: head | Humerus (r)_Caput humeri | front\n"),
         "a.lesson:3: 'Humerus (r)_Caput humeri' is no structure of the body"},
        {"a picture's name that makes a bad file", Lesson(good, good, "picture: Big Arm | Humerus (r) | front\n"),
         "a.lesson:3: a picture's name 'Big Arm' holds only"},
        {"a setting after which the text begins badly", "id: bone-upper-limb\nwords without a colon\n",
         "a.lesson:2: 'words without a colon' is no setting"},
    };
    // Contains, not ElementsAre, since further faults beside the expected one are allowed here.
    for (const Refusal& refusal : refusals)
        EXPECT_THAT(Plan({{"a.lesson", refusal.lesson}})->faults, Contains(HasSubstr(refusal.fault))) << refusal.what;
    // The file given first keeps the entry and the later one is refused, with a pointer to the
    // first. As this is the whole list, it also shows that the good link used above brings no
    // fault of its own.
    EXPECT_THAT(Plan({{"a.lesson", Both(good)}, {"b.lesson", Both(good)}})->faults,
                ElementsAre("b.lesson:1: the entry 'bone-upper-limb' has a lesson already (a.lesson:1)"));
}

TEST(LessonCheck, ResolvesEveryFormOfTargetAndListsWhatTheModelShows) {
    // The languages differ in how they show the scapula, 'spotlight' against 'solo', and still no
    // fault is expected: what has to agree is the structures linked, not the manner.
    const auto planned =
        Plan({{"a.lesson", Lesson("[Все кости руки](<bone_arm>), [плечо](<Humerus*>), "
                                  "[~группа](<@shoulder>), [лопатка](<Scapula (r)|spotlight>), "
                                  "[головка](<Humerus (r)_Caput humeri>), "
                                  "[кости](<Radius (r); Scapula (r)_Tuberculum supraglenoidale; Femur*>)",
                                  "[All arm bones](<bone_arm>), [arm](<Humerus*>), "
                                  "[group](<@shoulder>), [scapula](<Scapula (r)|solo>), "
                                  "[head](<Humerus (r)_Caput humeri>), "
                                  "[bones](<Radius (r); Scapula (r)_Tuberculum supraglenoidale; Femur*>)",
                                  "shows: Radius (r), Musculus_(r)*\n")}});
    // ASSERT, not EXPECT, because the lines below take the first lesson and its texts without
    // checking that there are any.
    ASSERT_THAT(planned->faults, IsEmpty());
    const PlannedLesson& lesson = planned->lessons.front();
    EXPECT_EQ(lesson.categoryKey, "bone");
    // A landmark is loaded with its host.
    // A list and a setting give each member as its own pattern, as the program loads them.
    EXPECT_THAT(lesson.partPatterns, ElementsAre("Radius (r)", "Musculus_(r)*", "bone_arm", "Humerus*", "@shoulder",
                                                 "Scapula (r)", "Humerus (r)", "Femur*"));
    // Gives a landmark by its own record and a structure by its name. The set sorts the names and
    // drops repeats, so the expected lists below are in alphabetical order, whatever order the
    // targets have.
    const auto names = [&](const LessonLink& link) {
        std::set<std::string> made;
        for (const BodyTarget& target : link.shown)
            made.insert(target.landmark
                            ? SmallBodyTables().structures[target.structure].landmarks[*target.landmark].record
                            : SmallBodyTables().structures[target.structure].name);
        return made;
    };
    const std::vector<LessonLink>& links = lesson.texts.front().links;
    ASSERT_EQ(links.size(), 6u);
    EXPECT_THAT(names(links[0]), Contains("Scapula (l)"));
    EXPECT_THAT(names(links[0]), testing::Not(Contains("Femur (r)")));
    // A pattern of one token matches names of one token, as the program resolves it.
    EXPECT_THAT(names(links[1]), ElementsAre("Humerus (l)", "Humerus (r)"));
    // A group is what its file holds, less what it leaves out.
    EXPECT_THAT(names(links[2]), ElementsAre("Humerus (r)", "Scapula (r)"));
    // The id keeps the manner of showing after the bar, while the target found is the plain
    // structure.
    EXPECT_EQ(links[3].linkId, "Scapula (r)|spotlight");
    EXPECT_THAT(names(links[3]), ElementsAre("Scapula (r)"));
    // The three members of the list are resolved one by one and joined: a structure, a landmark
    // that stands for itself and not for its host, and a pattern that finds two femurs.
    EXPECT_THAT(names(links[5]),
                ElementsAre("Femur (l)", "Femur (r)", "Radius (r)", "Scapula (r)_Tuberculum supraglenoidale"));
}

TEST(LessonCheck, GivesEachPictureItsFileAndEachLinkWhereTheNarrationSaysIt) {
    // The Russian text links the humerus twice and the English one once, and only the Russian one
    // has images; neither counts as a difference between the languages.
    const auto planned = Plan({{"a.lesson", Lesson("## Кость плеча\n\nЭто [плечевая кость](<Humerus (r)>), "
                                                   "а **это** [её *головка*](<Humerus (r)_Caput humeri>).\n\n"
                                                   "![Плечо](<arm>)\n\n- [Ещё раз](<Humerus (r)>)\n\n"
                                                   "# На практике\n\n[Смотрите](<image:arm>) сюда",
                                                   "[Humerus](<Humerus (r)>) [head](<Humerus (r)_Caput humeri>)")}});
    ASSERT_THAT(planned->faults, IsEmpty());
    const PlannedText& text = planned->lessons.front().texts.front();
    EXPECT_THAT(text.body, HasSubstr("![Плечо](<pictures/lessons/bone-upper-limb_arm.png>)"));
    EXPECT_THAT(text.body, HasSubstr("[Смотрите](<image:pictures/lessons/bone-upper-limb_arm.png>) сюда"));
    // Headings and list items get a full stop, emphasis marks fall away and the picture with its
    // caption is not spoken, but the words of a link to an image are.
    EXPECT_EQ(text.spoken, "Кость плеча.\nЭто плечевая кость, а это её головка.\nЕщё раз.\nНа практике.\nСмотрите "
                           "сюда.");
    // Link positions count characters, not bytes, so the text is decoded before it is cut. The
    // first link stands at character 17, after the 13 of the heading line and the 4 of 'Это '; in
    // UTF-8 that is byte 30, as each Cyrillic letter takes two.
    const std::u32string spoken = text::Decode(text.spoken);
    std::vector<std::string> heard;
    for (const LessonLink& link : text.links)
        heard.push_back(text::Encode(spoken.substr(link.spokenAt, 6)));
    // A link to an image is no cue.
    EXPECT_THAT(heard, ElementsAre("плечев", "её гол", "Ещё ра"));
    EXPECT_EQ(planned->lessons.front().pictures.front().file, "pictures/lessons/bone-upper-limb_arm.png");
}

TEST(LessonCheck, ARefusedLessonStopsTheBuildBeforeAnythingIsMade) {
    TemporaryFolder folder;
    // Without the recursive option only the files at the top would be copied, and the lessons
    // folder would be missing.
    fs::copy(SmallBody(), folder / "data", fs::copy_options::recursive);
    // Takes the place of the lesson for the same entry, so no fault about a second lesson for it
    // can join the expected ones.
    files::Replace(folder / "data/lessons/bone-upper-limb.lesson", Both("The [ulna](<Ulna (r)>)."));
    const BuildResult result = BuildContent({.data = folder / "data", .output = folder / "content", .surfaces = [] {
                                                 return std::make_unique<TestSurfaces>();
                                             }});
    EXPECT_EQ(result.outcome, BuildOutcome::Refused);
    // The whole list, in order: the one bad link is reported for each language, with the path
    // given from the folder that holds the data.
    EXPECT_THAT(result.faults, ElementsAre("data/lessons/bone-upper-limb.lesson:6: 'Ulna (r)' names nothing in the "
                                           "body",
                                           "data/lessons/bone-upper-limb.lesson:10: 'Ulna (r)' names nothing in the "
                                           "body"));
    EXPECT_FALSE(fs::exists(folder / "content"));
}

} // namespace
} // namespace soma::content
