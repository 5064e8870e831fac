#include "tools/content/body.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace soma::content {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// A block that passes, with its own lines after the required ones.
std::string Block(std::string_view latin, std::string_view lines = "", std::string_view layers = "bone") {
    return fmt::format("= {}\nen: {} en\nru: {} ru\nabout.en: About.\nabout.ru: О ней.\nlayers: {}\nkinds: arm\n"
                       "shape: ball (0, 0, 0) 1\n{}",
                       latin, latin, latin, layers, lines);
}

std::vector<std::string> FaultsOf(std::vector<SourceFile> files) {
    Faults faults;
    ExpandBody(ReadTables(files, faults), faults);
    std::vector<std::string> texts;
    for (const Fault& fault : faults.List())
        texts.push_back(fault.Text());
    return texts;
}

struct Refusal {
    std::string_view what;
    std::string table;
    std::string fault;
};

TEST(TableCheck, RefusesBadTablesWithFileLineAndReason) {
    const Refusal refusals[] = {
        {"an unknown field", Block("Os", "colour: red\n"), "t.txt:9: unknown field 'colour'"},
        {"a field given twice", Block("Os", "en: again\n"), "t.txt:9: the field 'en' is given twice (first at line 2)"},
        {"a field before any block", "en: Bone\n" + Block("Os"), "t.txt:1: the field 'en' stands before any structure"},
        {"a line of no kind", Block("Os", "just words\n"), "t.txt:9: 'just words' is neither"},
        {"a name with a dot", Block("Os. frontale"), "t.txt:1: the name 'Os. frontale' holds '.'"},
        {"a name with its side", Block("Humerus (r)"), "t.txt:1: the name 'Humerus (r)' ends with a side"},
        {"a duplicate ignoring case", Block("Humerus") + Block("HUMERUS"),
         "t.txt:9: the name 'HUMERUS' is taken already, at t.txt:1"},
        {"a missing translation", "= Os\nen: Bone\nabout.en: A.\nabout.ru: Б.\nlayers: bone\nkinds: arm\nshape: b 1\n",
         "t.txt:1: 'Os' lacks 'ru', the Russian name"},
        {"an unknown layer", Block("Os", "", "bone, sinew"), "t.txt:6: unknown layer 'sinew'"},
        {"an unknown kind",
         "= Os\nen: B\nru: К\nabout.en: A.\nabout.ru: Б.\nlayers: bone\nkinds: arm, wing\nshape: b 1\n",
         "t.txt:7: unknown kind 'wing'"},
        {"an unknown side", Block("Os", "side: three\n"), "t.txt:9: unknown side 'three'"},
        {"an unknown detail model", Block("Os", "detail: elbow\n"), "t.txt:9: unknown detail model 'elbow'"},
        {"an unknown relation target", Block("Os", "parent: Nothing\n"),
         "t.txt:9: 'parent' names an unknown structure 'Nothing'"},
        {"a target of the wrong layer",
         Block("Musculus", "origin: Arteria\n", "muscle3") + Block("Arteria", "", "artery"),
         "t.txt:9: 'origin' names 'Arteria', which is not of the layer bone"},
        {"an unknown landmark", Block("Musculus", "originAt: Os/Caput\n", "muscle3") + Block("Os"),
         "t.txt:9: 'Os' has no landmark 'Caput'"},
        {"a landmark without its Russian name", Block("Os", "landmark: Caput | Head | | (0, 0, 0)\n"),
         "t.txt:9: the landmark lacks its Russian name"},
        {"a landmark without its own sentence",
         Block("Os", "landmark: Caput | Head | Головка | (0, 0, 0)\nlandmark.about.ru: Головка.\n"),
         "t.txt:9: the landmark 'Caput' lacks 'landmark.about.en', its own English sentence"},
        {"a sentence before any landmark", Block("Os", "landmark.about.en: A head.\n"),
         "t.txt:9: 'landmark.about.en' follows no landmark"},
        {"a landmark's sentence given twice",
         Block("Os", "landmark: Caput | Head | Головка | (0, 0, 0)\nlandmark.about.en: A.\nlandmark.about.en: B.\n"),
         "t.txt:11: the landmark 'Caput' has 'landmark.about.en' twice"},
        {"a cycle of parents",
         Block("Arteria alpha", "parent: Arteria beta\n", "artery") +
             Block("Arteria beta", "parent: Arteria gamma\n", "artery") +
             Block("Arteria gamma", "parent: Arteria alpha\n", "artery"),
         "the parents go round in a cycle: Arteria alpha → Arteria beta → Arteria gamma → Arteria alpha"},
        {"a related name inside another name",
         Block("Musculus", "artery: Aorta\n", "muscle3") + Block("Aorta", "", "artery") +
             Block("Aorta thoracica", "", "artery"),
         "t.txt:9: the related name 'Aorta' lies inside 'Aorta thoracica'"},
        {"a parent up the chain inside another name",
         Block("Musculus", "artery: Arteria\n", "muscle3") + Block("Aorta", "", "artery") +
             Block("Aorta thoracica", "", "artery") + Block("Arteria", "parent: Aorta\n", "artery"),
         "t.txt:9: the related name 'Aorta' lies inside 'Aorta thoracica'"},
    };
    for (const Refusal& refusal : refusals)
        EXPECT_THAT(FaultsOf({{"t.txt", refusal.table}}), testing::Contains(HasSubstr(refusal.fault))) << refusal.what;
}

TEST(TableCheck, LetsANameHoldOneThatIsNeverRevealed) {
    // Bones are only ever the targets of their muscles, so the viewer never looks for one by name.
    EXPECT_THAT(FaultsOf({{"t.txt", Block("Mandibula") + Block("Nervus mandibularis", "", "nerve") +
                                        Block("Musculus", "origin: Mandibula\n", "muscle3")}}),
                IsEmpty());
}

TEST(TableCheck, ReportsEveryFaultOfEveryFile) {
    const std::vector<std::string> faults =
        FaultsOf({{"data/a.txt", Block("Os", "colour: red\n")}, {"data/b.txt", Block("Os_2", "parent: Nil\n")}});
    EXPECT_THAT(faults, ElementsAre(HasSubstr("data/a.txt:9: unknown field"), HasSubstr("data/b.txt:1: the name"),
                                    HasSubstr("data/b.txt:9: 'parent' names an unknown structure 'Nil'")));
}

TEST(TableCheck, MakesEachSideItsOwnStructureAndRelatesSideToSide) {
    Faults faults;
    const Body body = ExpandBody(
        ReadTables({{"t.txt", Block("Humerus", "side: both\nlandmark: Caput | Head | Головка | (1, 2, 3)\n"
                                               "landmark.about.en: Its head.\nlandmark.about.ru: Её головка.\n"
                                               "landmark: Collum | Neck | Шейка | (1, 2, 3)\n"
                                               "landmark.about.ru: Её шейка.\nlandmark.about.en: Its neck.\n") +
                                  Block("Musculus", "side: both\norigin: Humerus\norigin: Sternum\n", "muscle3") +
                                  Block("Sternum") + Block("Diaphragma", "origin: Humerus\n", "muscle1")}},
                   faults),
        faults);
    ASSERT_THAT(faults.List(), IsEmpty());
    std::vector<std::string> names;
    for (const Structure& structure : body.structures)
        names.push_back(structure.name);
    EXPECT_THAT(names,
                ElementsAre("Humerus (r)", "Humerus (l)", "Musculus (r)", "Musculus (l)", "Sternum", "Diaphragma"));
    EXPECT_EQ(body.structures[1].names.otherText, "Humerus en (left)");
    EXPECT_EQ(body.structures[1].names.defaultText, "Humerus ru (слева)");
    EXPECT_EQ(body.structures[1].landmarks.at(0).record, "Humerus (l)_Caput");
    // Each landmark has its own sentence, never its host's, in whichever order its lines come.
    ASSERT_EQ(body.structures[1].landmarks.size(), 2u);
    EXPECT_EQ(body.structures[1].landmarks[0].about.otherText, "Its head.");
    EXPECT_EQ(body.structures[1].landmarks[1].about.otherText, "Its neck.");
    EXPECT_EQ(body.structures[1].landmarks[1].about.defaultText, "Её шейка.");
    EXPECT_EQ(body.structures[0].kinds, (std::vector{ModelKind::Arm, ModelKind::Body}));

    std::vector<std::string> rows;
    for (const RelationRow& row : body.relations)
        rows.push_back(fmt::format("{} {} {}", row.source, row.kind, row.target));
    EXPECT_THAT(rows, ElementsAre("Musculus (r) origin Humerus (r)", "Musculus (r) origin Sternum",
                                  "Musculus (l) origin Humerus (l)", "Musculus (l) origin Sternum",
                                  "Diaphragma origin Humerus (r)", "Diaphragma origin Humerus (l)"));
}

} // namespace
} // namespace soma::content
