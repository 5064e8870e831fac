#include "content/library/lesson_cue_table.h"
#include "content/library/narration_keys.h"
#include "engine/io/files.h"
#include "tests/support/folders.h"
#include "tests/support/services/table_texts.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr std::string_view kCues = R"json({"sets": [
    {"key": "bone-skull_ru", "cues": [{"name": "Mandibula", "seconds": 2.5}]},
    {"key": "bone-skull_en", "cues": [{"name": "Mandibula", "seconds": 1.5}]},
    {"key": "bone-skull", "cues": [{"name": "Mandibula", "seconds": 9}]},
    {"key": "joint-knee", "cues": [{"name": "Patella (r)", "seconds": 4}]}
]})json";

struct Reading {
    std::string_view language;
    double seconds;
};

// The narration of each language has its own times, and a table filed by the item alone serves every language.
TEST(LessonCueTable, GivesTheTimesOfTheNarrationInTheContentLanguage) {
    TemporaryFolder folder;
    files::Replace(folder / kLessonCuesPath, kCues);
    const Resources resources({folder.Path()});
    ConsoleLogger log;
    TableTexts localization;
    const JsonLookupTable table(log, resources, &localization);

    // Russian reads Russian; any other interface language, and a blank one, reads English.
    const Reading readings[] = {{"ru", 2.5}, {" EN ", 1.5}, {"", 1.5}, {"de", 1.5}};
    for (const Reading& reading : readings) {
        localization.language = reading.language;
        EXPECT_THAT(table.GetCues("bone-skull"), ElementsAre(LessonCue{"Mandibula", reading.seconds}))
            << reading.language;
        EXPECT_THAT(table.GetCues("joint-knee"), ElementsAre(LessonCue{"Patella (r)", 4}));
    }
    EXPECT_THAT(table.GetCues(" "), IsEmpty());
    EXPECT_THAT(JsonLookupTable(log, resources, nullptr).GetCues("bone-skull"), ElementsAre(LessonCue{"Mandibula", 9}));
    EXPECT_EQ(NarrationKey(" bone-skull ", "EN"), "bone-skull_en");
}

} // namespace
} // namespace soma
