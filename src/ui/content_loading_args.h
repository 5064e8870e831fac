// What the content-loading screen is opened with: a content item to load and read, or else the model to load, what
// follows the load, and how.
#pragma once

#include "ui/screen_args.h"

namespace soma {

class ContentLoadingView;

struct ContentLoadingArgs {
    // A content item's id: its structures load, and then the reader opens on it, with a record that holds the id here
    // alone. When it is set, the members below are not read.
    std::string item;
    // The model key; a blank key loads nothing.
    std::string key;
    // The record of the screen after the load: the quiz's resume record opens the quiz, anything else the viewer,
    // with this record.
    ScreenArgs next;
    // The two options of the load: frame the model, and start its undo history afresh.
    bool focusAfterLoad = true;
    bool resetHistory = true;
    // Go back to the screen before instead of opening the next one.
    bool returnAfterLoad = false;
    // Put the camera and its pivot back to their start once the model is there.
    bool resetViewAfterLoad = false;
};

} // namespace soma
