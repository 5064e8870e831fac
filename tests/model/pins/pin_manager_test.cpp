/*
 * Drives a pin manager through the annotation state it is built on, then checks which pins exist,
 * which are shown and what state their dots reach. Labels, focus and visits go in through the
 * state, while the manager is only asked for results. A recording animator stands where the fading
 * one would, so the batches handed to it can be read back as lists of names.
 */
#include "content/catalogues/structure_catalog.h"
#include "content/model/part_info.h"
#include "model/pins/pin_manager.h"
#include "tests/engine/engine_fixture.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using namespace testing;

// Keeps one list of names per call, so a test sees how the pins were batched as well as their
// order. It sets no alpha, and it expects the same stagger and duration for each batch.
struct RecordedFades : IPinAppearAnimator {
    void AnimateIn(std::span<SceneObject* const> pins, float stagger, float duration) override {
        std::vector<std::string> names;
        for (const SceneObject* pin : pins)
            names.push_back(pin->Name());
        fades.push_back(names);
        EXPECT_EQ(stagger, 0.1f);
        EXPECT_EQ(duration, 0.2f);
    }
    std::vector<std::vector<std::string>> fades;
};

struct PinManagement : EngineFixture {
    LabelEntry Entry(std::string name, int number, std::string partName = "Humerus (r)") {
        return {.label = std::move(name), .partName = std::move(partName), .number = number};
    }
    // Once the dot has finished turning.
    PinState StateOf(std::string_view name) {
        // Moves the whole engine on by 0.2 s, so asking has a side effect. The name must be that
        // of an existing pin.
        RunFor(0.2s);
        return manager.Find(name)->GetComponent<PinDotAnimator>()->State();
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> names;
        // Reads the pin's own active flag, not that of its parents, and keeps the manager's order.
        // Entries that hold no object are skipped.
        for (const auto& pin : manager.Pins())
            if (pin && pin->IsActiveSelf())
                names.push_back(pin->Name());
        return names;
    }

    // A landmark's record is found under part name, underscore and label, here "Humerus (r)" + "_"
    // + "Caput". "Collum" has no such entry and so gets no PartInfo.
    const StructureCatalog catalogue{
        R"json({"entries": [{"name": "Humerus (r)_Caput", "categories": "landmark"}]})json"};
    SceneObject& humerus = engine.scene.Create("Humerus (r)");
    SceneObject& ulna = engine.scene.Create("Ulna (r)");
    AnnotationState state;
    PinInstantiator instantiator{engine.scene};
    RecordedFades fades;
    PinSuppression suppression;
    // Declared last because it is built from the members above; being destroyed first, it does not
    // outlive them.
    PinManager manager{instantiator, fades, catalogue, state, &suppression};
};

TEST_F(PinManagement, MakesThePinsOfTheShownPartInTheirOrderAndGivesLandmarksTheirRecord) {
    state.ShowLabel("Humerus (r)", &humerus, {Entry("Collum", 3), Entry("Caput", 1), Entry("Tuberculum", 2)});
    EXPECT_THAT(fades.fades, ElementsAre(ElementsAre("Caput", "Tuberculum", "Collum")));
    EXPECT_EQ(manager.Find("Caput")->Parent(), &humerus);
    EXPECT_EQ(manager.Find("Caput")->GetComponent<PartInfo>()->Record()->name, "Humerus (r)_Caput");
    EXPECT_EQ(manager.Find("Collum")->GetComponent<PartInfo>(), nullptr);

    // A second part's pins join the first's, and all fade in again.
    state.ShowLabel("Ulna (r)", &ulna, {Entry("Olecranon", 0, "Ulna (r)")});
    // The last batch holds the three old pins and the new one.
    EXPECT_EQ(fades.fades.back().size(), 4u);
    state.ClearLabels();
    RunFrames();
    EXPECT_FALSE(manager.HasPins());
    EXPECT_EQ(humerus.ChildCount(), 0u);
}

TEST_F(PinManagement, FocusTurnsThePreviousPinGreyUntilThePinsAreCleared) {
    state.ShowLabel("Humerus (r)", &humerus, {Entry("A", 0), Entry("B", 0)});
    state.FocusPin("A");
    state.FocusPin("B");
    EXPECT_EQ(StateOf("A"), PinState::Visited);
    EXPECT_EQ(StateOf("B"), PinState::Active);
    // A name without a pin leaves the focus where it was.
    state.FocusPin("Nothing");
    EXPECT_EQ(manager.CurrentPinName(), "B");

    state.SetLabelsShown(false);
    EXPECT_THAT(Shown(), IsEmpty());
    state.SetLabelsShown(true);
    EXPECT_THAT(Shown(), ElementsAre("A", "B"));
    EXPECT_EQ(StateOf("B"), PinState::Active);

    state.MarkPinVisited("B");
    EXPECT_EQ(StateOf("B"), PinState::Visited);
    state.ClearLabels();
    // The visited state goes with the cleared pins: a new "A" starts as Normal.
    state.ShowLabel("Humerus (r)", &humerus, {Entry("A", 0)});
    EXPECT_EQ(StateOf("A"), PinState::Normal);
}

TEST_F(PinManagement, SinglesOutPinsAndHonoursTheSuppression) {
    suppression.SetPinsSuppressed(true);
    state.ShowLabel("Humerus (r)", &humerus, {Entry("A", 0), Entry("B", 1), Entry("C", 2)});
    EXPECT_THAT(Shown(), IsEmpty());
    state.SetLabelsShown(false);
    state.SetLabelsShown(true);
    EXPECT_THAT(Shown(), IsEmpty());
    // Singling a pin out shows it even under suppression, and focuses it.
    state.ShowOnlyPin("B");
    EXPECT_THAT(Shown(), ElementsAre("B"));
    EXPECT_EQ(StateOf("B"), PinState::Active);
    EXPECT_EQ(manager.Find("B")->GetComponent<AnnotationPin>()->dotAlpha, 1);

    suppression.SetPinsSuppressed(false);
    // Given as C, A, yet the manager's own order decides: A comes first and becomes the current
    // pin.
    const std::string set[] = {"C", "A"};
    state.ShowOnlyPins(set);
    EXPECT_THAT(Shown(), ElementsAre("A", "C"));
    EXPECT_EQ(manager.CurrentPinName(), "A");
    const std::string none[] = {"Z"};
    state.ShowOnlyPins(none);
    EXPECT_THAT(Shown(), IsEmpty());
    EXPECT_EQ(manager.CurrentPinName(), "");
}

TEST_F(PinManagement, TwoPinsOfOneNameDoNotBreakIt) {
    state.ShowLabel("Humerus (r)", &humerus, {Entry("Caput", 0), Entry("Caput", 1)});
    EXPECT_EQ(manager.Pins().size(), 1u);
    state.ShowLabel("Ulna (r)", &ulna, {Entry("Caput", 0, "Ulna (r)")});
    EXPECT_EQ(manager.Pins().size(), 2u);
    // With one name on two parts, Find gives the pin of the part shown last, and ShowOnlyPin shows
    // just one of the two.
    EXPECT_EQ(manager.Find("Caput")->Parent(), &ulna);
    state.ShowOnlyPin("Caput");
    EXPECT_THAT(Shown(), ElementsAre("Caput"));
    EXPECT_EQ(manager.Find("Caput")->IsActiveSelf(), true);
}

} // namespace
} // namespace soma
