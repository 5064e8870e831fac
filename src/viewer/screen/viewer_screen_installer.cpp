#include "viewer/screen/viewer_screen_installer.h"

#include "engine/core/container.h"
#include "viewer/screen/guided_mode_flag.h"
#include "viewer/screen/layer_visibility_store.h"
#include "viewer/screen/part_focus_helper.h"
#include "viewer/screen/structure_search.h"
#include "viewer/screen/viewer_mode_service.h"

namespace soma {

void InstallViewerScreenServices(Container& container) {
    container.Bind<GuidedModeFlag>();
    container.Bind<ViewerModeService>().As<IViewerModeService>();
    container.Bind<PartFocusHelper>().As<IPartFocusHelper>();
    container.Bind<LayerVisibilityStore>().As<ILayerVisibilityStore>();
    container.Bind<StructureSearch>();
}

} // namespace soma
