// The user interface at 1280 × 800: a screen of cards, a hover, a list of 150 rows of rich text and a scroll step.
#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_system.h"

#include <benchmark/benchmark.h>

namespace soma::ui {
namespace {

// The class names here are the ones Screen and FillList() put on their elements, so a renamed
// class must change in both places or its rule stops matching. A row's text takes the width that
// the fixed parts leave: of the list's 420 px, 32 go to the row's side padding and 12 to the gap,
// so .row-text and .row-meta share 376.
constexpr std::string_view kSheet = R"(
    Root { flex-direction: row; padding: 24px; gap: 24px; background-color: #ECF0F3; font-family: Inter;
           color: #1B1F24; font-size: 14px; }
    .grid { flex-grow: 1; flex-direction: row; flex-wrap: wrap; gap: 16px; align-content: flex-start; }
    .card { width: 180px; padding: 16px; gap: 8px; border-radius: 14px; background-color: #FFFFFF;
            box-shadow: 0 2px 8px rgba(16, 24, 40, 0.08); }
    .card-title { font-size: 16px; font-weight: 600; }
    .card-text { color: #5B6470; }
    Button { padding: 8px 14px; border-radius: 10px; background-color: #006BFF; color: #FFFFFF;
             font-weight: 600; align-self: flex-start; }
    Button:hover { background-color: #1A7BFF; }
    ScrollView { width: 420px; border-radius: 14px; background-color: #FFFFFF; }
    .row { flex-direction: row; padding: 10px 16px; gap: 12px; border-bottom: 1px solid #E4E8EC; }
    .row-text { flex: 1; }
    .row-meta { color: #5B6470; font-size: 12px; }
)";

class BenchWindow final : public WindowServices {
public:
    glm::ivec2 PixelSize() const override { return {1280, 800}; }
    // With a scale of 1, PointAt() and the wheel input can pass WorldBound() centres on as they
    // are. Another scale would need them multiplied by it first.
    float DisplayScale() const override { return 1; }
    void SetCursor(CursorShape) override {}
    std::string ClipboardText() const override { return {}; }
    void SetClipboardText(const std::string&) override {}
    void SetTextInputArea(std::optional<Rect>) override {}
};

struct Screen {
    Screen() {
        document.AddStyleSheet(StyleSheet::Parse(kSheet, "bench.css"));
        Element& grid = document.Root().Add<Element>();
        grid.AddClass("grid");
        for (int card = 0; card < 24; ++card) {
            Element& box = grid.Add<Element>();
            box.AddClass("card");
            box.Add<Label>(fmt::format("Structure {}", card)).AddClass("card-title");
            box.Add<Label>("A sentence about the structure, long enough to wrap onto a second line.")
                .AddClass("card-text");
            // The pointers stay usable for the life of the screen because FillList() clears only
            // the list, never the grid that holds these buttons.
            buttons.push_back(&box.Add<Button>("Show"));
        }
        list = &document.Root().Add<ScrollView>();
        FillList();
        // Runs one frame before a benchmark starts its loop, so that first styling and layout are
        // not timed and WorldBound() and the scroll range have values to read.
        Frame();
    }

    // With a new first row each time, the other texts are as before: the list of a screen shown again.
    void FillList(int first = 0) {
        // Without this the list would grow by 150 rows with each call, and later iterations would
        // measure a longer list.
        list->Clear();
        for (int row = first; row < first + 150; ++row) {
            Element& line = list->Add<Element>();
            line.AddClass("row");
            Label& text = line.Add<Label>(fmt::format(
                "<b>Arteria {}</b> supplies the <link=\"m{}\"><color=#006BFF>musculus</color></link> and <i>runs</i> "
                "beside the <u>nerve</u>",
                row, row));
            text.SetRichText(true);
            text.AddClass("row-text");
            // Gives "1 min" to "9 min" in turn: row 8 shows 9, row 9 shows 1 again. These texts
            // therefore repeat even when the row numbers are new.
            line.Add<Label>(fmt::format("{} min", row % 9 + 1)).AddClass("row-meta");
        }
    }

    // What a frame does for the interface: its UI phase, then the painting.
    OverlayFrame Frame() {
        // The clock moves only here, by one sixtieth of a second, so whatever depends on time
        // advances equally per frame however long the frame really took.
        clock.Advance(Seconds(1.0 / 60));
        ui.Update();
        return ui.Paint();
    }

    // Only hands over the move; its effect on the picture is collected by the next Frame().
    void PointAt(const Element& element) {
        ui.HandleInput(PointerInput{.kind = PointerInput::Kind::Move, .position = element.WorldBound().Center()});
    }

    // Members are built in this order, and the later ones take the earlier: loop needs clock, ui
    // needs loop, window and resources, and document comes from ui. Reordering them would use
    // objects before they are constructed.
    ManualClock clock;
    MainLoop loop{clock};
    BenchWindow window;
    Resources resources{{}};
    UiSystem ui{loop, window, resources};
    Document& document = ui.Create("bench");
    std::vector<Button*> buttons;
    ScrollView* list = nullptr;
};

void UiFullRepaint(benchmark::State& state) {
    Screen screen;
    for ([[maybe_unused]] const auto iteration : state) {
        // Needed in every iteration, or the frames would have nothing new to paint and the result
        // would approach that of UiIdleFrame.
        screen.ui.InvalidateAll();
        benchmark::DoNotOptimize(screen.Frame());
    }
}

void UiHoverChange(benchmark::State& state) {
    Screen screen;
    std::uint64_t pixels = 0;
    int turn = 0;
    for ([[maybe_unused]] const auto iteration : state) {
        // The index runs 0, 5, 0, 5, so each move leaves one button and enters another, and a
        // frame has two hover changes to show.
        screen.PointAt(*screen.buttons[static_cast<std::size_t>(turn++ % 2) * 5]);
        // The loop keeps the returned frame alive while it walks its areas. The width is widened
        // before the multiplication, so the area is computed in 64 bits.
        for (const PixelRect& area : screen.Frame().changed)
            pixels += static_cast<std::uint64_t>(area.width) * area.height;
    }
    // The sum is divided by the iterations: frames of 6000 and 4000 changed pixels report 5000.
    state.counters["pixels"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
}

void UiRebuild150RichRows(benchmark::State& state) {
    Screen screen;
    // Taken after the constructor has filled and laid out the list, so the counter leaves out that
    // first round.
    const std::uint64_t before = screen.ui.Statistics().textLayouts;
    for ([[maybe_unused]] const auto iteration : state) {
        screen.FillList();
        benchmark::DoNotOptimize(screen.Frame());
    }
    state.counters["layouts"] = benchmark::Counter(static_cast<double>(screen.ui.Statistics().textLayouts - before),
                                                   benchmark::Counter::kAvgIterations);
}

void UiScrollStep(benchmark::State& state) {
    Screen screen;
    float direction = 1;
    for ([[maybe_unused]] const auto iteration : state) {
        const Vec2 offset = screen.list->ScrollOffset();
        // Turns round when a full step down no longer fits or the top is reached, and otherwise
        // keeps its direction. With a step of 50 and a maximum of 1000, an offset of 960 turns
        // upwards; below 1 it turns down again. Without the turn, the list would stop at its end
        // and the frames would no longer scroll.
        if (offset.y + ScrollView::kWheelStep > screen.list->MaxScrollOffset().y || offset.y - 1 < 0)
            direction = offset.y < 1 ? 1 : -1;
        screen.ui.HandleInput(WheelInput{.position = screen.list->WorldBound().Center(), .notches = {0, -direction}});
        benchmark::DoNotOptimize(screen.Frame());
    }
}

void UiIdleFrame(benchmark::State& state) {
    Screen screen;
    for ([[maybe_unused]] const auto iteration : state)
        benchmark::DoNotOptimize(screen.Frame());
}

// Every text new: a list of texts never shown before, each shaped and laid out.
void UiBuild150NewRichRows(benchmark::State& state) {
    Screen screen;
    int first = 0;
    const std::uint64_t before = screen.ui.Statistics().textLayouts;
    for ([[maybe_unused]] const auto iteration : state) {
        // The sum is passed on, not the old value: the first iteration shows rows 150 to 299,
        // clear of the constructor's 0 to 149, and the next starts at 300.
        screen.FillList(first += 150);
        benchmark::DoNotOptimize(screen.Frame());
    }
    state.counters["layouts"] = benchmark::Counter(static_cast<double>(screen.ui.Statistics().textLayouts - before),
                                                   benchmark::Counter::kAvgIterations);
}

// What one row's text costs to shape and lay out, which bounds how many new texts a frame can show.
void UiShapeOneRichRow(benchmark::State& state) {
    ComputedStyle style;
    style.fontSize = 14;
    int row = 0;
    for ([[maybe_unused]] const auto iteration : state) {
        // The growing number makes each string differ from the last. The layout is built directly,
        // without a document, so styling and painting stay out of the time.
        const TextLayout layout(
            fmt::format("<b>Arteria {}</b> supplies the <link=\"m\"><color=#006BFF>musculus</color></link> and "
                        "<i>runs</i> beside the <u>nerve</u>",
                        row++),
            style, {.rich = true, .wrapWidth = 330.0f});
        benchmark::DoNotOptimize(layout.Size());
    }
}

// Wall time, not the main thread's CPU time, is reported and decides the number of iterations, so
// waiting for work on other threads would count too.
BENCHMARK(UiFullRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(UiHoverChange)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(UiRebuild150RichRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(UiBuild150NewRichRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(UiShapeOneRichRow)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(UiScrollStep)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(UiIdleFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
} // namespace soma::ui
