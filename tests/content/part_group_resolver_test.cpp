/*
 * Checks how a list of patterns becomes a list of structure names. The fixture supplies a small
 * catalogue in memory and a JSON file of named groups, and the resolver combines the two: a
 * pattern may name a group, a category with a kind, a wildcard or a plain name, and a leading
 * minus takes names away. Further tests cover the flags of groups and a group file that is absent
 * or cannot be parsed.
 */
#include "content/library/part_group_resolver.h"
#include "engine/io/files.h"
#include "tests/support/folders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace soma {
namespace {

using namespace testing;

// A catalogue over a plain vector. The pointers it hands out refer to elements of that vector, so
// they hold only as long as the records are not changed.
struct RecordList final : IStructureCatalog {
    // The comparison is exact, including case, and the first match wins.
    const StructureRecord* Find(std::string_view name) const override {
        const auto found = std::ranges::find(records, name, &StructureRecord::name);
        return found != records.end() ? &*found : nullptr;
    }
    // Names without a record are left out, so the result can be shorter than the request; the
    // order is that of the names.
    std::vector<const StructureRecord*> FindMany(std::span<const std::string> names) const override {
        std::vector<const StructureRecord*> found;
        for (const std::string& name : names)
            if (const StructureRecord* record = Find(name))
                found.push_back(record);
        return found;
    }
    std::vector<const StructureRecord*> All() const override {
        std::vector<const StructureRecord*> all;
        // Iterating by reference matters: the address of a copy would dangle after each step.
        for (const StructureRecord& record : records)
            all.push_back(&record);
        return all;
    }

    // The names are chosen for the edge cases: "Costa" is the beginning of "Costalis", one muscle
    // is written with an underscore where the other has a space, and both muscles exist on the
    // right side only.
    std::vector<StructureRecord> records{
        {.name = "Humerus (r)", .categories = "bone", .kinds = "arm"},
        {.name = "Radius (r)", .categories = "bone", .kinds = "arm"},
        {.name = "Humerus (l)", .categories = "bone", .kinds = "arm"},
        {.name = "Femur (r)", .categories = "bone", .kinds = "leg"},
        {.name = "Costa", .categories = "bone", .kinds = "trunk"},
        {.name = "Costalis", .categories = "bone", .kinds = "trunk"},
        {.name = "Musculus biceps (r)", .categories = "muscle3", .kinds = "arm"},
        {.name = "Musculus_triceps (r)", .categories = "muscle3", .kinds = "arm"},
    };
};

struct Resolver : Test {
    Resolver() {
        // The file is written after the resolver member has been constructed, so these groups are
        // found only if the resolver reads the file later than in its constructor.
        files::Replace(folder / "content/part_groups.json", R"json({"groups": [
            {"name": "@arm", "patterns": ["Humerus (r)", "Radius (r)"]},
            {"name": "@ARM", "transient": true, "patterns": ["Humerus (r)", "Radius (r)", " "]},
            {"name": "@loop", "spotlight": true, "patterns": ["@loop", "Femur (r)"]},
            {"name": "@outer", "patterns": ["@arm", "-Radius (r)", "@loop"]},
            {"name": " ", "patterns": ["Costa"]}
        ]})json");
    }

    std::vector<std::string> Resolve(std::initializer_list<std::string> patterns) {
        return resolver.ResolvePatterns(std::vector<std::string>(patterns));
    }

    // The folder comes first because the resources take its path; the resolver comes last because
    // it refers to catalogue, resources and log.
    TemporaryFolder folder;
    RecordList catalog;
    Resources resources{{folder.Path()}};
    struct : ILogService {
        void Log(LogLevel, std::string_view, std::source_location) override {}
    } log;
    PartGroupResolver resolver{catalog, resources, log};
};

TEST_F(Resolver, PatternsAddAndTakeAwayInTheirOrder) {
    struct Case {
        std::vector<std::string> patterns;
        std::vector<std::string> names;
    };
    // Patterns work from left to right on what has been gathered so far. "@outer" first gathers
    // humerus and radius, then drops the radius, then adds the two names from "@loop"; an
    // exclusion placed before its group removes nothing. "bone_arm" takes both sides, in catalogue
    // order. "Costa*" does not match "Costa" itself. A pattern that no reading fits, such as
    // "bone_hand" or "bone_arm_x", is kept as a literal name.
    for (const Case& c : std::vector<Case>{
             {{}, {}},
             {{" ", ""}, {}},
             {{"-"}, {}},
             // A later duplicate of a group replaces it, whatever its case.
             {{"@arm", "-Radius (r)"}, {"Humerus (r)"}},
             {{"-Radius (r)", "@Arm"}, {"Humerus (r)", "Radius (r)"}},
             // A group in itself is a literal inside it; exclusions within a group stay within it.
             {{"@loop"}, {"@loop", "Femur (r)"}},
             {{"@outer"}, {"Humerus (r)", "@loop", "Femur (r)"}},
             // A tag pair, then a wildcard, then the pattern itself.
             {{"bone_arm"}, {"Humerus (r)", "Radius (r)", "Humerus (l)"}},
             {{"BONE_leg"}, {"Femur (r)"}},
             {{"bone_hand"}, {"bone_hand"}},
             {{"bone_arm_x"}, {"bone_arm_x"}},
             {{"Costa*"}, {"Costalis"}},
             {{"Musculus_(r)*"}, {"Musculus biceps (r)", "Musculus_triceps (r)"}},
             // A stem of the left side finds the catalogued right side, named for the left.
             {{"Musculus_(l)*"}, {"Musculus biceps (l)", "Musculus_triceps (l)"}},
             {{"Nothing*"}, {"Nothing*"}},
             {{"Unknown name"}, {"Unknown name"}},
         }) {
        std::vector<std::string> patterns = c.patterns;
        EXPECT_THAT(resolver.ResolvePatterns(patterns), ElementsAreArray(c.names)) << text::Join(patterns, ", ");
    }
}

// The lookup ignores case and surrounding spaces. "@arm" is transient because the later "@ARM"
// entry has taken its place, and an unknown or blank name gives the default flags.
TEST_F(Resolver, GroupsCarryTheirFlags) {
    EXPECT_EQ(resolver.GetGroupFlags(" @arm "), (PartGroupFlags{.transient = true}));
    EXPECT_EQ(resolver.GetGroupFlags("@LOOP"), (PartGroupFlags{.spotlight = true}));
    EXPECT_EQ(resolver.GetGroupFlags("@none"), PartGroupFlags{});
    EXPECT_EQ(resolver.GetGroupFlags(" "), PartGroupFlags{});
}

TEST(PartGroups, AMissingOrBrokenFileLeavesOnlyTheOtherReadings) {
    TemporaryFolder folder;
    RecordList catalog;
    struct : ILogService {
        void Log(LogLevel level, std::string_view, std::source_location) override {
            // The comparison adds one for a warning and zero for any other level.
            warnings += level == LogLevel::Warning;
        }
        int warnings = 0;
    } log;
    Resources resources{{folder.Path()}};
    PartGroupResolver missing(catalog, resources, log);
    // Without a file "@arm" stays a literal, while "bone_leg" is still answered from the
    // catalogue.
    EXPECT_THAT(missing.ResolvePatterns(std::vector<std::string>{"@arm", "bone_leg"}),
                ElementsAre("@arm", "Femur (r)"));
    // The text breaks off after a comma. The complete "@arm" entry before the break is not used
    // either: the group stays a literal.
    files::Replace(folder / "content/part_groups.json",
                   R"json({"groups": [{"name": "@arm", "patterns": ["Humerus (r)"]}, )json");
    PartGroupResolver broken(catalog, resources, log);
    EXPECT_THAT(broken.ResolvePatterns(std::vector<std::string>{"@arm"}), ElementsAre("@arm"));
    // Both resolvers write to this log, so one warning is the total for the two of them.
    EXPECT_EQ(log.warnings, 1);
}

} // namespace
} // namespace soma
