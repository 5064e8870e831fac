/*
 * The tests build a small catalogue and a relation table from JSON and check which structures
 * belong with a given one. The hierarchy walks "parent" rows up or down, the rules combine those
 * walks with rows such as "supplies" or "origin", and the selector picks a rule from the record on
 * a part. All of them work on the same two tables, so an edit to a row can change the expected
 * lists of several checks.
 */
#include "content/catalogues/structure_catalog.h"
#include "content/model/part_info.h"
#include "model/tools/related_structures.h"
#include "tests/engine/engine_fixture.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using namespace testing;

// The category decides the rule: "muscle2" leads to the muscle rule and plain "muscle" to the rule
// for any muscle. "sparkle" is there as a category that no rule knows.
constexpr std::string_view kRecords = R"json({"entries": [
    {"name": "Humerus (r)", "categories": "bone"},
    {"name": "Biceps (r)", "categories": "muscle2"},
    {"name": "Brachialis (r)", "categories": "muscle1"},
    {"name": "Musculus (r)", "categories": "muscle"},
    {"name": "Heart", "categories": "heart"},
    {"name": "Aorta", "categories": "artery"},
    {"name": "Subclavia (r)", "categories": "artery"},
    {"name": "Brachialis artery (r)", "categories": "artery"},
    {"name": "Profunda (r)", "categories": "artery"},
    {"name": "Brain", "categories": "brain"},
    {"name": "Plexus (r)", "categories": "nerve"},
    {"name": "Medianus (r)", "categories": "nerve"},
    {"name": "Cephalica (r)", "categories": "vein"},
    {"name": "Humerus (r)_Caput", "categories": "landmark"},
    {"name": "Loop a", "categories": "artery"},
    {"name": "Loop b", "categories": "artery"},
    {"name": "Odd", "categories": "sparkle"}
]})json";

// Row order matters where a check uses ElementsAre. The table also holds deliberate oddities:
// "Biceps (r)" is tied to the humerus twice, "Subclavia (r)" has a second parent without a record,
// and the two loops are each other's parent.
constexpr std::string_view kRelations = R"json({"rows": [
    ["Biceps (r)", "Humerus (r)", "insertion"],
    ["Brachialis (r)", "Humerus (r)", "origin"],
    ["Biceps (r)", "Humerus (r)", "origin"],
    ["Aorta", "Heart", "parent"],
    ["Subclavia (r)", "Aorta", "parent"],
    ["Subclavia (r)", "Nowhere", "parent"],
    ["Brachialis artery (r)", "Subclavia (r)", "parent"],
    ["Profunda (r)", "Brachialis artery (r)", "parent"],
    ["Brachialis artery (r)", "Biceps (r)", "supplies"],
    ["Profunda (r)", "Brachialis (r)", "supplies"],
    ["Profunda (r)", "Biceps (r)", "supplies"],
    ["Plexus (r)", "Brain", "parent"],
    ["Medianus (r)", "Plexus (r)", "parent"],
    ["Medianus (r)", "Biceps (r)", "innervates"],
    ["Cephalica (r)", "Biceps (r)", "drains"],
    ["Biceps (r)", "Humerus (r)_Caput", "insertionAt"],
    ["Loop a", "Loop b", "parent"],
    ["Loop b", "Loop a", "parent"],
    ["Loop a", "Biceps (r)", "supplies"]
]})json";

struct RelatedStructures : EngineFixture {
    // Every call creates a new object, even for a name used before, so two calls give two parts
    // with the same record. A check on object identity needs the reference kept.
    SceneObject& PartOf(std::string_view name) {
        SceneObject& part = engine.scene.Create(std::string(name));
        part.AddComponent<PartInfo>(catalogue.Find(name));
        return part;
    }

    // Members are initialised in the order they are declared. The tables and stop policies come
    // before the hierarchy, the hierarchy before the rules that use it, and the selector, which
    // takes the rules' addresses, last.
    const StructureCatalog catalogue{kRecords};
    const PartRelationTable relations{kRelations};
    VesselStopPolicy vessels;
    NerveStopPolicy nerves;
    StructureHierarchy hierarchy{{&vessels, &nerves}, catalogue, relations};
    MusclesOfBoneRule bones{relations};
    ArteryReachRule arteries{hierarchy, relations};
    MuscleSupplyRule muscles{hierarchy, relations};
    VeinReachRule veins{hierarchy, relations};
    NerveReachRule nervesReach{hierarchy, relations};
    AnyMuscleSupplyRule anyMuscle{hierarchy, relations};
    LandmarkHostsRule landmarks{relations};
    RelatedStructureRuleSelector selector{{&bones, &arteries, &muscles, &veins, &nervesReach, &anyMuscle, &landmarks}};
};

TEST_F(RelatedStructures, ChainsStopAtTheHeartOrTheBrainAndCyclesEndTheWalk) {
    EXPECT_THAT(hierarchy.Ancestors("Profunda (r)"),
                ElementsAre("Profunda (r)", "Brachialis artery (r)", "Subclavia (r)", "Aorta", "Heart"));
    EXPECT_THAT(hierarchy.Ancestors("Medianus (r)"), ElementsAre("Medianus (r)", "Plexus (r)", "Brain"));
    // "Loop b" leads back to "Loop a", which has been visited, so the walk ends with each name
    // listed once.
    EXPECT_THAT(hierarchy.Ancestors("Loop a"), ElementsAre("Loop a", "Loop b"));
    // A known name starts its own chain, but a name without a record gives an empty one.
    EXPECT_THAT(hierarchy.Ancestors("Unknown"), IsEmpty());
    const std::string twice[] = {"Medianus (r)", "Plexus (r)", "Medianus (r)"};
    // The second "Medianus (r)" and the chain of "Plexus (r)" add nothing new, so the merged
    // result equals the chain of "Medianus (r)" alone.
    EXPECT_THAT(hierarchy.AncestorsOf(twice), ElementsAre("Medianus (r)", "Plexus (r)", "Brain"));

    // The flag says whether the starting structure itself is in the result.
    EXPECT_THAT(hierarchy.Descendants("Subclavia (r)", false), ElementsAre("Brachialis artery (r)", "Profunda (r)"));
    EXPECT_THAT(hierarchy.Descendants("Profunda (r)", false), IsEmpty());
    EXPECT_THAT(hierarchy.Descendants("Profunda (r)", true), ElementsAre("Profunda (r)"));
    EXPECT_THAT(hierarchy.Descendants("Loop a", true), ElementsAre("Loop a", "Loop b"));
}

TEST_F(RelatedStructures, EachCategoryFindsWhatBelongsWithIt) {
    // Origins come before insertions: "Brachialis (r)" is listed first though an insertion row of
    // "Biceps (r)" stands above it in the table. "Biceps (r)" has both kinds of row and appears
    // once.
    EXPECT_THAT(selector.Select(PartOf("Humerus (r)")).GetRelated(PartOf("Humerus (r)")),
                ElementsAre("Brachialis (r)", "Biceps (r)"));
    SceneObject& subclavia = PartOf("Subclavia (r)");
    EXPECT_EQ(&selector.Select(subclavia), &arteries);
    // The artery has no "supplies" row of its own. Its descendants do: "Brachialis artery (r)"
    // gives the biceps, and "Profunda (r)" gives the brachialis and the biceps again, which is
    // dropped.
    EXPECT_THAT(arteries.GetRelated(subclavia), ElementsAre("Biceps (r)", "Brachialis (r)"));
    SceneObject& biceps = PartOf("Biceps (r)");
    EXPECT_EQ(&selector.Select(biceps), &muscles);
    // Three arteries, one vein and one nerve name the biceps directly, and the rest are their
    // ancestors, down to "Loop b" from the cycle. The bone it attaches to is not among them.
    EXPECT_THAT(muscles.GetRelated(biceps),
                UnorderedElementsAre("Brachialis artery (r)", "Subclavia (r)", "Aorta", "Heart", "Profunda (r)",
                                     "Loop a", "Loop b", "Cephalica (r)", "Medianus (r)", "Plexus (r)", "Brain"));
    EXPECT_EQ(&selector.Select(PartOf("Musculus (r)")), &anyMuscle);
    EXPECT_THAT(veins.GetRelated(PartOf("Cephalica (r)")), ElementsAre("Biceps (r)"));
    EXPECT_THAT(landmarks.GetRelated(PartOf("Humerus (r)_Caput")), ElementsAre("Biceps (r)"));

    // A bone without muscles still has its rule; a part without a known category or record has none.
    SceneObject& brain = PartOf("Brain");
    EXPECT_THAT(selector.Select(brain).GetRelated(brain), IsEmpty());
    EXPECT_EQ(&selector.Select(PartOf("Humerus (r)")), &bones);
    // Three ways to have no rule: an unknown category, a name without a record, and an object
    // without part information. The selector still returns a rule that accepts the part and finds
    // nothing, so a caller needs no special case.
    for (SceneObject* part : {&PartOf("Odd"), &PartOf("Unknown"), &engine.scene.Create("Bare")}) {
        EXPECT_NE(&selector.Select(*part), &bones);
        EXPECT_TRUE(selector.Select(*part).CanHandle(*part));
        EXPECT_THAT(selector.Select(*part).GetRelated(*part), IsEmpty());
    }
}

} // namespace
} // namespace soma
