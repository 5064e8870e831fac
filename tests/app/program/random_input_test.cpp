// The whole program under random input: clicks, drags, wheel turns, keys, texts, pauses and changes of the window's
// shape, through the engine's input, across whatever screens they lead to. Each seed is a test of its own, which a
// failure names; SOMA_RANDOM_SEEDS=count runs that many from SOMA_RANDOM_FIRST_SEED (1 unless given), and
// SOMA_RANDOM_EVENTS sets the events of each.
#include "engine/io/file_chooser.h"
#include "engine/ui/document.h"
#include "services/url_opener.h"
#include "tests/support/program/whole_program.h"
#include "ui/navigation_service.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace soma {
namespace {

int FromEnvironment(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::max(1, std::atoi(value)) : fallback;
}

constexpr std::array<glm::ivec2, 7> kWindowSizes{{
    {1, 1},
    {360, 640},
    {400, 800},
    {800, 360},
    {1024, 1024},
    {1280, 800},
    {1920, 1080},
}};

constexpr std::array<Key, 18> kKeys{Key::Tab,  Key::Enter, Key::Escape, Key::Space, Key::Backspace, Key::Delete,
                                    Key::Left, Key::Right, Key::Up,     Key::Down,  Key::Home,      Key::End,
                                    Key::A,    Key::C,     Key::V,      Key::X,     Key::PageDown,  Key::F11};

constexpr std::array<std::string_view, 9> kTexts{
    "a", "Humerus", "плечевая кость", "1e10", "-2147483649", "<b>[x](y)</b>", "{0}{}%s", "\xF0\x9F\xA6\xB4", " "};

// Pages and the file chooser would open on the desktop; here they go nowhere.
class NoBrowser final : public IUrlOpener {
public:
    void OpenUrl(const std::string&) override {}
};

void KeepToTheWindow(Container& container) {
    container.Bind<NoBrowser>().As<IUrlOpener>();
    container.BindValue(FileChooserProgram{.command = {"false"}});
}

// Makes up what a restless person does, from a seed.
class RandomUser {
public:
    RandomUser(WholeProgram& program, unsigned seed) : program(program), random(seed) {}

    void Act() {
        Engine& engine = program.GetEngine();
        const int choice = Pick(100);
        if (choice < 30)
            Click(ElementPoint(), Pick(8) == 0 ? MouseButton::Right : MouseButton::Left);
        else if (choice < 38)
            Click(AnyPoint(), MouseButton::Left);
        else if (choice < 48)
            Drag(ElementPoint());
        else if (choice < 56)
            engine.input.Queue(WheelInput{.position = ElementPoint(), .notches = {0, Real(-3, 3)}});
        else if (choice < 72)
            PressKey();
        else if (choice < 80)
            engine.input.Queue(TextInput{.text = Long(kTexts[Pick(kTexts.size())])});
        else if (choice < 88)
            // Long enough for hints, tooltips and scheduled steps to come due.
            program.Frames().RunFor(Seconds(Pick(8) == 0 ? Real(0.5, 2) : Real(0.05, 0.3)));
        else
            engine.window.Resize(Pick(3) == 0 ? glm::ivec2(Pick(2000) + 1, Pick(1400) + 1)
                                              : kWindowSizes[Pick(kWindowSizes.size())]);
        program.Frames().RunFrames(1);
    }

private:
    std::size_t Pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); }
    float Real(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); }

    std::string Long(std::string_view text) {
        std::string typed(text);
        for (int more = Pick(10) == 0 ? 60 : 0; more > 0; --more)
            typed.append(text);
        return typed;
    }

    Vec2 WindowSize() { return Vec2(program.GetEngine().ui.Window().PixelSize()); }

    Vec2 AnyPoint() {
        const Vec2 size = WindowSize();
        return {Real(-4, size.x + 4), Real(-4, size.y + 4)};
    }

    // The middle of something shown, in physical pixels, mostly in the topmost documents.
    Vec2 ElementPoint() {
        ui::UiSystem& ui = program.GetEngine().ui;
        std::vector<ui::Element*> shown;
        const auto documents = ui.Documents();
        for (ui::Document* document : documents | std::views::reverse) {
            if (!document->IsVisible())
                continue;
            for (ui::Element* element : document->Root().FindAll({}))
                if (const Rect bound = element->WorldBound();
                    element->IsDisplayed() && bound.width >= 1 && bound.height >= 1)
                    shown.push_back(element);
            if (!shown.empty() && Pick(3) != 0)
                break;
        }
        if (shown.empty())
            return AnyPoint();
        const Rect bound = shown[Pick(shown.size())]->WorldBound();
        return Vec2(bound.x + Real(0.2f, 0.8f) * bound.width, bound.y + Real(0.2f, 0.8f) * bound.height) * ui.Scale();
    }

    Seconds Now() {
        time = std::max(time + Seconds(0.001), program.GetEngine().ui.Now());
        return time;
    }

    void Pointer(PointerInput::Kind kind, Vec2 position, MouseButton button = MouseButton::Left) {
        program.GetEngine().input.Queue(
            PointerInput{.kind = kind, .position = position, .button = button, .time = Now()});
    }

    void Click(Vec2 at, MouseButton button) {
        Pointer(PointerInput::Kind::Move, at);
        Pointer(PointerInput::Kind::Down, at, button);
        program.Frames().RunFrames(1);
        Pointer(PointerInput::Kind::Up, at, button);
    }

    void Drag(Vec2 from) {
        const Vec2 by{Real(-400, 400), Real(-400, 400)};
        const int steps = 2 + static_cast<int>(Pick(10));
        Pointer(PointerInput::Kind::Move, from);
        Pointer(PointerInput::Kind::Down, from);
        for (int step = 1; step <= steps; ++step) {
            program.Frames().RunFrames(1);
            Pointer(PointerInput::Kind::Move, from + by * (static_cast<float>(step) / steps));
        }
        Pointer(Pick(6) == 0 ? PointerInput::Kind::Cancel : PointerInput::Kind::Up, from + by);
    }

    void PressKey() {
        const Key key = kKeys[Pick(kKeys.size())];
        const Modifiers modifiers{.shift = Pick(4) == 0, .control = Pick(4) == 0};
        Engine& engine = program.GetEngine();
        engine.input.Queue(KeyInput{.key = key, .down = true, .modifiers = modifiers});
        engine.input.Queue(KeyInput{.key = key, .down = false, .modifiers = modifiers});
    }

    WholeProgram& program;
    std::mt19937 random;
    Seconds time{};
};

struct RandomInput : testing::TestWithParam<int> {};

TEST_P(RandomInput, TheProgramOutlastsThousandsOfEvents) {
    const int seed = GetParam();
    const int events = FromEnvironment("SOMA_RANDOM_EVENTS", 1000);
    // Printed before the run too, since a sanitizer ends the process without the test's own report.
    std::fprintf(stderr, "Random input: seed %d, %d events (SOMA_RANDOM_FIRST_SEED=%d SOMA_RANDOM_SEEDS=1)\n", seed,
                 events, seed);
    WholeProgram program({.testBody = true, .install = KeepToTheWindow});
    program.Frames().RunUntil([&] { return program.Launch().IsDone(); }, 120s);
    ASSERT_TRUE(program.Launch().Succeeded());

    RandomUser user(program, static_cast<unsigned>(seed));
    for (int event = 0; event < events; ++event) {
        user.Act();
        // A click may have quit the program, as its window's button does; a person starts it again.
        if (program.GetEngine().loop.IsQuitRequested()) {
            program.Restart();
            program.Frames().RunUntil([&] { return program.Launch().IsDone(); }, 120s);
        }
    }

    // Whatever happened, it still answers and shows a screen at its usual size.
    program.GetEngine().window.Resize({1280, 800});
    program.Frames().RunFor(1s);
    EXPECT_GT(program.Get<NavigationService>().Depth(), 0U) << "seed " << seed;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomInput,
                         testing::Range(FromEnvironment("SOMA_RANDOM_FIRST_SEED", 1),
                                        FromEnvironment("SOMA_RANDOM_FIRST_SEED", 1) +
                                            FromEnvironment("SOMA_RANDOM_SEEDS", 2)),
                         [](const testing::TestParamInfo<int>& info) { return fmt::format("seed{}", info.param); });

} // namespace
} // namespace soma
