/*
 * Feeds small tables written in the code through ReadTables and then ExpandBody, and checks either
 * the texts of the faults or the body that comes out. Both steps write to one Faults list, so a
 * test sees what reading and expansion found together. The tests of bad tables compare file, line
 * and reason; the tests of good ones first require an empty list and then look at structures and
 * relation rows by position. Those positions follow the order of the blocks, with the right side
 * before the left.
 */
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

// Returns the fault texts in the order of the list. The expanded body is dropped, since these
// callers care about the messages alone.
std::vector<std::string> FaultsOf(std::vector<SourceFile> files) {
    Faults faults;
    // The tables are read while the argument is evaluated, so the faults of reading enter the list
    // before those of expansion. Expansion runs even after a fault in reading, which lets one call
    // report both kinds.
    ExpandBody(ReadTables(files, faults), faults);
    std::vector<std::string> texts;
    for (const Fault& fault : faults.List())
        texts.push_back(fault.Text());
    return texts;
}

// One bad table and a part of the message it must cause; 'what' appears in the output when the row
// fails.
struct Refusal {
    std::string_view what;
    // Owns its text because Block returns a temporary string; a view would dangle once the array
    // is built.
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
        {"a side's own line in a block without sides", Block("Vena", "parent.l: Vena cava\n", "vein"),
         "t.txt:9: 'parent.l' gives one side its own line, but 'Vena' has no sides"},
        {"a side's own parent given twice", Block("Vena", "side: both\nparent.l: A\nparent.l: B\n", "vein"),
         "t.txt:11: the field 'parent.l' is given twice (first at line 10)"},
        {"a field that no side has its own of", Block("Os", "side: both\nen.l: Left bone\n"),
         "t.txt:10: unknown field 'en.l'"},
        {"shared lines that both sides replace",
         Block("Os", "side: both\nshape.r: ball (1, 0, 0) 1\nshape.l: ball (2, 0, 0) 1\n"),
         "t.txt:8: 'shape' serves neither side"},
        {"a side left without a shape",
         "= Os\nside: both\nen: B\nru: К\nabout.en: A.\nabout.ru: Б.\nlayers: bone\n"
         "kinds: arm\nshape.r: ball (1, 0, 0) 1\n",
         "t.txt:1: the left side of 'Os' has neither 'shape' nor 'meshes'"},
        {"a left side's own parent that is unknown",
         Block("Vena", "side: both\nparent.l: Vena nulla\n", "vein") + Block("Vena cava", "", "vein"),
         "t.txt:10: 'parent' names an unknown structure 'Vena nulla'"},
        // A paired block relates each side to its own; naming the other side by hand crosses the midline.
        {"a left record whose parent is on the right",
         Block("Vena", "side: both\nparent.l: Vena renalis (r)\n", "vein") +
             Block("Vena renalis", "side: both\n", "vein"),
         "t.txt:10: 'parent' of the left 'Vena (l)' names 'Vena renalis (r)' on the right side"},
        {"a right record whose nerve is on the left",
         Block("Musculus", "side: both\nnerve.r: Nervus (l)\n", "muscle3") + Block("Nervus", "side: both\n", "nerve"),
         "t.txt:10: 'nerve' of the right 'Musculus (r)' names 'Nervus (l)' on the left side"},
        {"a shared relation that names one side",
         Block("Musculus", "side: both\norigin: Os (r)\n", "muscle3") + Block("Os", "side: both\n"),
         "t.txt:10: 'origin' of the left 'Musculus (l)' names 'Os (r)' on the right side"},
        {"a landmark on the other side's host",
         Block("Musculus", "side: both\noriginAt.l: Os (r)/Caput\n", "muscle3") +
             Block("Os", "side: both\nlandmark: Caput | Head | Головка | (0, 0, 0)\nlandmark.about.en: A.\n"
                         "landmark.about.ru: Б.\n"),
         "t.txt:10: 'originAt' of the left 'Musculus (l)' names 'Os (r)' on the right side"},
        {"a parent up the chain inside another name",
         Block("Musculus", "artery: Arteria\n", "muscle3") + Block("Aorta", "", "artery") +
             Block("Aorta thoracica", "", "artery") + Block("Arteria", "parent: Aorta\n", "artery"),
         "t.txt:9: the related name 'Aorta' lies inside 'Aorta thoracica'"},
    };
    // One matching fault is enough, so a row may cause others beside it without failing. Tests
    // that care about the exact number of faults use ElementsAre instead.
    for (const Refusal& refusal : refusals)
        EXPECT_THAT(FaultsOf({{"t.txt", refusal.table}}), testing::Contains(HasSubstr(refusal.fault))) << refusal.what;
}

// 'Mandibula' lies inside 'Nervus mandibularis' when case is ignored, much as 'Aorta' lies inside
// 'Aorta thoracica', which is refused above. The difference is the relation: there the inner name
// is the target of 'artery', here it is the target of 'origin'.
TEST(TableCheck, LetsANameHoldOneThatIsNeverRevealed) {
    // Bones are only ever the targets of their muscles, so the viewer never looks for one by name.
    EXPECT_THAT(FaultsOf({{"t.txt", Block("Mandibula") + Block("Nervus mandibularis", "", "nerve") +
                                        Block("Musculus", "origin: Mandibula\n", "muscle3")}}),
                IsEmpty());
}

TEST(TableCheck, ReportsEveryFaultOfEveryFile) {
    const std::vector<std::string> faults =
        FaultsOf({{"data/a.txt", Block("Os", "colour: red\n")}, {"data/b.txt", Block("Os_2", "parent: Nil\n")}});
    // ElementsAre fixes the number of faults as well as their order.
    EXPECT_THAT(faults, ElementsAre(HasSubstr("data/a.txt:9: unknown field"), HasSubstr("data/b.txt:1: the name"),
                                    HasSubstr("data/b.txt:9: 'parent' names an unknown structure 'Nil'")));
}

TEST(TableCheck, MakesEachSideItsOwnStructureAndRelatesSideToSide) {
    Faults faults;
    // Covers the three ways a relation can meet sides: a paired muscle with a paired bone, a
    // paired muscle with a midline bone, and a midline muscle with a paired bone.
    const Body body = ExpandBody(
        ReadTables({{"t.txt", Block("Humerus", "side: both\nlandmark: Caput | Head | Головка | (1, 2, 3)\n"
                                               "landmark.about.en: Its head.\nlandmark.about.ru: Её головка.\n"
                                               "landmark: Collum | Neck | Шейка | (1, 2, 3)\n"
                                               "landmark.about.ru: Её шейка.\nlandmark.about.en: Its neck.\n") +
                                  Block("Musculus", "side: both\norigin: Humerus\norigin: Sternum\n", "muscle3") +
                                  Block("Sternum") + Block("Diaphragma", "origin: Humerus\n", "muscle1")}},
                   faults),
        faults);
    // Stops the test here on a fault, because the checks below index into structures that might
    // then be absent.
    ASSERT_THAT(faults.List(), IsEmpty());
    std::vector<std::string> names;
    for (const Structure& structure : body.structures)
        names.push_back(structure.name);
    // A block with "side: both" becomes two neighbouring structures, right first, so index 0 is
    // the right humerus and index 1 the left.
    EXPECT_THAT(names,
                ElementsAre("Humerus (r)", "Humerus (l)", "Musculus (r)", "Musculus (l)", "Sternum", "Diaphragma"));
    // The side is added to the displayed names in the words of each language, while the
    // structure's own name takes "(r)" or "(l)".
    EXPECT_EQ(body.structures[1].names.otherText, "Humerus en (left)");
    EXPECT_EQ(body.structures[1].names.defaultText, "Humerus ru (слева)");
    // The record joins the structure's name, side included, to the landmark's Latin name with "_",
    // so the same landmark has a different record on the other side.
    EXPECT_EQ(body.structures[1].landmarks.at(0).record, "Humerus (l)_Caput");
    // Each landmark has its own sentence, never its host's, in whichever order its lines come.
    ASSERT_EQ(body.structures[1].landmarks.size(), 2u);
    EXPECT_EQ(body.structures[1].landmarks[0].about.otherText, "Its head.");
    EXPECT_EQ(body.structures[1].landmarks[1].about.otherText, "Its neck.");
    EXPECT_EQ(body.structures[1].landmarks[1].about.defaultText, "Её шейка.");
    // The block lists just 'arm'; expansion adds the whole body after it.
    EXPECT_EQ(body.structures[0].kinds, (std::vector{ModelKind::Arm, ModelKind::Body}));

    std::vector<std::string> rows;
    for (const RelationRow& row : body.relations)
        rows.push_back(fmt::format("{} {} {}", row.source, row.kind, row.target));
    // A paired source takes the target of its own side, or the one midline target. A midline
    // source takes both sides of a paired target. That gives two sides times two origins, then two
    // rows for the diaphragm: six in all.
    EXPECT_THAT(rows, ElementsAre("Musculus (r) origin Humerus (r)", "Musculus (r) origin Sternum",
                                  "Musculus (l) origin Humerus (l)", "Musculus (l) origin Sternum",
                                  "Diaphragma origin Humerus (r)", "Diaphragma origin Humerus (l)"));
}

// Where the body is not the mirror of itself, a side gives its own lines, which replace the shared ones for that side
// alone; the other side keeps the shared lines.
TEST(TableCheck, GivesASideItsOwnParentRelationsAndShape) {
    Faults faults;
    // The blocks expand to Arcus 0, Truncus 1, Arteria 2 and 3, Musculus 4 and 5, and the indices
    // below rely on this. The left artery swaps its parent Truncus for Arcus; the right muscle
    // swaps its artery for Truncus.
    const Body body = ExpandBody(
        ReadTables({{"t.txt", Block("Arcus", "", "artery") + Block("Truncus", "parent: Arcus\n", "artery") +
                                  Block("Arteria",
                                        "side: both\nparent: Truncus\nparent.l: Arcus\n"
                                        "shape.l: tube (20, 0, 0) (30, 5, 0) 2\nshape.l: ball (30, 5, 0) 3\n"
                                        "meshes.r: Right artery\n",
                                        "artery") +
                                  Block("Musculus", "side: both\nartery: Arteria\nartery.r: Truncus\n", "muscle3")}},
                   faults),
        faults);
    ASSERT_THAT(faults.List(), IsEmpty());
    std::vector<std::string> rows;
    for (const RelationRow& row : body.relations)
        rows.push_back(fmt::format("{} {} {}", row.source, row.kind, row.target));
    // An 'artery' line stands in the muscle's block, but its row runs the other way: the artery is
    // the source, the muscle the target and the kind is "supplies". A 'parent' row keeps the
    // block's own structure as its source.
    EXPECT_THAT(rows, ElementsAre("Truncus parent Arcus", "Arteria (r) parent Truncus", "Arteria (l) parent Arcus",
                                  "Truncus supplies Musculus (r)", "Arteria (l) supplies Musculus (l)"));

    // Compares the shape lines as written, before anything parses them.
    const auto shapesOf = [](const Structure& structure) {
        std::vector<std::string> lines;
        for (const TableField& line : structure.shapes)
            lines.push_back(line.value);
        return lines;
    };
    const Structure& right = body.structures[2];
    const Structure& left = body.structures[3];
    ASSERT_EQ(left.name, "Arteria (l)");
    EXPECT_THAT(shapesOf(right), ElementsAre("ball (0, 0, 0) 1"));
    // The two 'shape.l' lines replace the shared ball together and keep their order; a second
    // 'shape.l' adds to the first, whereas a second 'parent.l' is refused.
    EXPECT_THAT(shapesOf(left), ElementsAre("tube (20, 0, 0) (30, 5, 0) 2", "ball (30, 5, 0) 3"));
    EXPECT_THAT(right.meshes, ElementsAre("Right artery"));
    EXPECT_THAT(left.meshes, IsEmpty());
    // The left draws its own shape, so the faults in it are its own; a mirrored one leaves them to the right.
    EXPECT_TRUE(left.ReportsShape());
    // Index 5 is 'Musculus (l)', which has just the shared shape.
    EXPECT_FALSE(body.structures[5].ReportsShape());
}

TEST(TableCheck, ReportsAFaultInOneSidesOwnLinesOnce) {
    // The left's own parent is unknown, the shared one is not: one fault, on the left's line.
    EXPECT_THAT(FaultsOf({{"t.txt", Block("Vena", "side: both\nparent: Cava\nparent.l: Nulla\n", "vein") +
                                        Block("Cava", "", "vein")}}),
                ElementsAre("t.txt:11: 'parent' names an unknown structure 'Nulla'"));
    // A right line of its own that is unknown is reported once, and the left's shared line not at all.
    EXPECT_THAT(FaultsOf({{"t.txt", Block("Vena", "side: both\nparent: Cava\nparent.r: Nulla\n", "vein") +
                                        Block("Cava", "", "vein")}}),
                ElementsAre("t.txt:11: 'parent' names an unknown structure 'Nulla'"));
    // A shared unknown parent read by both sides is reported once.
    EXPECT_THAT(FaultsOf({{"t.txt", Block("Vena", "side: both\nparent: Nulla\n", "vein")}}),
                ElementsAre("t.txt:10: 'parent' names an unknown structure 'Nulla'"));
}

} // namespace
} // namespace soma::content
