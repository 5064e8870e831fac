// The viewer's view over the user interface alone: the real documents and style sheets, the texts of every language,
// a theme service, and an input that the window's events pass through, as in the program, so that a tap outside a
// pop-up is seen as it is there. Each signal of the view is counted.
#pragma once

#include "engine/input/input.h"
#include "engine/io/preferences.h"
#include "engine/scene/scene.h"
#include "engine/ui/label.h"
#include "services/analytics/silent_event_reporter.h"
#include "tests/support/services/memory_settings.h"
#include "tests/support/services/table_texts.h"
#include "tests/support/ui/ui_harness.h"
#include "ui/screen_router.h"
#include "ui/theme_service.h"
#include "viewer/platform_profile.h"
#include "viewer/screen/viewer_view.h"
#include "viewer/viewer_object.h"

#include <gtest/gtest.h>

namespace soma {

class ClickLog final : public SilentEventReporter {
public:
    void ReportClick(std::string_view element) override { clicks.emplace_back(element); }
    void SetTimer(UsageTimer timer, bool on) override {
        if (timer == UsageTimer::Viewer)
            viewerTimer = on;
    }

    std::vector<std::string> clicks;
    bool viewerTimer = false;
};

class TouchProfile final : public IPlatformProfile {
public:
    bool UseTouchTuning() const override { return true; }
    bool AllowFieldOfViewFit() const override { return false; }
};

struct ViewerViewFixture : testing::Test, ui::UiHarness {
    ViewerViewFixture() {
        input.SetUi(&ui);
        themes.Start();
    }
    ~ViewerViewFixture() override {
        if (view)
            view->Destroy();
        view.reset();
        loop.AbandonWork();
    }

    // Opens the view on its document for a window of this size: the wide one in landscape, as the router does.
    ViewerView& Open(glm::ivec2 size = {1280, 800}, std::string_view language = "en", Theme theme = Theme::Light,
                     const IPlatformProfile* profile = nullptr) {
        window.size = size;
        texts.language = language;
        themes.SetTheme(theme);
        // The document that the screen framework opens for this shape and device.
        const ScreenAssetProvider documents{resources, log, profile};
        const std::optional<std::string> path = documents.DocumentPath(
            ScreenRegistry::DescribeOverlay<ViewerView>("viewer/viewer", true), layout_rules::LayoutOf(size));
        return Make(ui.Open(path.value()), profile);
    }

    ViewerView& Make(ui::Document& document, const IPlatformProfile* profile = nullptr) {
        view = std::make_shared<ViewerView>(ViewContext{document, "ViewerView", &texts, &reporter, &localizer}, guided,
                                            &themes, &input, profile, &viewer, &log);
        view->Show();
        Settle();
        return *view;
    }

    // Every frame passes the queued events through the input first, as the window does.
    void Step(int frames = 1) {
        for (int frame = 0; frame < frames; ++frame) {
            input.BeginFrame(window.size.y);
            Frame();
        }
    }
    void Settle(int frames = 30) { Step(frames); }

    ui::Element* Find(std::string_view name) { return view->FindElement(name); }
    bool Has(std::string_view name, std::string_view className) {
        const ui::Element* element = Find(name);
        return element && element->HasClass(className);
    }
    bool Displayed(std::string_view name) {
        const ui::Element* element = Find(name);
        return element && element->IsDisplayed();
    }
    // A press and release at a window point in style pixels, through the input.
    void Tap(Vec2 point) {
        const Vec2 pixel = point * window.scale;
        input.Queue(PointerInput{.kind = PointerInput::Kind::Down, .position = pixel, .button = MouseButton::Left});
        input.Queue(PointerInput{.kind = PointerInput::Kind::Up, .position = pixel, .button = MouseButton::Left});
    }
    // The shown labels whose text is cut short, or that still show a key.
    std::vector<std::string> FaultyLabels() {
        std::vector<std::string> faulty;
        for (ui::Label* label : view->Root().FindAll<ui::Label>())
            if (label->IsDisplayed() &&
                (label->IsEllipsized() || label->Text().starts_with("#") || label->Text().starts_with("viewer.")))
                faulty.push_back(fmt::format("{} \"{}\" {}x{}", label->Name(), label->Text(), label->LayoutRect().width,
                                             label->LayoutRect().height));
        return faulty;
    }

    ui::UiDriver viaInput{ui,
                          {.send = [this](InputEvent event) { input.Queue(std::move(event)); },
                           .frame = [this] { Step(); },
                           .picture = [this] { return Picture(ThemeService::BackgroundFor(*themes.Current())); }}};
    Input input;
    Scene scene{loop};
    Preferences preferences{folder / "preferences.json"};
    MemorySettings settings;
    ConsoleLogger log;
    ThemeService themes{settings, ui, scene, preferences, log, nullptr};
    TableTexts texts;
    ClickLog reporter;
    UiTextLocalizer localizer;
    GuidedModeFlag guided;
    ViewerObject viewer{scene};
    std::shared_ptr<ViewerView> view;
};

} // namespace soma
