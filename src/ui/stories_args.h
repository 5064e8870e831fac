// What the stories screen is opened with: the story to start at.
#pragma once

namespace soma {

class StoriesView;

struct StoriesArgs {
    // The place of a story among those the home screen's strip shows; never below 0. Beyond the last shows the last.
    int startIndex = 0;
};

} // namespace soma
