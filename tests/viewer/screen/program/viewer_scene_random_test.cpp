// A long seeded run of what a user does to the body on screen (gestures, picks, the tools, the pins, the layers, the
// search and reloads), after which the viewer's reload finds the scene as it was first loaded; then a run that loads
// nothing, after which undoing every step finds it as the reload left it, to the very materials.
#include "engine/core/random.h"
#include "engine/text/text.h"
#include "engine/ui/text_field.h"
#include "model/pins/pin_manager.h"
#include "model/pins/pin_marker.h"
#include "model/tools/colour_tool.h"
#include "model/tools/display_mode_controller.h"
#include "model/tools/hide_tool.h"
#include "tests/viewer/screen/program/viewer_scene.h"
#include "ui/popup_service.h"

namespace soma {

class ContentLoadingView;

namespace {

using namespace testing;

constexpr std::uint32_t kSeed = 20261229;
constexpr int kSteps = 160;
// Steps that load nothing, on the model as the reload left it, before they are all undone.
constexpr int kClosingSteps = 40;

// What a material shows: a reload makes new materials that look the same.
struct MaterialLook {
    std::string name;
    Color colour;
    Blending blending = Blending::Opaque;
    Shading shading = Shading::Lit;

    bool operator==(const MaterialLook&) const = default;
};

struct PartState {
    bool active = false;
    Vec3 position{};
    Quat rotation = kNoRotation;
    Vec3 scale{};
    Materials materials;
    std::vector<MaterialLook> looks;
    std::optional<Color> colourOverride;
    int pins = 0;
};

struct CameraState {
    Vec3 position{};
    Quat rotation = kNoRotation;
    Vec3 target{};
};

struct ViewerSceneRandom : ViewerScene {
    using Operation = void (ViewerSceneRandom::*)();
    struct Step {
        std::string_view name;
        int weight;
        bool (ViewerSceneRandom::*possible)();
        Operation run;
        // Loads a model, or opens another screen on the way.
        bool loads = false;
    };

    std::map<std::string, PartState> CaptureParts() {
        std::map<std::string, PartState> parts;
        for (SceneObject* part : Get<IModelScene>().ChildObjects()) {
            PartState& state = parts[part->Name()];
            state.active = part->IsActiveSelf();
            state.position = part->LocalPosition();
            state.rotation = part->LocalRotation();
            state.scale = part->LocalScale();
            if (const MeshRenderer* renderer = part->GetComponent<MeshRenderer>()) {
                state.materials = renderer->GetMaterials();
                for (const std::shared_ptr<Material>& material : state.materials)
                    if (material)
                        state.looks.push_back(
                            {material->name, material->GetColor(), material->blending, material->shading});
                state.colourOverride = renderer->ColorOverride();
            }
            state.pins = static_cast<int>(part->GetComponentsInChildren<AnnotationPin>(Inactive::Include).size());
        }
        return parts;
    }
    CameraState CaptureCamera() {
        return {CameraRig().CameraPosition(), CameraRig().CameraRotation(), CameraRig().Target()};
    }

    // The parts as they were, with the very same materials or, after a reload, ones that look the same.
    void ExpectParts(const std::map<std::string, PartState>& expected, bool sameMaterials) {
        const std::map<std::string, PartState> now = CaptureParts();
        const auto names = [](const std::map<std::string, PartState>& parts) {
            std::vector<std::string> list;
            for (const auto& [name, state] : parts)
                list.push_back(name);
            return list;
        };
        EXPECT_EQ(names(now), names(expected));
        for (const auto& [name, was] : expected) {
            if (!now.contains(name))
                continue;
            const PartState& is = now.at(name);
            SCOPED_TRACE(name);
            EXPECT_EQ(is.active, was.active);
            EXPECT_LT(glm::distance(is.position, was.position), 1e-5f);
            EXPECT_GT(std::abs(glm::dot(is.rotation, was.rotation)), 1 - 1e-6f);
            EXPECT_LT(glm::distance(is.scale, was.scale), 1e-5f);
            if (sameMaterials)
                EXPECT_EQ(is.materials, was.materials) << "the very materials it was loaded with";
            EXPECT_TRUE(is.looks == was.looks) << "materials that look as they did";
            EXPECT_FALSE(is.colourOverride);
            EXPECT_EQ(is.pins, 0);
        }
        EXPECT_FALSE(Get<IPinManager>().HasPins());
        EXPECT_THAT(SelectedNames(), IsEmpty());
        EXPECT_EQ(Get<ISelectionSet>().GroupObject(), nullptr);
        EXPECT_FALSE(Get<IColourTool>().IsActive());
        EXPECT_FALSE(HasClass("tool-colour", ViewerView::kActiveClass));
        EXPECT_FALSE(Get<IDisplayModeController>().IsActive());
        EXPECT_FALSE(HasClass("tool-isolate", ViewerView::kActiveClass));
        EXPECT_EQ(Get<IVisibilityUndo>().StateCount(), 1) << "nothing is left to undo";
    }
    void ExpectFramedAsAtTheStart(const CameraState& camera) {
        EXPECT_LT(glm::distance(CameraRig().CameraPosition(), camera.position), 1e-3f);
        EXPECT_GT(std::abs(glm::dot(CameraRig().CameraRotation(), camera.rotation)), 1 - 1e-6f);
        EXPECT_LT(glm::distance(CameraRig().Target(), camera.target), 1e-3f);
    }

    // Controls and what can be done with them now.
    bool Usable(std::string_view name) {
        const ui::Element* element = Ui().Find(name);
        return element && element->IsDisplayed() && element->IsEnabled() &&
               !element->HasClass(ViewerView::kDisabledClass);
    }
    // Clicks a control and lets its deferred steps run, fewer frames than Click so that the run stays short.
    void Press(std::string_view name) {
        ASSERT_TRUE(Ui().Click(name));
        Frames().RunFrames(12);
    }
    void CloseMessages() {
        const PopupDialog* message = Get<PopupService>().MessageDialog();
        if (message && message->IsShowing())
            Press("popup-close");
    }
    void WaitForViewer() {
        Frames().RunUntil([&] { return TopName() == "ViewerView" && View()->IsShowing() && !View()->IsBusy(); }, 120s);
        Frames().RunFor(1s);
    }
    // Where a person would click to pick the part: a point of it that shows, found on a grid across its box.
    std::optional<Vec2> VisiblePointOf(SceneObject& part) {
        const std::optional<Bounds> bounds = FramingService::RendererBounds(part);
        if (!bounds || !part.IsActiveInHierarchy())
            return std::nullopt;
        const Vec2 window(GetEngine().window.PixelSize());
        for (const float along : {0.0f, 0.25f, -0.25f, 0.4f, -0.4f})
            for (const float across : {0.0f, 0.2f, -0.2f}) {
                const Vec3 extents = bounds->Extents();
                const int longest = extents.x >= extents.y && extents.x >= extents.z ? 0
                                    : extents.y >= extents.z                         ? 1
                                                                                     : 2;
                Vec3 offset(across * extents.x, across * extents.y, across * extents.z);
                offset[longest] = along * 2 * extents[longest];
                const Vec2 at = WindowPointOf(bounds->Center() + offset);
                if (at.x <= 0 || at.y <= 0 || at.x >= window.x || at.y >= window.y || GetEngine().ui.ElementAt(at))
                    continue;
                const Ray ray = Get<Camera>().ScreenPointToRay({at.x, window.y - at.y});
                if (const std::optional<RayHit> hit = GetEngine().physics.Raycast(ray);
                    hit && &hit->collider->Owner() == &part)
                    return at;
            }
        return std::nullopt;
    }
    std::vector<std::pair<std::string, Vec2>> PartsInSight() {
        std::vector<std::pair<std::string, Vec2>> parts;
        for (const std::string& name : ShownParts())
            if (const std::optional<Vec2> at = VisiblePointOf(*Part(name)))
                parts.emplace_back(name, *at);
        return parts;
    }
    // The pins whose heads face the camera, unhidden by anything.
    std::vector<SceneObject*> PinsInSight() {
        std::vector<SceneObject*> pins;
        for (const Handle<SceneObject>& pin : dynamic_cast<PinManager&>(Get<IPinManager>()).Pins()) {
            if (!pin || !pin->IsActiveInHierarchy())
                continue;
            const Vec2 at = WindowPointOf(pin->TransformPoint({0, 0, pin_look::kDotDistance}));
            const Ray ray = Get<Camera>().ScreenPointToRay({at.x, GetEngine().window.PixelSize().y - at.y});
            const std::optional<RayHit> hit = GetEngine().physics.Raycast(ray);
            if (!GetEngine().ui.ElementAt(at) && hit && &hit->collider->Owner() == pin.Get())
                pins.push_back(pin.Get());
        }
        return pins;
    }
    std::vector<std::string> LayerRows() {
        std::vector<std::string> rows;
        if (ui::Element* panel = Ui().Find(ViewerView::kLayersPanelName))
            for (const ui::Element* element : panel->FindAll({.className = "layer-row"}))
                if (element->Name() != "layer-all" && element->IsDisplayed() && element->IsEnabled())
                    rows.push_back(element->Name());
        return rows;
    }

    bool Always() { return true; }
    bool HasSelection() { return !SelectedNames().empty(); }
    bool CanClickPart() { return !PartsInSight().empty(); }
    bool CanHide() { return Usable("tool-hide"); }
    bool CanIsolate() { return Usable("tool-isolate"); }
    bool CanUndo() { return Usable("tool-undo"); }
    bool CanReveal() { return View()->HasSheetContent() && Usable("sheet-related"); }
    bool CanTapPin() { return !PinsInSight().empty(); }
    bool CanTapEmpty() { return EmptySpot().has_value(); }

    void Orbit() {
        DragOnBody({static_cast<float>(random.Range(-200, 201)), static_cast<float>(random.Range(-80, 81))},
                   MouseButton::Left, 6);
    }
    void PanByDrag() {
        DragOnBody({static_cast<float>(random.Range(-100, 101)), static_cast<float>(random.Range(-100, 101))},
                   MouseButton::Right, 6);
    }
    void ZoomByWheel() { WheelOnBody(random.Range(0, 2) ? 1.0f : -1.0f); }
    void MoveByKeys() {
        static constexpr Key kKeys[] = {Key::Left, Key::Right, Key::Up, Key::Down, Key::A, Key::D, Key::W, Key::S};
        HoldKey(kKeys[random.Range(0, static_cast<int>(std::size(kKeys)))], Seconds(0.05 + 0.05 * random.Range(0, 4)));
    }
    void ClickPart() {
        const std::vector<std::pair<std::string, Vec2>> parts = PartsInSight();
        TapAt(parts[static_cast<std::size_t>(random.Range(0, static_cast<int>(parts.size())))].second);
    }
    void TapEmpty() { TapAt(*EmptySpot()); }
    void TapPin() {
        const std::vector<SceneObject*> pins = PinsInSight();
        SceneObject* pin = pins[static_cast<std::size_t>(random.Range(0, static_cast<int>(pins.size())))];
        TapAt(WindowPointOf(pin->TransformPoint({0, 0, pin_look::kDotDistance})));
    }
    void ToggleMultiSelect() { Press("tool-select"); }
    void ToggleTapToHide() { Press("tool-tap-hide"); }
    void Hide() { Press("tool-hide"); }
    void ToggleIsolate() { Press("tool-isolate"); }
    void ToggleColour() { Press("tool-colour"); }
    void Undo() { Press("tool-undo"); }
    void ResetView() { Press("tool-reset-view"); }
    void ToggleRelated() {
        Press("sheet-related");
        Frames().RunUntil([&] { return !View()->IsBusy(); });
    }
    // Isolating or x-raying is the user's choice in the settings.
    void SwitchDisplayMode() {
        const DisplayMode mode = Get<IUserSettings>().Values().displayMode;
        Get<IUserSettings>().Set(&UserSettingsData::displayMode,
                                 mode == DisplayMode::XRay ? DisplayMode::Isolate : DisplayMode::XRay);
    }
    void SwitchLayer() {
        Press("tool-layers");
        const std::vector<std::string> rows = LayerRows();
        if (!rows.empty()) {
            const bool all = random.Range(0, 6) == 0;
            Press(all ? std::string("layer-all")
                      : rows[static_cast<std::size_t>(random.Range(0, static_cast<int>(rows.size())))]);
            WaitForViewer();
        }
        if (View()->IsLayersPanelOpen())
            Press("tool-layers");
    }
    void Reload() {
        Press("tools-menu-button");
        Press("menu-reload");
        Frames().RunFor(0.5s);
        Press("reset-confirm-yes");
        WaitForViewer();
    }
    void FlyToAnotherModel() {
        Press("viewer-search");
        ASSERT_TRUE(Ui().Type(ViewerView::kSearchFieldName, random.Range(0, 2) ? "femur" : "radius"));
        Frames().RunFrames(12);
        const std::vector<ui::Element*> rows =
            Ui().Find(ViewerView::kSearchResultsName)->FindAll({.className = ViewerSearchPanel::kRowClass});
        ASSERT_FALSE(rows.empty());
        ASSERT_TRUE(Ui().Click(*rows.front()));
        WaitForViewer();
    }
    // Undo until there is nothing left to undo, then a tap on nothing lets the selection go.
    void UndoEverything() {
        for (int step = 0; step < 200 && Usable("tool-undo"); ++step)
            Undo();
        EXPECT_FALSE(Usable("tool-undo"));
        Press("tool-reset-view");
        Settle();
        TapEmptySpace();
    }
    // The arm again as the home screen opens it: the way there through the home screen's choices is long, and not
    // what this run is about.
    void BackToTheArm() {
        OpenViewer(kArmModel, "");
        WaitForViewer();
    }

    // A step drawn by weight among those possible now; loads only when allowed.
    const Step& Draw(std::span<const Step> table, bool loadsAllowed) {
        std::vector<const Step*> possible;
        int total = 0;
        for (const Step& step : table)
            if ((loadsAllowed || !step.loads) && (this->*step.possible)()) {
                possible.push_back(&step);
                total += step.weight;
            }
        int drawn = random.Range(0, total);
        for (const Step* step : possible)
            if ((drawn -= step->weight) < 0)
                return *step;
        return *possible.back();
    }
    void RunSteps(std::span<const Step> table, int count, bool loadsAllowed, std::vector<std::string>& done) {
        for (int index = 0; index < count && !HasFatalFailure(); ++index) {
            const Step& step = Draw(table, loadsAllowed);
            done.push_back(fmt::format("{} {}", done.size() + 1, step.name));
            SCOPED_TRACE(done.back());
            (this->*step.run)();
            CloseMessages();
        }
    }

    Random random;
};

// What a user does, and how often, by weight.
using R = ViewerSceneRandom;
constexpr R::Step kStepTable[] = {
    {"orbit", 6, &R::Always, &R::Orbit},
    {"pan", 3, &R::Always, &R::PanByDrag},
    {"zoom", 3, &R::Always, &R::ZoomByWheel},
    {"keys", 3, &R::Always, &R::MoveByKeys},
    {"click a part", 14, &R::CanClickPart, &R::ClickPart},
    {"tap empty space", 4, &R::CanTapEmpty, &R::TapEmpty},
    {"tap a pin", 20, &R::CanTapPin, &R::TapPin},
    {"multiple selection", 3, &R::Always, &R::ToggleMultiSelect},
    {"tap to hide", 5, &R::Always, &R::ToggleTapToHide},
    {"hide", 5, &R::CanHide, &R::Hide},
    {"isolate", 5, &R::CanIsolate, &R::ToggleIsolate},
    {"colour", 5, &R::Always, &R::ToggleColour},
    {"undo", 6, &R::CanUndo, &R::Undo},
    {"reset view", 2, &R::Always, &R::ResetView},
    {"related", 3, &R::CanReveal, &R::ToggleRelated},
    {"display mode", 1, &R::Always, &R::SwitchDisplayMode},
    {"layer", 2, &R::Always, &R::SwitchLayer, true},
    {"reload", 1, &R::Always, &R::Reload, true},
    {"search", 1, &R::Always, &R::FlyToAnotherModel, true},
};

TEST_F(ViewerSceneRandom, AfterALongRunOfWhatAUserDoesUndoAndTheReloadFindTheModelAsLoaded) {
    random.Seed(kSeed);
    SCOPED_TRACE(fmt::format("seed {}", kSeed));
    std::vector<std::string> done;
    const auto trail = [&] { return fmt::format("after the steps {}", text::Join(done, ", ")); };
    OpenViewer(kArmModel, "");
    Settle();
    const std::map<std::string, PartState> loaded = CaptureParts();
    const CameraState camera = CaptureCamera();
    ASSERT_THAT(loaded, SizeIs(Gt(3)));

    RunSteps(kStepTable, kSteps, true, done);
    if (Get<ICurrentModelKey>().Key() != kArmModel) {
        done.emplace_back("back to the arm");
        BackToTheArm();
    }
    ASSERT_FALSE(HasFatalFailure()) << trail();
    done.emplace_back("reload");
    Reload();
    Settle();
    ExpectParts(loaded, false);
    ExpectFramedAsAtTheStart(camera);
    ASSERT_FALSE(HasFailure()) << trail();

    // On the model just loaded, steps that load nothing, then every one of them undone.
    const std::map<std::string, PartState> reloaded = CaptureParts();
    RunSteps(kStepTable, kClosingSteps, false, done);
    done.emplace_back("undo everything");
    UndoEverything();
    ExpectParts(reloaded, true);
    ASSERT_FALSE(HasFailure()) << trail();

    done.emplace_back("reload");
    Reload();
    Settle();
    ExpectParts(loaded, false);
    ExpectFramedAsAtTheStart(camera);
    // The small test body lacks some layers that the variants of a region offer (the veins of the leg, the joints of
    // the arm): the program refuses to switch to those with an error and puts the row back. Nothing else may fail.
    EXPECT_THAT(Frames().errors, Each(HasSubstr("There is no content under")));
    if (HasFailure())
        ADD_FAILURE() << trail();
}

} // namespace
} // namespace soma
