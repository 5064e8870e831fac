// What the reader is opened with: the content item to show, which the launch reopens it at, and whether the model of
// the screen before it stays.
#pragma once

#include <string>

namespace soma {

class ReaderView;

struct ReaderArgs {
    // The content item's id; blank opens the first item of the catalogue.
    std::string key;
    // The content-loading screen has just loaded the item's model: keep it rather than load it again.
    bool keepModel = false;
};

} // namespace soma
