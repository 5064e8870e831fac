// The hotspots of a detail model: where they are made, how they fade in one after another, and the current and
// visited looks; a tap on one selects its structure.
#include "content/catalogues/structure_catalog.h"
#include "content/model/part_info.h"
#include "tests/engine/engine_fixture.h"
#include "viewer/hotspots/hotspot_spawner.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using namespace testing;

// Keeps warnings only, so messages of other levels cannot upset the checks on the list.
struct RecordingLog final : ILogService {
    void Log(LogLevel level, std::string_view message, std::source_location) override {
        if (level == LogLevel::Warning)
            warnings.emplace_back(message);
    }
    std::vector<std::string> warnings;
};

// Remembers the part of a plain selection; the other ways of selecting leave no trace, so a
// handler that used them would fail the test.
struct Selecting final : ISelectionController {
    void SelectPart(SceneObject* part) override { selected = part; }
    void SelectParts(std::span<SceneObject* const>, bool, bool) override {}
    void SelectPartInGroup(SceneObject*) override {}
    void ClearSelection() override {}
    std::vector<SceneObject*> Selected() const override { return {}; }
    void SelectAll(std::span<SceneObject* const>) override {}
    SceneObject* selected = nullptr;
};

// The first name is the structure's, while partName holds the detail model it belongs to. All
// entries share one position, so tests can tell them apart only by name, order and model.
HotspotEntry Entry(std::string name, int order, std::string model = "skull_detail") {
    return {.name = std::move(name), .partName = std::move(model), .position = {0, 1.6f, -0.1f}, .order = order};
}

struct Hotspots : EngineFixture {
    // Members are initialised before this body, so the model and the catalogue can be used here.
    // "Vomer" has no catalogue record and therefore stays without a PartInfo, which leads to the
    // warning checked below.
    Hotspots() {
        for (std::string_view name : {"Os frontale", "Mandibula", "Os nasale", "Vomer"}) {
            SceneObject& part = engine.scene.Create(std::string(name), &model);
            if (const StructureRecord* record = catalogue.Find(name))
                part.AddComponent<PartInfo>(record);
        }
    }
    SceneObject* Part(std::string_view name) { return model.FindChild(name); }
    SceneObject* HotspotOf(std::string_view name) { return spawner.HotspotFor(Part(name)); }
    float Alpha(std::string_view name) { return MarkerOf(name).GetColor().a; }
    // The sprite sits on a child of the hotspot, while the line is on the hotspot itself. The
    // hotspot must have been spawned before this or the helpers built on it are called.
    SpriteRenderer& MarkerOf(std::string_view name) {
        return *HotspotOf(name)->FindChild(HotspotSpawner::kMarkerName)->GetComponent<SpriteRenderer>();
    }
    // This is the scale of the marker child, not of the hotspot object.
    float Scale(std::string_view name) { return MarkerOf(name).Owner().LocalScale().x; }
    Color Line(std::string_view name) { return HotspotOf(name)->GetComponent<LineRenderer>()->GetColor(); }

    RecordingLog log;
    const StructureCatalog catalogue{R"json({"entries": [{"name": "Os frontale"}, {"name": "Mandibula"},
        {"name": "Os nasale"}]})json"};
    // Orders 3, 1, 2; a structure the model lacks; one of another model; one whose record the catalogue lacks.
    const HotspotTable table{{Entry("Mandibula", 3), Entry("Os frontale", 1), Entry("Os nasale", 2),
                              Entry("Os lacrimale", 4), Entry("Cor", 0, "heart_detail"), Entry("Vomer", 5)}};
    SceneObject& model = engine.scene.Create("Model");
    // Declared last because it is given the log, table and catalogue, which have to be constructed
    // before it.
    HotspotSpawner spawner{log, table, catalogue, engine.scene};
};

TEST_F(Hotspots, AreMadeUnderTheirStructuresInTheirOrderAndFadeInOneAfterAnother) {
    // The spread covers the starts from the first hotspot to the last: 0.3 s over the three gaps
    // between four hotspots gives 0.1 s each.
    spawner.fadeSpread = Seconds(0.3);
    spawner.fadeDuration = Seconds(0.1);
    model.SetLocalPosition({1, 0, 0});
    spawner.Spawn(model, "skull_detail");

    std::vector<std::string> names;
    for (const SceneObject* hotspot : spawner.Spawned())
        names.push_back(hotspot->Name());
    // Sorted by order 1, 2, 3, 5 and not by place in the table. "Os lacrimale" has no structure in
    // this model and "Cor" belongs to another, so both are left out without a warning; "Vomer" is
    // made in spite of its warning.
    EXPECT_THAT(names, ElementsAre("Os frontale", "Os nasale", "Mandibula", "Vomer"));
    EXPECT_EQ(HotspotOf("Mandibula")->Parent(), Part("Mandibula"));
    // The entry's x is 0 and the model was moved by 1.
    EXPECT_NEAR(HotspotOf("Mandibula")->Position().x, 1, 1e-5f) << "placed in the model's space";
    EXPECT_THAT(log.warnings, ElementsAre(HasSubstr("skull_detail_Vomer"))) << "only the one without any record";
    for (std::string_view name : {"Os frontale", "Os nasale", "Mandibula", "Vomer"})
        EXPECT_EQ(Alpha(name), 0) << name << " starts invisible";

    // Four hotspots start 0.1 s apart and each takes 0.1 s.
    RunFor(Seconds(0.12));
    // At 0.12 s the first fade, from 0 to 0.1 s, is over, the second, from 0.1 to 0.2 s, is under
    // way, and the third has not begun.
    EXPECT_EQ(Alpha("Os frontale"), 1);
    EXPECT_GT(Alpha("Os nasale"), 0);
    EXPECT_LT(Alpha("Os nasale"), 1);
    EXPECT_EQ(Alpha("Mandibula"), 0);
    // This brings the time to 0.47 s, past the end of the last fade at 0.4 s.
    RunFor(Seconds(0.35));
    for (std::string_view name : {"Os nasale", "Mandibula", "Vomer"})
        EXPECT_EQ(Alpha(name), 1) << name;

    // A model of no entries makes nothing, and the hotspots made before stay.
    SceneObject& other = engine.scene.Create("Other");
    spawner.Spawn(other, "brain_detail");
    EXPECT_EQ(spawner.Spawned().size(), 4U);
}

TEST_F(Hotspots, TheCurrentOneStandsOutAndThoseBeforeItAreMarkedVisited) {
    spawner.Spawn(model, "skull_detail");
    RunFor(Seconds(0.1));
    SceneObject* frontal = HotspotOf("Os frontale");
    SceneObject* nasal = HotspotOf("Os nasale");

    spawner.Highlight(frontal);
    EXPECT_EQ(Scale("Os frontale"), HotspotSpawner::kCurrentScale);
    spawner.Highlight(nasal);
    // Becoming current does not mark a hotspot as visited; it is marked when the highlight moves
    // on to another.
    EXPECT_TRUE(spawner.IsVisited(frontal));
    EXPECT_EQ(MarkerOf("Os frontale").GetColor(), spawner.visitedSpriteColour);
    EXPECT_EQ(Line("Os frontale"), spawner.visitedMaterialColour);
    EXPECT_EQ(Scale("Os frontale"), HotspotSpawner::kVisitedScale);
    // Its dot is dark in a light ring, so that it shows on a grey structure and on the dark ground alike.
    const Image& dot = MarkerOf("Os frontale").GetTexture()->image;
    EXPECT_EQ(dot.At(31, 3), (Pixel{255, 255, 255, 255}));
    EXPECT_LT(dot.At(31, 12).r, 80);
    EXPECT_EQ(MarkerOf("Os nasale").GetColor(), spawner.currentColour);
    EXPECT_EQ(Scale("Os nasale"), HotspotSpawner::kCurrentScale);
    EXPECT_FALSE(spawner.IsVisited(nasal));

    // Again the same: nothing changes on the one before.
    MarkerOf("Os frontale").SetColor(kWhite);
    spawner.Highlight(nasal);
    EXPECT_EQ(MarkerOf("Os frontale").GetColor(), kWhite);

    // While hidden, a highlight is only remembered; shown again, it is applied.
    spawner.SetVisible(false);
    EXPECT_FALSE(nasal->IsActiveSelf());
    SceneObject* jaw = HotspotOf("Mandibula");
    spawner.Highlight(jaw);
    // A hotspot that is not current has this scale even if it was never visited, so the value only
    // shows that the highlight has not been applied yet.
    EXPECT_EQ(Scale("Mandibula"), HotspotSpawner::kVisitedScale);
    spawner.SetVisible(true);
    EXPECT_TRUE(jaw->IsActiveSelf());
    EXPECT_EQ(spawner.Current(), jaw);
    EXPECT_EQ(Scale("Mandibula"), HotspotSpawner::kCurrentScale);
    // Showing the hotspots again also completes the move away from the previous one, which is
    // marked visited only as the remembered highlight is applied.
    EXPECT_TRUE(spawner.IsVisited(nasal));

    // Clearing drops the current hotspot and the visited marks together with the hotspots.
    spawner.Clear();
    EXPECT_FALSE(spawner.HasHotspots());
    EXPECT_EQ(spawner.Current(), nullptr);
    EXPECT_FALSE(spawner.IsVisited(frontal));
}

TEST_F(Hotspots, ATapOnOneSelectsItsStructureAndMakesItCurrent) {
    spawner.Spawn(model, "skull_detail");
    Selecting selection;
    HotspotPickHandler handler(selection, spawner);
    SceneObject* jaw = HotspotOf("Mandibula");
    // The handler takes hotspots only; a tap on the structure itself is left to others.
    EXPECT_FALSE(handler.CanHandle(*Part("Mandibula")));
    ASSERT_TRUE(handler.CanHandle(*jaw));
    handler.Handle(*jaw);
    // The selected part is the hotspot's parent, not the hotspot that was tapped.
    EXPECT_EQ(selection.selected, Part("Mandibula"));
    EXPECT_EQ(spawner.Current(), jaw);

    // They go with their structures.
    Part("Mandibula")->Destroy();
    // The hotspot is a child of the destroyed structure. After a frame the spawner no longer lists
    // it, which leaves three of four.
    RunFrames(1);
    EXPECT_EQ(spawner.Spawned().size(), 3U);
}

} // namespace
} // namespace soma
