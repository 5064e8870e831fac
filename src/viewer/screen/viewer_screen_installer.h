// Binds the services of the viewer screen: the guided-mode flag, the tool modes, the focus helper, the store of hidden
// structures and the search.
#pragma once

namespace soma {

class Container;

// Needs the viewer, the model and the screen framework bound before it.
void InstallViewerScreenServices(Container& container);

} // namespace soma
