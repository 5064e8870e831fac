#pragma once

#include "engine/engine.h"
#include "tests/support/folders.h"
#include "tests/support/frames.h"

namespace soma {

struct OffScreenEngine {
    TemporaryFolder folder;
    ManualClock clock;
    Engine engine{clock,
                  {.window = {.size = {400, 300}, .offScreen = true},
                   .data = {folder / "data"},
                   .contentFolder = folder / "content"}};
};

// A whole engine in a window of 400 by 300 pixels, with the clock driven by hand.
struct EngineFixture : testing::Test, OffScreenEngine, FrameDriver {
    EngineFixture() : FrameDriver(engine.loop, clock) {}

    PackageWriter writer{folder / "content"};
};

} // namespace soma
