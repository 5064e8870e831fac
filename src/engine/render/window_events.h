#pragma once

#include "engine/input/input_event.h"

#include <SDL.h>

namespace soma {

// Our form of an SDL event that happened at that time; nothing for one that is not input.
std::optional<InputEvent> TranslateEvent(const SDL_Event& event, Seconds time, Vec2 pixelSize, float pixelsPerPoint);

} // namespace soma
