// Painting the user interface: the component gallery at 1280 × 800, repainted whole, for one button's hover, and for a
// switch of the theme.
#include "engine/core/main_loop.h"
#include "engine/ui/ui_system.h"

#include <benchmark/benchmark.h>

namespace soma::ui {
namespace {

const std::filesystem::path kCheckout = std::filesystem::path(__FILE__).parent_path().parent_path();

class FixedWindow final : public WindowServices {
public:
    explicit FixedWindow(float scale) : scale(scale) {}
    glm::ivec2 PixelSize() const override { return glm::ivec2(glm::vec2(1280, 800) * scale); }
    float DisplayScale() const override { return scale; }
    void SetCursor(CursorShape) override {}
    std::string ClipboardText() const override { return {}; }
    void SetClipboardText(const std::string&) override {}
    void SetTextInputArea(std::optional<Rect>) override {}

private:
    float scale;
};

struct GalleryStand {
    explicit GalleryStand(float scale) : window(scale) {
        ui.Open("ui/gallery.xml").Root().AddClass("theme-light");
        Frame();
    }

    OverlayFrame Frame() {
        clock.Advance(Seconds(1.0 / 60));
        ui.Update();
        return ui.Paint();
    }

    ManualClock clock;
    MainLoop loop{clock};
    FixedWindow window;
    Resources resources{{kCheckout / "tests/assets", kCheckout / "assets"}};
    UiSystem ui{loop, window, resources};
};

void GalleryFullRepaint(benchmark::State& state) {
    GalleryStand stand(static_cast<float>(state.range(0)));
    for ([[maybe_unused]] const auto iteration : state) {
        stand.ui.InvalidateAll();
        benchmark::DoNotOptimize(stand.Frame());
    }
    state.counters["elements"] =
        static_cast<double>(stand.ui.Statistics().paintedElements) / static_cast<double>(state.iterations());
}

// The pointer moves onto a button and off it again in turn; each frame restyles and repaints what its hover changed,
// and lets a transition that is still running take its step. With a second argument, only the painting is timed.
void GalleryHover(benchmark::State& state) {
    GalleryStand stand(static_cast<float>(state.range(0)));
    const bool paintOnly = state.range(1) != 0;
    Element& button = *stand.ui.Documents().front()->Root().Find("primary");
    const Vec2 on = button.WorldBound().Center() * stand.window.DisplayScale(), off{1, 1};
    bool over = false;
    std::uint64_t pixels = 0;
    for ([[maybe_unused]] const auto iteration : state) {
        if (paintOnly)
            state.PauseTiming();
        over = !over;
        stand.ui.HandleInput(
            PointerInput{.kind = PointerInput::Kind::Move, .position = over ? on : off, .time = stand.ui.Now()});
        stand.clock.Advance(Seconds(1.0 / 60));
        stand.ui.Update();
        if (paintOnly)
            state.ResumeTiming();
        const OverlayFrame frame = stand.ui.Paint();
        for (const PixelRect& area : frame.changed)
            pixels += static_cast<std::uint64_t>(area.width) * area.height;
    }
    state.counters["pixels"] = static_cast<double>(pixels) / static_cast<double>(state.iterations());
}

// The theme service's switch between light and dark: every element restyled, its var() resolved anew, and repainted.
void GalleryThemeSwitch(benchmark::State& state) {
    GalleryStand stand(1);
    Element& root = stand.ui.Documents().front()->Root();
    const std::uint64_t before = stand.ui.Statistics().restyled;
    bool dark = false;
    for ([[maybe_unused]] const auto iteration : state) {
        dark = !dark;
        root.SetClass("theme-dark", dark);
        root.SetClass("theme-light", !dark);
        benchmark::DoNotOptimize(stand.Frame());
    }
    state.counters["restyled"] =
        static_cast<double>(stand.ui.Statistics().restyled - before) / static_cast<double>(state.iterations());
}

BENCHMARK(GalleryFullRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(GalleryHover)->ArgsProduct({{1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(GalleryThemeSwitch)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace soma::ui
