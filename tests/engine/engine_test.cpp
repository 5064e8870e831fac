/*
 * Starts an engine twice over one data folder and ends each run by queueing a window close. A
 * bound object waits on a task throughout and writes each shutdown stage to a journal. The counter
 * raised as that task is abandoned must be found by the next run, so preferences have to stay
 * writable that late.
 */
#include "engine/engine.h"
#include "tests/support/folders.h"

#include <SDL.h>

namespace soma {
namespace {

// Uses the engine at every stage of the shutdown, and is still waiting when it comes.
struct Lingerer : Object, IDisposable {
    Lingerer(std::string* journal, MainLoop& loop, Preferences& preferences)
        : journal(*journal), preferences(preferences) {
        quitting = loop.quitting.Connect([this] { this->journal += "quit "; });
    }
    ~Lingerer() override { journal += "deleted"; }
    void Dispose() override { journal += "disposed "; }

    Task<> WaitForever() {
        const Connection cleanUp([this] {
            journal += "abandoned ";
            preferences.SetInt("runs", preferences.GetInt("runs") + 1);
        });
        co_await Delay(1h);
    }

    std::string& journal;
    Preferences& preferences;
    Connection quitting;
};

void SendWindowEvent(SDL_WindowEventID kind) {
    SDL_Event event{.window = {.type = SDL_WINDOWEVENT, .event = static_cast<Uint8>(kind)}};
    SDL_PushEvent(&event);
}

TEST(Engine, QuitsWhenItsWindowClosesAndStartsAgainInTheSameProcess) {
    const TemporaryFolder folder;
    for (int run = 0; run < 2; ++run) {
        std::string journal;
        {
            // The inner scope destroys the engine before the journal is read, and the journal
            // outlives it because the destructor still writes there.
            ManualClock clock;
            Engine engine(clock, {.data = {folder.Path()}});
            EXPECT_EQ(engine.preferences.GetInt("runs"), run);
            EXPECT_EQ(engine.window.PixelSize(), glm::ivec2(1280, 800));
            engine.services.Bind<Lingerer>(&journal);
            // The returned task is dropped, yet the coroutine stays suspended until after
            // "disposed".
            engine.services.Get<Lingerer>().WaitForever();

            // Queued before the loop runs, with the close last, so focus and pause have already
            // changed when Run returns.
            for (const auto kind : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_CLOSE})
                SendWindowEvent(kind);
            EXPECT_EQ(engine.loop.Run(), 0);
            EXPECT_FALSE(engine.loop.IsFocused());
            EXPECT_TRUE(engine.loop.IsPaused());
        }
        EXPECT_EQ(journal, "quit disposed abandoned deleted");
    }
}

} // namespace
} // namespace soma
