/*
 * Registers what the viewer screen resolves at run time: six services of its own, bound directly,
 * and three factories that gather services into one struct per concern, for the model, the
 * controls and the shell. The factories also draw on services that nothing here binds, such as the
 * catalogue, the pop-ups and the main loop, so those have to be in the container before a group is
 * resolved.
 */
#include "viewer/screen/viewer_screen_installer.h"

#include "content/audio/layer_content_loader.h"
#include "engine/core/container.h"
#include "engine/core/main_loop.h"
#include "services/analytics/event_reporter.h"
#include "services/localization/localization_service.h"
#include "services/settings/prefs_flags.h"
#include "services/settings/user_settings.h"
#include "services/vocabulary/structure_record.h"
#include "ui/popups.h"
#include "ui/window_controls.h"
#include "viewer/hotspots/hotspot_spawner.h"
#include "viewer/input/viewer_input.h"
#include "viewer/platform_profile.h"
#include "viewer/screen/guided_mode_flag.h"
#include "viewer/screen/layer_visibility_store.h"
#include "viewer/screen/part_focus_helper.h"
#include "viewer/screen/structure_search.h"
#include "viewer/screen/viewer_mode_service.h"
#include "viewer/screen/viewer_presenter_services.h"
#include "viewer/screen/viewer_visit_memory.h"
#include "viewer/viewer_context.h"

namespace soma {

void InstallViewerScreenServices(Container& container) {
    container.Bind<GuidedModeFlag>();
    container.Bind<ViewerModeService>().As<IViewerModeService>();
    container.Bind<PartFocusHelper>().As<IPartFocusHelper>();
    container.Bind<LayerVisibilityStore>().As<ILayerVisibilityStore>();
    container.Bind<StructureSearch>();
    container.Bind<ViewerVisitMemory>();

    // The groups are made when the viewer screen is first built, from whatever is bound by then.
    container.BindFactory<ViewerModelServices>([](Container& services) {
        // Designated initializers must follow the order in which the struct declares its members,
        // and a braced list is evaluated from left to right, so this is also the order in which
        // the services are resolved.
        return std::make_shared<ViewerModelServices>(ViewerModelServices{
            .viewer = services.Get<IViewerContext>(),
            .catalogue = services.Get<IStructureCatalog>(),
            .visibilityStore = services.Get<ILayerVisibilityStore>(),
            .partFocus = services.Get<IPartFocusHelper>(),
            .search = services.Get<StructureSearch>(),
            .contentLoader = services.Get<ILayerContentLoader>(),
            .hotspots = services.Get<HotspotSpawner>(),
        });
    });
    container.BindFactory<ViewerControlServices>([](Container& services) {
        // The window controls and the platform profile are looked up with Find, the other three
        // with Get. Keep that difference when a member is added.
        return std::make_shared<ViewerControlServices>(ViewerControlServices{
            .inputEvents = services.Get<IViewerInputEvents>(),
            .modes = services.Get<IViewerModeService>(),
            .guidedMode = services.Get<GuidedModeFlag>(),
            .windowControls = services.Find<WindowControls>(),
            .platformProfile = services.Find<IPlatformProfile>(),
        });
    });
    container.BindFactory<ViewerShellServices>([](Container& services) {
        // The clock is taken from the main loop at the moment the factory runs, so the MainLoop
        // has to be resolvable then, not when this installer is called.
        return std::make_shared<ViewerShellServices>(ViewerShellServices{
            .settings = services.Get<IUserSettings>(),
            .localization = services.Get<ILocalizationService>(),
            .popups = services.Get<IPopupService>(),
            .reporter = services.Get<IEventReporter>(),
            .clock = services.Get<MainLoop>().GetClock(),
            .visits = services.Get<ViewerVisitMemory>(),
            .oneShot = services.Find<OneShotFlag>(),
        });
    });
}

} // namespace soma
