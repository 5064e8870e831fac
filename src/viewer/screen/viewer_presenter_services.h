// What the viewer presenter asks of the program, in three groups by purpose. The viewer screen's installer binds them;
// each holds references to services of the same container, which outlive it.
#pragma once

namespace soma {

class Clock;
class GuidedModeFlag;
class HotspotSpawner;
class IEventReporter;
class ILayerContentLoader;
class ILayerVisibilityStore;
class ILocalizationService;
class IPartFocusHelper;
class IPlatformProfile;
class IPopupService;
class IStructureCatalog;
class IUserSettings;
class IViewerContext;
class IViewerInputEvents;
class IViewerModeService;
class OneShotFlag;
class StructureSearch;
struct ViewerVisitMemory;
class WindowControls;

// The model on screen, what is known of its structures, and its spoken names.
struct ViewerModelServices {
    IViewerContext& viewer;
    const IStructureCatalog& catalogue;
    ILayerVisibilityStore& visibilityStore;
    IPartFocusHelper& partFocus;
    StructureSearch& search;
    ILayerContentLoader& contentLoader;
    HotspotSpawner& hotspots;
};

// The user's hands on the model: the input, the tool modes, the guided mode and the window's own buttons.
struct ViewerControlServices {
    IViewerInputEvents& inputEvents;
    IViewerModeService& modes;
    GuidedModeFlag& guidedMode;
    // Only where there is a window with buttons of its own.
    WindowControls* windowControls = nullptr;
    // Only where the viewer runs alone.
    const IPlatformProfile* platformProfile = nullptr;
};

// The program around the screen: settings, texts, pop-ups, reports, the clock and what outlives a visit.
struct ViewerShellServices {
    IUserSettings& settings;
    ILocalizationService& localization;
    IPopupService& popups;
    IEventReporter& reporter;
    const Clock& clock;
    ViewerVisitMemory& visits;
    // Only where the loading screen is: the mark of a load that reset the camera.
    OneShotFlag* oneShot = nullptr;
};

} // namespace soma
