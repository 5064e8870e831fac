// The viewer screen in the whole program over the small test body: opened as the loading screen opens it, worked by
// clicks on its controls and by pointer gestures on the body, and read back from the scene and the screen.
#pragma once

#include "content/model/model_loader.h"
#include "engine/render/camera.h"
#include "engine/ui/label.h"
#include "model/selection_set.h"
#include "tests/support/program/whole_program.h"
#include "tests/support/screens/screen_stack.h"
#include "ui/content_loading_args.h"
#include "ui/navigation_service.h"
#include "viewer/framing/framing_service.h"
#include "viewer/screen/viewer_presenter.h"
#include "viewer/screen/viewer_view.h"

#include <gtest/gtest.h>

namespace soma {

class ContentLoadingView;

// The arm of the test body with its bones, cartilage and muscles.
inline constexpr std::string_view kArmModel = "bone_cartilage_muscle1_muscle2_muscle3_arm(r)";
inline constexpr std::string_view kBiceps = "Musculus biceps brachii (r)";
inline constexpr std::string_view kHumerus = "Humerus (r)";

struct ViewerProgram : testing::Test, WholeProgram {
    explicit ViewerProgram(bool guideSeen = true, bool speech = false)
        : WholeProgram({.testBody = true, .speech = speech}) {
        Frames().RunUntil([&] { return Launch().IsDone(); }, 120s);
        Frames().RunUntil([&] { return TopName() == "HomeView"; });
        if (guideSeen)
            Get<IUserSettings>().Set(&UserSettingsData::viewerHintShown, true);
    }

    std::string TopName() { return TopScreenName(Get<NavigationService>()); }
    ViewerView* View() {
        auto& navigation = Get<NavigationService>();
        for (std::size_t index = navigation.Depth(); index-- > 0;)
            if (auto* view = dynamic_cast<ViewerView*>(&navigation.At(index).View()))
                return view;
        return nullptr;
    }
    ViewerPresenter* Presenter() {
        auto& navigation = Get<NavigationService>();
        for (std::size_t index = navigation.Depth(); index-- > 0;)
            if (auto* presenter = dynamic_cast<ViewerPresenter*>(&navigation.At(index).Presenter()))
                return presenter;
        return nullptr;
    }

    // Loads the model through the loading screen, which opens the viewer with the structure.
    void OpenViewer(std::string_view key, std::string_view structure) {
        Get<INavigationService>().Open<ContentLoadingView>(
            ContentLoadingArgs{.key = std::string(key), .next = ViewerEntryArgs{.focusName = std::string(structure)}});
        Frames().RunUntil([&] { return TopName() == "ViewerView" && View() && View()->IsShowing(); });
        Frames().RunFor(1s);
    }

    SceneObject* Part(std::string_view name) {
        for (SceneObject* part : Get<IModelScene>().ChildObjects())
            if (part->Name() == name)
                return part;
        return nullptr;
    }
    std::vector<std::string> SelectedNames() {
        std::vector<std::string> names;
        for (const Handle<SceneObject>& part : Get<ISelectionSet>().Selected())
            if (part)
                names.push_back(part->Name());
        return names;
    }
    // The parts of the model that are shown, by name.
    std::vector<std::string> ShownParts() {
        std::vector<std::string> names;
        for (const SceneObject* part : Get<IModelScene>().ChildObjects())
            if (part->IsActiveSelf())
                names.push_back(part->Name());
        std::ranges::sort(names);
        return names;
    }
    std::string LabelText(std::string_view name) {
        auto* label = dynamic_cast<ui::Label*>(Ui().Find(name));
        return label ? label->Text() : std::string();
    }
    bool HasClass(std::string_view name, std::string_view className) {
        const ui::Element* element = Ui().Find(name);
        return element && element->HasClass(className);
    }
    // The row of the layers panel with that label is on.
    bool RowOn(std::string_view label) {
        ui::Element* row = Ui().FindByText(label);
        const ui::Element* indicator = row ? row->FindFirst({.className = "layer-indicator"}) : nullptr;
        return indicator && indicator->HasClass(ViewerView::kOnClass);
    }
    bool Click(std::string_view name) {
        const bool clicked = Ui().Click(name);
        Frames().RunFor(0.5s);
        return clicked;
    }
    // Clicks the layers panel's row of that label and waits until any model it asks for is in place.
    void ClickLayer(std::string_view label) {
        ASSERT_TRUE(Ui().ClickText(label)) << label;
        Frames().RunFor(0.5s);
        Frames().RunUntil([&] { return !View()->IsBusy(); });
        Frames().RunFor(1s);
    }
    // Presses and releases the mouse on the structure where it shows on screen, as a person picks it.
    void ClickOnBody(std::string_view name) {
        SceneObject* part = Part(name);
        ASSERT_NE(part, nullptr) << name;
        const std::optional<Bounds> bounds = FramingService::RendererBounds(*part);
        ASSERT_TRUE(bounds);
        TapAt(WindowPointOf(bounds->Center()));
    }
    // Where the world point shows, in window pixels from the top left, as pointer events give positions.
    Vec2 WindowPointOf(Vec3 point) {
        const Vec3 screen = Get<Camera>().WorldToScreenPoint(point);
        return {screen.x, static_cast<float>(GetEngine().window.PixelSize().y) - screen.y};
    }
    // A short press and release of the left button, as a click on the body is.
    void TapAt(Vec2 at) {
        using Kind = PointerInput::Kind;
        GetEngine().input.Queue(PointerInput{.kind = Kind::Move, .position = at, .time = clock.Now()});
        GetEngine().input.Queue(PointerInput{.kind = Kind::Down, .position = at, .time = clock.Now()});
        Frames().RunFrames(2);
        GetEngine().input.Queue(PointerInput{.kind = Kind::Up, .position = at, .time = clock.Now()});
        Frames().RunFor(0.5s);
    }
    // Drags on the middle of the window with a mouse button, in steps, as a person turns or moves the body.
    void DragOnBody(Vec2 by, MouseButton button, int steps = 12) {
        const Vec2 from = Vec2(GetEngine().window.PixelSize()) * Vec2(0.55f, 0.45f);
        const ui::Element* over = GetEngine().ui.ElementAt(from);
        std::string chain;
        for (const ui::Element* each = over; each; each = each->Parent())
            chain += fmt::format("{}/", each->Name());
        EXPECT_EQ(over, nullptr) << "the body is free to be turned there, not under " << chain;
        using Kind = PointerInput::Kind;
        GetEngine().input.Queue(
            PointerInput{.kind = Kind::Down, .position = from, .button = button, .time = clock.Now()});
        Frames().RunFrames(1);
        for (int step = 1; step <= steps; ++step) {
            GetEngine().input.Queue(PointerInput{.kind = Kind::Move,
                                                 .position = from + by * (static_cast<float>(step) / steps),
                                                 .button = button,
                                                 .time = clock.Now()});
            Frames().RunFrames(1);
        }
        GetEngine().input.Queue(
            PointerInput{.kind = Kind::Up, .position = from + by, .button = button, .time = clock.Now()});
        Frames().RunFrames(2);
    }
    void WheelOnBody(float notches) {
        const Vec2 at = Vec2(GetEngine().window.PixelSize()) * Vec2(0.55f, 0.45f);
        GetEngine().input.Queue(PointerInput{.kind = PointerInput::Kind::Move, .position = at, .time = clock.Now()});
        GetEngine().input.Queue(WheelInput{.position = at, .notches = {0, notches}});
        Frames().RunFrames(2);
    }
};

} // namespace soma
