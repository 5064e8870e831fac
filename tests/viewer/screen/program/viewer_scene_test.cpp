// The body on screen in the whole program, worked only by the pointer, the wheel and the keys: the camera's gestures,
// picking and the multiple selection, the tools that hide, isolate, x-ray and colour, the related structures, the pins,
// the search's flight and the spoken names. Each state is photographed under build/screens/scene/.
#include "content/audio/clip_loader.h"
#include "content/audio/part_audio_service.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/text_field.h"
#include "model/pins/pin_manager.h"
#include "model/pins/pin_marker.h"
#include "model/pins/pin_tooltip.h"
#include "model/tools/colour_tool.h"
#include "model/tools/hide_tool.h"
#include "model/tools/part_set_tool.h"
#include "model/tools/tool_materials.h"
#include "tests/viewer/screen/program/viewer_scene.h"
#include "ui/popup_service.h"

namespace soma {
namespace {

using namespace testing;

constexpr std::string_view kRadius = "Radius (r)";
constexpr std::string_view kBrachialis = "Musculus brachialis (r)";
constexpr std::string_view kBones = "bone_cartilage_arm(r)";

// Every renderer's materials, by the part's name.
std::map<std::string, Materials> AllMaterials(IModelScene& scene) {
    std::map<std::string, Materials> materials;
    for (const SceneObject* part : scene.ChildObjects())
        if (const MeshRenderer* renderer = part->GetComponent<MeshRenderer>())
            materials[part->Name()] = renderer->GetMaterials();
    return materials;
}

float DegreesBetween(Vec3 first, Vec3 second) {
    return glm::degrees(std::acos(std::clamp(glm::dot(Normalized(first), Normalized(second)), -1.0f, 1.0f)));
}

TEST_F(ViewerScene, DragsTheWheelAndKeysTurnMoveAndZoomTheCamera) {
    OpenViewer(kArmModel, "");
    Settle();
    ASSERT_THAT(ShownParts(), IsSupersetOf({kHumerus, kBiceps}));
    Photograph("01-loaded");

    enum class Effect { Orbit, Pan, ZoomIn, ZoomOut };
    const struct {
        std::string_view name;
        std::function<void()> gesture;
        Effect effect;
    } gestures[] = {
        {"02-orbit-drag", [&] { DragOnBody({240, 0}, MouseButton::Left); }, Effect::Orbit},
        {"03-orbit-keys", [&] { HoldKey(Key::Left, 0.25s); }, Effect::Orbit},
        {"04-pan-drag", [&] { DragOnBody({-120, 60}, MouseButton::Right); }, Effect::Pan},
        {"05-pan-keys", [&] { HoldKey(Key::W, 0.25s); }, Effect::Pan},
        {"06-zoom-wheel", [&] { WheelOnBody(2); }, Effect::ZoomIn},
        {"07-zoom-keys", [&] { HoldKey(Key::Up, 0.25s); }, Effect::ZoomIn},
        {"08-zoom-out-keys", [&] { HoldKey(Key::Down, 0.25s); }, Effect::ZoomOut},
    };
    for (const auto& [name, gesture, effect] : gestures) {
        SCOPED_TRACE(name);
        const Vec3 position = CameraRig().CameraPosition();
        const Vec3 forward = CameraForward();
        const Vec3 target = CameraRig().Target();
        const float distance = CameraDistance();
        gesture();
        Settle();
        const Vec3 moved = CameraRig().CameraPosition() - position;
        switch (effect) {
        case Effect::Orbit:
            // About the target, at the same distance, and level: a sideways gesture turns about the vertical.
            EXPECT_LT(glm::distance(CameraRig().Target(), target), 1e-3f);
            EXPECT_NEAR(CameraDistance(), distance, distance * 0.01f);
            EXPECT_GT(DegreesBetween(CameraForward(), forward), 15);
            EXPECT_NEAR(CameraForward().y, forward.y, 0.01f);
            break;
        case Effect::Pan:
            // Across the view, not into it, and without turning.
            EXPECT_LT(DegreesBetween(CameraForward(), forward), 0.1f);
            EXPECT_GT(glm::length(moved), 0.02f);
            EXPECT_LT(std::abs(glm::dot(moved, forward)), 0.05f * glm::length(moved));
            break;
        case Effect::ZoomIn:
        case Effect::ZoomOut:
            // Straight toward the target or away from it, without turning.
            EXPECT_LT(DegreesBetween(CameraForward(), forward), 0.1f);
            EXPECT_GT(glm::length(moved), 0.02f);
            EXPECT_LT(DegreesBetween(moved, effect == Effect::ZoomIn ? target - position : position - target), 1);
            break;
        }
        Photograph(name);
    }
    EXPECT_THAT(Frames().errors, IsEmpty());
}

TEST_F(ViewerScene, AClickPicksAndTheMultipleSelectionAddsAndRemovesByClicks) {
    OpenViewer(kArmModel, "");
    ClickOnBody(kBiceps);
    ASSERT_THAT(SelectedNames(), ElementsAre(kBiceps));
    EXPECT_THAT(LabelText("sheet-title"), HasSubstr("Biceps"));
    Photograph("10-picked");
    // Another click replaces the selection; a click on nothing clears it.
    ClickOnBody(kRadius);
    EXPECT_THAT(SelectedNames(), ElementsAre(kRadius));
    TapEmptySpace();
    EXPECT_THAT(SelectedNames(), IsEmpty());

    ASSERT_TRUE(Click("tool-select"));
    EXPECT_TRUE(HasClass("tool-select", ViewerView::kActiveClass));
    ClickOnBody(kBiceps);
    ClickOnBody(kRadius);
    ClickOnBody("Scapula (r)");
    EXPECT_THAT(SelectedNames(), ElementsAre(kBiceps, kRadius, "Scapula (r)"));
    Photograph("11-multi-select");
    ClickOnBody(kRadius);
    EXPECT_THAT(SelectedNames(), ElementsAre(kBiceps, "Scapula (r)"));
    // Switched off, the tool lets its selection go.
    ASSERT_TRUE(Click("tool-select"));
    EXPECT_FALSE(HasClass("tool-select", ViewerView::kActiveClass));
    EXPECT_THAT(SelectedNames(), IsEmpty());
    ClickOnBody(kBiceps);
    EXPECT_THAT(SelectedNames(), ElementsAre(kBiceps));
    EXPECT_THAT(Frames().errors, IsEmpty());
}

TEST_F(ViewerScene, HiddenStructuresComeBackByUndoAndIsolateAndXRayLeaveTheRestAsItWas) {
    OpenViewer(kArmModel, "");
    const std::vector<std::string> all = ShownParts();
    const std::map<std::string, Materials> own = AllMaterials(Get<IModelScene>());

    // Hidden by the button, and by a tap while tap-to-hide is on; undo brings back one step at a time.
    ClickOnBody(kBiceps);
    ASSERT_TRUE(Click("tool-hide"));
    EXPECT_THAT(ShownParts(), Not(Contains(kBiceps)));
    ASSERT_TRUE(Click("tool-tap-hide"));
    ClickOnBody(kBrachialis);
    EXPECT_THAT(ShownParts(), Not(Contains(kBrachialis)));
    EXPECT_THAT(SelectedNames(), IsEmpty()) << "a tap that hides selects nothing";
    Photograph("20-hidden");
    ASSERT_TRUE(Click("tool-tap-hide"));
    ASSERT_TRUE(Click("tool-undo"));
    EXPECT_THAT(ShownParts(), AllOf(Contains(kBrachialis), Not(Contains(kBiceps))));
    ASSERT_TRUE(Click("tool-undo"));
    EXPECT_EQ(ShownParts(), all);
    EXPECT_FALSE(Ui().Find("tool-undo")->IsEnabled()) << "back at the model as loaded";

    // X-ray, the display mode of a new user: the muscle and the bones it lies on stay, the other muscles are drawn
    // with the x-ray material and let taps through.
    XRayTool& xRay = Get<XRayTool>();
    ClickOnBody(kBiceps);
    ASSERT_TRUE(Click("tool-isolate"));
    EXPECT_TRUE(HasClass("tool-isolate", ViewerView::kActiveClass));
    EXPECT_EQ(ShownParts(), all);
    EXPECT_EQ(MaterialsOf(kBiceps), own.at(std::string(kBiceps)));
    EXPECT_EQ(MaterialsOf(kHumerus), own.at(std::string(kHumerus)));
    EXPECT_TRUE(XRayTool::IsXRayed(*Part(kBrachialis)));
    EXPECT_THAT(MaterialsOf(kBrachialis), AllOf(Not(IsEmpty()), Each(Eq(xRay.XRayMaterial()))));
    EXPECT_FALSE(XRayTool::IsXRayed(*Part(kBiceps)));
    Photograph("21-x-ray");
    ClickOnBody(kBrachialis);
    EXPECT_THAT(SelectedNames(), Not(Contains(kBrachialis)));
    // Off with the biceps picked again meanwhile: the muscle that was x-rayed is dimmed like every other part.
    ClickOnBody(kBiceps);
    ASSERT_TRUE(Click("tool-isolate"));
    EXPECT_FALSE(XRayTool::IsXRayed(*Part(kBrachialis)));
    EXPECT_EQ(MaterialsOf(kBiceps), own.at(std::string(kBiceps)));
    for (const std::string_view part : {kBrachialis, kHumerus})
        EXPECT_EQ(MaterialsOf(part).back(), Get<ToolMaterials>().DimFor(Get<IUserSettings>().Values().theme)) << part;
    TapEmptySpace();
    EXPECT_EQ(AllMaterials(Get<IModelScene>()), own) << "x-ray off gives every part its own materials back";

    // Isolate, once the setting asks for it: the rest goes, and comes back as it was.
    Get<IUserSettings>().Set(&UserSettingsData::displayMode, DisplayMode::Isolate);
    ClickOnBody(kBiceps);
    ASSERT_TRUE(Click("tool-isolate"));
    EXPECT_THAT(ShownParts(), AllOf(Contains(kBiceps), Contains(kHumerus), Not(Contains(kBrachialis))));
    Photograph("22-isolated");
    ASSERT_TRUE(Click("tool-isolate"));
    EXPECT_EQ(ShownParts(), all);
    TapEmptySpace();
    EXPECT_EQ(AllMaterials(Get<IModelScene>()), own);
    EXPECT_THAT(Frames().errors, IsEmpty());
}

TEST_F(ViewerScene, TheColourToolColoursThePartsAndGivesEachItsOwnMaterialsBack) {
    OpenViewer(kArmModel, "");
    const std::map<std::string, Materials> own = AllMaterials(Get<IModelScene>());
    std::map<const Material*, Color> ownColours;
    for (const auto& [name, materials] : own)
        for (const std::shared_ptr<Material>& material : materials)
            ownColours[material.get()] = material->GetColor();
    const auto colourOf = [&](std::string_view name) {
        const Materials& materials = MaterialsOf(name);
        return materials.empty() ? std::optional<Color>() : materials.front()->GetColor();
    };
    const auto expectAsLoaded = [&] {
        EXPECT_EQ(AllMaterials(Get<IModelScene>()), own);
        for (const auto& [material, colour] : ownColours)
            EXPECT_TRUE(material->GetColor() == colour) << material->name;
        for (const SceneObject* part : Get<IModelScene>().ChildObjects())
            EXPECT_FALSE(part->GetComponent<MeshRenderer>()->ColorOverride()) << part->Name();
    };

    // With nothing selected every part gets a colour, each its own, laid over copies of its materials.
    ASSERT_TRUE(Click("tool-colour"));
    ASSERT_TRUE(Click("popup-close")) << "the first use explains the tool";
    EXPECT_TRUE(HasClass("tool-colour", ViewerView::kActiveClass));
    std::set<std::tuple<float, float, float>> colours;
    for (const auto& [name, materials] : AllMaterials(Get<IModelScene>())) {
        ASSERT_EQ(materials.size(), own.at(name).size());
        EXPECT_NE(materials.front(), own.at(name).front()) << name << " is coloured";
        colours.emplace(materials.front()->GetColor().r, materials.front()->GetColor().g,
                        materials.front()->GetColor().b);
    }
    EXPECT_EQ(colours.size(), own.size()) << "neighbours can be told apart";
    Photograph("30-coloured");
    ASSERT_TRUE(Click("tool-colour"));
    expectAsLoaded();

    // Select, colour on, tap empty space, colour off: the steps that once cost a part its own materials. With a
    // selection only its group, the muscles, is coloured.
    ClickOnBody(kBiceps);
    const std::map<std::string, Materials> selected = AllMaterials(Get<IModelScene>());
    ASSERT_TRUE(Click("tool-colour"));
    EXPECT_FALSE(colourOf(kBiceps) == ownColours.at(own.at(std::string(kBiceps)).front().get()));
    EXPECT_FALSE(colourOf(kBrachialis) == colourOf(kBiceps));
    for (const std::string_view bone : {kHumerus, kRadius, std::string_view("Scapula (r)")})
        EXPECT_EQ(MaterialsOf(bone), selected.at(std::string(bone))) << bone << " keeps the selection's dim";
    Photograph("31-muscles-coloured");
    TapEmptySpace();
    EXPECT_THAT(SelectedNames(), IsEmpty());
    ASSERT_TRUE(Click("tool-colour"));
    EXPECT_FALSE(HasClass("tool-colour", ViewerView::kActiveClass));
    expectAsLoaded();
    Photograph("32-colours-off");

    // The reload takes the colours off with the other tools, since the model it brings was never coloured: one click
    // colours it again.
    ASSERT_TRUE(Click("tool-colour"));
    ASSERT_TRUE(Click("tools-menu-button"));
    ASSERT_TRUE(Click("menu-reload"));
    ASSERT_TRUE(Click("reset-confirm-yes"));
    Frames().RunUntil([&] { return TopName() == "ViewerView" && View()->IsShowing() && !ShownParts().empty(); });
    Frames().RunFor(1s);
    EXPECT_FALSE(Get<IColourTool>().IsActive());
    EXPECT_FALSE(HasClass("tool-colour", ViewerView::kActiveClass));
    ASSERT_TRUE(Click("tool-colour"));
    EXPECT_TRUE(Get<IColourTool>().IsActive());
    EXPECT_FALSE(colourOf(kBiceps) == ownColours.at(own.at(std::string(kBiceps)).front().get()));
    EXPECT_THAT(Frames().errors, IsEmpty());
}

TEST_F(ViewerScene, APickedMuscleRevealsItsRelatedStructuresAndATappedPinChoosesItsLandmark) {
    OpenViewer(kArmModel, "");
    ClickOnBody(kBiceps);
    ASSERT_TRUE(Click("sheet-related"));
    Frames().RunUntil([&] { return std::ranges::count(ShownParts(), "Arteria brachialis (r)") == 1; });
    EXPECT_THAT(ShownParts(), IsSupersetOf({"Arteria brachialis (r)", "Nervus musculocutaneus (r)"}));
    Photograph("40-related");
    ASSERT_TRUE(Click("sheet-related"));
    EXPECT_THAT(ShownParts(), Not(Contains("Arteria brachialis (r)")));

    // With the muscles off, the humerus shows its landmarks as pins; a tap on a pin's head chooses that landmark.
    ASSERT_TRUE(Click("tool-layers"));
    ClickLayer("Muscles");
    ASSERT_EQ(Get<ICurrentModelKey>().Key(), kBones);
    ASSERT_TRUE(Click("tool-layers"));
    ClickOnBody(kHumerus);
    ASSERT_THAT(SelectedNames(), ElementsAre(kHumerus));
    Frames().RunFor(1s);
    const auto& pins = dynamic_cast<PinManager&>(Get<IPinManager>());
    ASSERT_EQ(pins.Pins().size(), 2u);
    Photograph("41-pins");
    // As a person turns the body until the pin's head faces them, then taps it.
    const PinTooltip* tooltip = GetEngine().scene.FindComponent<PinTooltip>();
    ASSERT_NE(tooltip, nullptr);
    const std::pair<std::string_view, std::string_view> landmarks[] = {
        {"Epicondylus lateralis humeri", "Lateral epicondyle"}, {"Caput humeri", "Head of humerus"}};
    for (const auto& [landmark, name] : landmarks) {
        SCOPED_TRACE(landmark);
        SceneObject* pin = pins.Find(landmark);
        ASSERT_NE(pin, nullptr);
        const auto head = [&] { return WindowPointOf(pin->TransformPoint({0, 0, pin_look::kDotDistance})); };
        const auto inSight = [&] {
            const Vec2 at = head();
            const Ray ray = Get<Camera>().ScreenPointToRay({at.x, GetEngine().window.PixelSize().y - at.y});
            const std::optional<RayHit> hit = GetEngine().physics.Raycast(ray);
            return !GetEngine().ui.ElementAt(at) && hit && &hit->collider->Owner() == pin;
        };
        for (int turn = 0; turn < 8 && !inSight(); ++turn) {
            DragOnBody({80, 0}, MouseButton::Left);
            Settle();
        }
        ASSERT_TRUE(inSight());
        // Resting on a pin names it before it is tapped.
        GetEngine().input.Queue(
            PointerInput{.kind = PointerInput::Kind::Move, .position = head(), .time = clock.Now()});
        Frames().RunFor(0.3s);
        EXPECT_EQ(tooltip->Shown(), "") << "not before the interface's delay";
        Frames().RunFor(0.5s);
        EXPECT_THAT(tooltip->Shown(), HasSubstr(name));
        if (landmark == "Epicondylus lateralis humeri") {
            // A pin that moves from under the resting pointer loses its name, and has it again once back.
            const Vec3 place = pin->LocalPosition();
            pin->SetLocalPosition(place + Vec3(0.2f, 0, 0));
            Frames().RunFor(0.1s);
            EXPECT_EQ(tooltip->Shown(), "");
            pin->SetLocalPosition(place);
            Frames().RunFor(0.8s);
            EXPECT_THAT(tooltip->Shown(), HasSubstr(name));
        }
        if (landmark == "Caput humeri")
            Photograph("42-pin-tooltip");
        TapAt(head());
        EXPECT_EQ(tooltip->Shown(), "") << "a press takes the tooltip away";
        ASSERT_EQ(Get<ISelectionSet>().GroupObject(), pin);
        EXPECT_THAT(SelectedNames(), ElementsAre(kHumerus)) << "the bone stays what the landmark belongs to";
        EXPECT_EQ(pins.CurrentPinName(), landmark);
        EXPECT_EQ(pin->GetComponent<PinDotAnimator>()->State(), PinState::Active);
    }
    EXPECT_EQ(pins.Find("Epicondylus lateralis humeri")->GetComponent<PinDotAnimator>()->State(), PinState::Visited);
    EXPECT_THAT(LabelText("sheet-title"), HasSubstr("Head of humerus"));
    EXPECT_EQ(LabelText("sheet-body"), "The rounded head that turns in the glenoid cavity.")
        << "a landmark says what it is, not what its host is";
    Photograph("42-pin-tapped");
    EXPECT_THAT(Frames().errors, IsEmpty());
}

TEST_F(ViewerScene, ASearchRowFliesToItsStructure) {
    OpenViewer(kArmModel, "");
    ASSERT_TRUE(Click("viewer-search"));
    ASSERT_TRUE(Ui().Type(ViewerView::kSearchFieldName, "radius"));
    Frames().RunFor(0.5s);
    const std::vector<ui::Element*> rows =
        Ui().Find(ViewerView::kSearchResultsName)->FindAll({.className = ViewerSearchPanel::kRowClass});
    ASSERT_FALSE(rows.empty());
    ASSERT_TRUE(Ui().Click(*rows.front()));
    Frames().RunUntil([&] { return TopName() == "ViewerView" && !SelectedNames().empty(); }, 120s);
    Settle();
    EXPECT_THAT(SelectedNames(), ElementsAre(kRadius));
    const Vec3 centre = FramingService::RendererBounds(*Part(kRadius))->Center();
    EXPECT_LT(glm::distance(CameraRig().Target(), centre), 0.05f);
    // In the middle of the free area, near enough to fill much of it.
    EXPECT_TRUE(Get<Camera>().IsInFrustum(*FramingService::RendererBounds(*Part(kRadius))));
    Photograph("50-flown-to-radius");
    EXPECT_THAT(Frames().errors, IsEmpty());
}

struct SpokenViewerScene : ViewerScene {
    SpokenViewerScene() : ViewerScene(true, true) {}
};

TEST_F(SpokenViewerScene, WithTheSpokenNamesOnAPickedStructureSaysItsName) {
    OpenViewer(kArmModel, "");
    ASSERT_TRUE(Click("tool-names-audio"));
    Frames().RunUntil([&] { return !View()->IsBusy(); });
    EXPECT_TRUE(HasClass("tool-names-audio", ViewerView::kActiveClass));
    EXPECT_TRUE(HasKinds(Get<IUserSettings>().Values().audioFlags, PartAudioKinds::Primary));
    if (Get<PopupService>().MessageDialog())
        ASSERT_TRUE(Click("popup-close"));

    const AudioSource* source = nullptr;
    for (const std::string_view name : {kRadius, kBiceps}) {
        SCOPED_TRACE(name);
        ClickOnBody(name);
        const std::vector<std::string> keys =
            Get<IPartAudioService>().GetAudioKeys(*Part(name), PartAudioKinds::Primary);
        ASSERT_THAT(keys, ElementsAre(StartsWith(fmt::format("{}_name_", name))));
        Frames().RunUntil([&] { return Get<IClipCache>().Contains(keys.front()); });
        Frames().RunFrames(2);
        source = GetEngine().scene.FindComponent<AudioSource>();
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->Clip(), Get<IClipCache>().Get(keys.front()));
        EXPECT_TRUE(source->IsPlaying());
    }
    Photograph("60-spoken-name");
    // Off, a pick is silent: the biceps was the last name said.
    const std::shared_ptr<const AudioClip> last = source->Clip();
    ASSERT_TRUE(Click("tool-names-audio"));
    Frames().RunFor(3s);
    ClickOnBody(kRadius);
    Frames().RunFor(1s);
    EXPECT_EQ(source->Clip(), last);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_THAT(Frames().errors, IsEmpty());
}

} // namespace
} // namespace soma
