/*
 * Runs the real selection controller, its two pick rules and the picker over an off-screen scene,
 * with a recorder in place of the model's tools. A test either calls the controller directly or
 * queues a tap, which travels from the input through the picker and dispatcher to a rule and on to
 * the controller. The recorder and the controller's two signals write to one list of strings, so
 * the order between them can be checked. Taking that list empties it, so a test drops the entries
 * of its setup before the step it examines.
 */
#include "content/model/part_info.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/selection/picking.h"
#include "viewer/selection/selection_controller.h"

namespace soma {
namespace {

using namespace testing;

// Records what the selection asks of the model's tools, in order.
struct Calls final : IPartHighlighter, IAnnotationState, ILabelCatalog, ITapToHideMode {
    void Highlight(SceneObject* part) override { log.push_back("highlight " + part->Name()); }
    // Leaves no entry, like the other silent overrides below, so an exact list in a test says
    // nothing about whether they were called.
    bool Unhighlight(SceneObject*) override { return false; }
    bool IsHighlighted(const SceneObject*) const override { return false; }
    void HighlightAll(std::span<SceneObject* const> parts) override {
        log.push_back(fmt::format("highlight all {}", parts.size()));
    }
    void ClearHighlight() override { log.push_back("clear highlight"); }
    void DimAllExcept(std::span<SceneObject* const>) override {}

    bool LabelsShown() const override { return true; }
    // ShowLabel does not store its part name, so this stays empty even after a label was shown.
    const std::string& CurrentPartName() const override { return name; }
    bool LabelsEnabled() const override { return true; }
    // The flag is not recorded: switching labels off would log the same text.
    void SetLabelsEnabled(bool) override { log.push_back("enable labels"); }
    void ShowLabel(std::string partName, SceneObject*, std::vector<LabelEntry> entries) override {
        log.push_back(fmt::format("label {} {}", partName, entries.size()));
    }
    void ShowAllPins() override {}
    void ShowOnlyPin(const std::string&) override {}
    void ShowOnlyPins(std::span<const std::string>) override {}
    void FocusPin(const std::string& pinName) override { log.push_back("focus pin " + pinName); }
    void MarkPinVisited(const std::string&) override {}
    void SetLabelsShown(bool) override {}
    void ClearLabels() override { log.push_back("clear labels"); }

    // Only the humerus has entries, two default ones, which is where the 2 in "label Humerus (r)
    // 2" comes from. Every other name gives an empty list, the case of a part without labels.
    std::vector<LabelEntry> EntriesFor(std::string_view partName) const override {
        return partName == "Humerus (r)" ? std::vector<LabelEntry>(2) : std::vector<LabelEntry>{};
    }

    bool IsEnabled() const override { return hiding; }
    void Enable() override { hiding = true; }
    void Disable() override { hiding = false; }
    bool Toggle() override { return hiding = !hiding; }
    // Returns true only when it has deactivated the part; with the mode off the part is left
    // untouched.
    bool TryHide(SceneObject* part) override {
        if (!hiding)
            return false;
        part->SetActive(false);
        return true;
    }
    bool WasJustHidden(float) override { return false; }

    std::string name;
    bool hiding = false;
    std::vector<std::string> log;
};

struct Selecting : RigFixture {
    Selecting() {
        // This signal passes null when no part represents the selection, logged as "changed none".
        // The handler of partSelected below has no such check and needs a part each time.
        connections += controller.selectionChanged.Connect(
            [this](SceneObject* part) { calls.log.push_back("changed " + (part ? part->Name() : "none")); });
        connections += controller.partSelected.Connect(
            [this](SceneObject* part) { calls.log.push_back("acted on " + part->Name()); });
        RunFrames();
    }

    // The object's name and its record are independent: the tests give "Radius (r)" the bone
    // record, whose own name is "Humerus (r)". The log shows object names.
    SceneObject& AddPart(std::string name, Vec3 centre, const StructureRecord& record, SceneObject* parent = nullptr) {
        SceneObject& part = AddBall(std::move(name), centre, 0.1f, parent);
        part.AddComponent<PartInfo>(&record);
        return part;
    }

    std::vector<std::string> Take() { return std::exchange(calls.log, {}); }

    // Press and release are queued with a frame between them and stamped from the fixture's clock,
    // so the press lasts as long as that frame advances it. Both use the same point, so no drag
    // can spoil the tap.
    void Tap(Vec2 at) {
        Press(at, clock.Now());
        RunFrames();
        Release(at, clock.Now());
        RunFrames();
    }

    StructureRecord bone{.name = "Humerus (r)", .categories = "bone,arm"};
    StructureRecord landmark{.name = "Humerus (r)_Caput", .categories = "bone,landmark"};
    StructureRecord spaced{.name = "Radius (r)", .categories = "bone, landmark"};
    // Keeps each message whatever its level, as a copy, because the view is only good for the
    // length of the call.
    struct WarningLog final : ILogService {
        void Log(LogLevel, std::string_view message, std::source_location) override { warnings.emplace_back(message); }
        std::vector<std::string> warnings;
    } log;
    CameraRig& rig = MakeRig();
    Calls calls;
    // One recorder fills three roles here, which keeps the calls to different tools in one
    // sequence. Members are built in the order of declaration and take references to those above,
    // so moving one up would hand out an object that is not yet constructed.
    SelectionController controller{selection, rig, calls, calls, calls, settings, pivots};
    PickingSwitch picking;
    CategoryPickHandler byCategory{controller, calls};
    PartInfoPickHandler byInfo{controller, calls};
    // A landmark also carries a PartInfo, so both rules could claim it; the tap test expects the
    // category rule to win.
    PickDispatcher dispatcher{log, {&byCategory, &byInfo}, controller, picking};
    PartPicker& picker = rigObject.AddComponent<PartPicker>(viewerInput, engine.physics, dispatcher, camera);
    // Declared last and so destroyed first, before the controller that owns the signals and the
    // recorder that the handlers write to.
    Connections connections;
};

TEST_F(Selecting, ASinglePartResetsHighlightsLabelsAndAnnounces) {
    SceneObject& humerus = AddPart("Humerus (r)", {0, 1, 0}, bone);
    SceneObject& radius = AddPart("Radius (r)", {0.5f, 1, 0}, bone);
    // Gives the next selection something to replace.
    controller.SelectPart(&radius);
    Take();
    controller.SelectPart(&humerus);
    // The old highlight and labels go before the new ones come, and the signals follow at the end,
    // so a listener finds the tools already updated.
    EXPECT_THAT(Take(), ElementsAre("clear highlight", "clear labels", "highlight Humerus (r)", "label Humerus (r) 2",
                                    "changed Humerus (r)", "acted on Humerus (r)"));
    EXPECT_THAT(controller.Selected(), ElementsAre(&humerus));

    controller.ClearSelection();
    // Clearing raises selectionChanged with null but no partSelected, as there is no part to act
    // on.
    EXPECT_THAT(Take(), ElementsAre("clear highlight", "clear labels", "changed none"));
    EXPECT_TRUE(controller.Selected().empty());
}

TEST_F(Selecting, MultiSelectTogglesAndLabelsOnlyPartsWithEntries) {
    settings.Set(&UserSettingsData::multiSelect, true);
    SceneObject& humerus = AddPart("Humerus (r)", {0, 1, 0}, bone);
    SceneObject& radius = AddPart("Radius (r)", {0.5f, 1, 0}, bone);
    controller.SelectPart(&humerus);
    controller.SelectPart(&radius);
    EXPECT_THAT(controller.Selected(), ElementsAre(&humerus, &radius));
    Take();
    // A second select removes the part: the list goes from humerus and radius to humerus, then to
    // empty. partSelected names the part acted on, even a removed one, while selectionChanged
    // names what remains, and here comes after it.
    controller.SelectPart(&radius);
    controller.SelectPart(&humerus);
    EXPECT_THAT(Take(), ElementsAre("highlight all 1", "clear labels", "acted on Radius (r)", "label Humerus (r) 2",
                                    "changed Humerus (r)", "highlight all 0", "clear labels", "acted on Humerus (r)",
                                    "changed none"));
}

TEST_F(Selecting, AGroupPartJoinsWithItsStructureAndNeverResets) {
    SceneObject& humerus = AddPart("Humerus (r)", {0, 1, 0}, bone);
    SceneObject& radius = AddPart("Radius (r)", {0.5f, 1, 0}, bone);
    SceneObject& head = AddPart("Caput", {0, 1.1f, 0}, landmark, &humerus);
    head.SetTag(std::string(kGroupTag));
    // A tagged part leads to the structure above it; the humerus has no parent and gives null, not
    // itself.
    EXPECT_EQ(SelectionController::FindGroupAncestor(&head), &humerus);
    EXPECT_EQ(SelectionController::FindGroupAncestor(&humerus), nullptr);

    controller.SelectPart(&radius);
    Take();
    // Multi-select was not switched on, yet the radius stays. The list takes the humerus, hence
    // two highlighted parts, while the head is kept apart as the group object and is the one the
    // signals name.
    controller.SelectPartInGroup(&head);
    EXPECT_THAT(Take(),
                ElementsAre("highlight all 2", "enable labels", "focus pin Caput", "changed Caput", "acted on Caput"));
    EXPECT_THAT(controller.Selected(), ElementsAre(&radius, &humerus));
    EXPECT_EQ(selection.GroupObject(), &head);

    // Only tagged parts: the list stays, nothing represents it, and the first given part was acted on.
    const std::array<SceneObject*, 1> tagged{&head};
    controller.SelectParts(tagged, true, false);
    EXPECT_TRUE(controller.Selected().empty());
    EXPECT_THAT(Take(), IsSupersetOf({"changed none", "acted on Caput"}));
    // An empty span is ignored entirely: no tool is called and no signal raised.
    controller.SelectParts({}, true, false);
    EXPECT_TRUE(Take().empty());
}

TEST_F(Selecting, TapsPickTheStructureUnderThemAndEmptySpaceClears) {
    SceneObject& centre = AddPart("Humerus (r)", CameraRig::kDefaultTarget, bone);
    Listen();
    // The camera looks at the default target, so the window's middle falls on a part placed there,
    // while the corner at {10, 10} misses it.
    const Vec2 middle{200, 150};
    Tap(middle);
    EXPECT_THAT(controller.Selected(), ElementsAre(&centre));

    Tap({10, 10});
    EXPECT_TRUE(controller.Selected().empty());

    // The landmark rule needs the category exactly; with a blank after the comma the plain rule selects it.
    centre.GetComponent<PartInfo>()->Destroy();
    centre.AddComponent<PartInfo>(&spaced);
    RunFrames();
    Tap(middle);
    EXPECT_THAT(Take(), Contains("highlight Humerus (r)"));
    centre.GetComponent<PartInfo>()->Destroy();
    centre.AddComponent<PartInfo>(&landmark);
    RunFrames();
    Tap(middle);
    // The pin is named after the object, not after the record's "Humerus (r)_Caput".
    EXPECT_THAT(Take(), Contains("focus pin Humerus (r)"));

    // A pin is caught by the trigger sphere at its head, which stands in front of its structure.
    SceneObject& pin = engine.scene.Create("Caput humeri");
    // The ball's front lies 0.1 before the target and the pin's sphere spans 0.25 to 0.35 before
    // it, so the ray meets the pin first.
    pin.SetPosition(CameraRig::kDefaultTarget + Vec3(0, 0, -0.3f));
    pin.AddComponent<SphereCollider>(Vec3(0), 0.05f).isTrigger = true;
    pin.AddComponent<PartInfo>(&landmark);
    RunFrames();
    Tap(middle);
    EXPECT_THAT(Take(), Contains("focus pin Caput humeri"));
    // With the pin gone, later taps in the middle reach the bone again.
    pin.Destroy();
    RunFrames();

    // Tap-to-hide hides instead of selecting; with picking off nothing happens at all.
    centre.GetComponent<PartInfo>()->Destroy();
    centre.AddComponent<PartInfo>(&bone);
    RunFrames();
    // Starts from an empty list, so that the check below shows the taps added nothing.
    controller.ClearSelection();
    picking.SetEnabled(false);
    Tap(middle);
    Tap({10, 10});
    EXPECT_TRUE(controller.Selected().empty());
    picking.SetEnabled(true);
    calls.hiding = true;
    Tap(middle);
    EXPECT_FALSE(centre.IsActiveSelf());
    EXPECT_TRUE(controller.Selected().empty());
}

TEST_F(Selecting, APartThatNoRuleTakesOnlyWarns) {
    // AddBall attaches no PartInfo, so neither rule has anything to go by. The call goes straight
    // to the dispatcher, without input or picker.
    SceneObject& bare = AddBall("Collider", CameraRig::kDefaultTarget, 0.1f);
    dispatcher.OnPicked(bare);
    EXPECT_THAT(log.warnings, ElementsAre(std::string(PickDispatcher::kUnhandledPrefix) + "Collider"));
}

} // namespace
} // namespace soma
