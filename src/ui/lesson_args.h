// What the narrated lesson screen is opened with. The reader's audio panel opens it on the item it shows; opened
// without an item, the screen goes back.
#pragma once

#include <string>

namespace soma {

class LessonPlayerView;

struct LessonArgs {
    // The content item's id, which the launch reopens the screen at.
    std::string key;
};

} // namespace soma
