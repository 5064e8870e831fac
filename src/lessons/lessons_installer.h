#pragma once

namespace soma {

class Container;

// Binds the lesson controller and what it stands on, and the narration player.
void InstallLessons(Container& container);

} // namespace soma
