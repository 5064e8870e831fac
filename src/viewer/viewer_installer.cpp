/*
 * Registers the viewer's classes with the container and describes how its scene components are
 * made. Plain classes are mostly bound to the interfaces that others ask for, while added
 * components go through BindComponent, which fetches the ViewerObject first and adds the component
 * to its scene object. Each factory resolves its own dependencies from the same container, so
 * asking for one service pulls in what it needs. The components marked Eager have no interface
 * bound here and do not wait to be asked for.
 */
#include "viewer/viewer_installer.h"

#include "engine/core/container.h"
#include "engine/input/input.h"
#include "engine/io/resources.h"
#include "engine/ui/ui_system.h"
#include "model/layers/layer_registry.h"
#include "model/pins/pin_tooltip.h"
#include "viewer/camera/camera_rig.h"
#include "viewer/camera/pivot_sources.h"
#include "viewer/framing/double_tap_focus.h"
#include "viewer/hotspots/hotspot_spawner.h"
#include "viewer/selection/selection_controller.h"
#include "viewer/viewer_context.h"
#include "viewer/viewer_object.h"

namespace soma {
namespace {

// A detail model's hotspots come in one after another, over about a second and a half whatever their number.
constexpr Seconds kHotspotSpread{1.5};
constexpr Seconds kHotspotFade{0.35};

// The scene object owns its components; the container only refers to them.
template <class T>
std::shared_ptr<T> Referred(T& component) {
    // The aliasing constructor with an empty owner gives a pointer that is not null but counts and
    // deletes nothing. An ordinary shared_ptr would delete a component that its scene object still
    // owns. This one does not keep the component alive either, and a weak_ptr made from it is
    // expired at once.
    return std::shared_ptr<T>(std::shared_ptr<T>(), &component);
}

// Adds a component to the viewer's object when it is first asked for.
template <class T>
Container::Binding<T> BindComponent(Container& container, std::function<T&(Container&, SceneObject&)> add) {
    // Callers must name T, since it cannot be deduced from a lambda through std::function. The
    // viewer's object is resolved as an argument, so it exists before add runs.
    return container.BindFactory<T>([add = std::move(add)](Container& services) {
        return Referred(add(services, services.Get<ViewerObject>().Object()));
    });
}

} // namespace

void InstallViewer(Container& container) {
    // Default settings, which the input, the rig and the double-tap focus below look up.
    container.BindValue(CameraTuningSettings{});
    container.Bind<SelectionSet>().As<ISelectionSet, ISelectedParts>();

    container.Bind<SelectionPivot>().As<IPivotSource>();
    container.Bind<VisibleModelPivot>().As<IPivotSource>();
    container.Bind<LayerPivotSource>().As<IPivotSource>();
    container.Bind<PivotProvider>().As<IPivotProvider>();

    container.Bind<PickingSwitch>().As<IPickingSwitch>();
    container.Bind<SelectionController>().As<ISelectionController, IPartSelection>();
    container.BindFactory<HotspotTable>([](Container& services) {
        return std::make_shared<HotspotTable>(services.Get<ILogService>(), services.Get<Resources>());
    });
    container.BindFactory<HotspotSpawner>([](Container& services) {
        auto spawner = std::make_shared<HotspotSpawner>(services.Get<ILogService>(), services.Get<HotspotTable>(),
                                                        services.Get<IStructureCatalog>(), services.Get<Scene>());
        // Both times are set before the spawner is returned, so whoever resolves it finds them in
        // place.
        spawner->fadeSpread = kHotspotSpread;
        spawner->fadeDuration = kHotspotFade;
        return spawner;
    });
    container.Bind<HotspotPickHandler>().As<IPickHandler>();
    container.Bind<CategoryPickHandler>().As<IPickHandler>();
    container.Bind<PartInfoPickHandler>().As<IPickHandler>();
    container.Bind<PickDispatcher>().As<IPickReceiver>();

    container.Bind<FramingService>().As<IFramingService, IModelFraming>();
    container.Bind<RelatedPartsVisibility>().As<IRelatedPartsVisibility>();
    container.Bind<SceneResetter>().As<ISceneResetter>();
    container.Bind<ServiceBundle>().As<IViewerContext>();
    container.Bind<PackageDownloads>().As<IPackDownloads>();
    container.Bind<LayerContentLoader>().As<ILayerContentLoader>();

    container.Bind<ViewerObject>();
    // The constructor of ViewerObject has already added the camera, so this factory only refers to
    // it and adds nothing.
    container.BindFactory<Camera>(
        [](Container& services) { return Referred(services.Get<ViewerObject>().GetCamera()); });
    BindComponent<ViewerInput>(container, [](Container& services, SceneObject& object) -> ViewerInput& {
        return object.AddComponent<ViewerInput>(services.Get<Input>(), services.Find<CameraTuningSettings>(),
                                                services.Find<IPlatformProfile>());
    }).As<IViewerInputEvents>();
    // Not marked Eager: the rig is added once something asks for ICameraController, as the
    // constructor of ServiceBundle does.
    BindComponent<CameraRig>(container, [](Container& services, SceneObject& object) -> CameraRig& {
        const CameraRigParts parts{services.Get<IViewerInputEvents>(),
                                   services.Get<CameraTuningSettings>(),
                                   services.Get<IUserSettings>(),
                                   services.Get<ISelectionSet>(),
                                   services.Get<Physics>(),
                                   services.Find<IPivotProvider>(),
                                   services.Find<IPlatformProfile>()};
        return object.AddComponent<CameraRig>(parts, &services.Get<Camera>());
    }).As<ICameraController>();
    // Eager, as nothing in this function asks for a PartPicker. Building it also brings in
    // ViewerInput, which is not Eager itself, through IViewerInputEvents.
    BindComponent<PartPicker>(container, [](Container& services, SceneObject& object) -> PartPicker& {
        return object.AddComponent<PartPicker>(services.Get<IViewerInputEvents>(), services.Get<Physics>(),
                                               services.Get<IPickReceiver>(), services.Get<Camera>());
    }).Eager();
    BindComponent<PinTooltip>(container, [](Container& services, SceneObject& object) -> PinTooltip& {
        return object.AddComponent<PinTooltip>(services.Get<Input>(), services.Get<Physics>(), services.Get<Camera>(),
                                               services.Get<ui::UiSystem>(), services.Get<ILocalizationService>());
    }).Eager();
    // Takes ITapToHideMode, which is not bound in this function, so that binding must be in place
    // before this component is built.
    BindComponent<DoubleTapFocus>(container, [](Container& services, SceneObject& object) -> DoubleTapFocus& {
        return object.AddComponent<DoubleTapFocus>(services.Get<IViewerInputEvents>(), services.Get<IFramingService>(),
                                                   services.Get<ITapToHideMode>(), services.Get<IPickingSwitch>(),
                                                   services.Get<CameraTuningSettings>());
    }).Eager();
}

} // namespace soma
