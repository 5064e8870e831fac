// Binds the viewer: its selection, picking, camera, framing and facade, and the components on its scene object.
#pragma once

namespace soma {

class Container;

// The model and its tools are bound by others; the layers' pivot source is bound here, after the selection's and the
// view's, since the provider asks them in the order of binding. The pick handlers go with the group rule first. The
// viewer's scene object, with the camera at the start pose, its input, rig, picker and double-tap focus, is made when
// the container starts.
void InstallViewer(Container& container);

} // namespace soma
