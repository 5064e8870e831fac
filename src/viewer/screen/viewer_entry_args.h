// What the viewer is opened with. The content-loading screen hands it on after a load; the viewer on its own opens it
// without the guide.
#pragma once

#include <string>

namespace soma {

class ViewerView;

struct ViewerEntryArgs {
    // No first-visit guide and no structure to show: the viewer's own start.
    bool skipGuide = false;
    // A structure to select and frame once the viewer shows; blank for none.
    std::string focusName;
};

} // namespace soma
