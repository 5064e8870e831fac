/*
 * Gathers references to the viewer's services into eight small groups and hands each group out
 * through its interface. The constructor of ServiceBundle sorts its flat list of services into one
 * heap-allocated Groups value, and the bundle's getters return references into that value. A
 * caller goes from bundle to group to service, with no lookup or creation on the way. Nothing here
 * owns a service: the groups hold plain references, so the services must outlive the bundle.
 */
#include "viewer/viewer_context.h"

namespace soma {
namespace {

// Holds references and forwards them, as the other group classes below do. The getters are const
// yet can return non-const references, because the constness of an object does not reach through
// its reference members. In the constructor's initialiser list the name in brackets is the
// parameter, which hides the member of the same name.
class LoadingServices final : public IViewerLoadingServices {
public:
    LoadingServices(IModelLoader& loader, ISceneResetter& resetter) : loader(loader), resetter(resetter) {}
    IModelLoader& Loader() const override { return loader; }
    ISceneResetter& SceneResetter() const override { return resetter; }

private:
    IModelLoader& loader;
    ISceneResetter& resetter;
};

class SelectionServices final : public IViewerSelectionServices {
public:
    // Members are initialised in the order of their declaration, not of this list, so keep the two
    // alike when adding a service.
    SelectionServices(ISelectionController& controller, ISelectionSet& set, IPickingSwitch& picking,
                      IMultiSelectMode& multiSelect)
        : controller(controller), set(set), picking(picking), multiSelect(multiSelect) {}
    ISelectionController& Controller() const override { return controller; }
    ISelectionSet& Set() const override { return set; }
    IPickingSwitch& PickingSwitch() const override { return picking; }
    IMultiSelectMode& MultiSelect() const override { return multiSelect; }

private:
    ISelectionController& controller;
    ISelectionSet& set;
    IPickingSwitch& picking;
    IMultiSelectMode& multiSelect;
};

class FocusServices final : public IViewerFocusServices {
public:
    FocusServices(IFramingService& framing, IPartHighlighter& highlighter)
        : framing(framing), highlighter(highlighter) {}
    IFramingService& Framing() const override { return framing; }
    IPartHighlighter& Highlighter() const override { return highlighter; }

private:
    IFramingService& framing;
    IPartHighlighter& highlighter;
};

class LayerServices final : public IViewerLayerServices {
public:
    LayerServices(ILayerVariantService& variants, IRelatedPartsVisibility& related, IPartContentOpener& linked)
        : variants(variants), related(related), linked(linked) {}
    ILayerVariantService& Variants() const override { return variants; }
    IRelatedPartsVisibility& RelatedParts() const override { return related; }
    IPartContentOpener& LinkedModels() const override { return linked; }

private:
    ILayerVariantService& variants;
    IRelatedPartsVisibility& related;
    IPartContentOpener& linked;
};

class ToolServices final : public IViewerToolServices {
public:
    ToolServices(IHideTool& hiding, IDisplayModeController& displayModes, ITapToHideMode& tapToHide,
                 IVisibilityUndo& undo, IColourTool& colouring)
        : hiding(hiding), displayModes(displayModes), tapToHide(tapToHide), undo(undo), colouring(colouring) {}
    IHideTool& Hiding() const override { return hiding; }
    IDisplayModeController& DisplayModes() const override { return displayModes; }
    ITapToHideMode& TapToHide() const override { return tapToHide; }
    IVisibilityUndo& HideUndo() const override { return undo; }
    IColourTool& Colouring() const override { return colouring; }

private:
    IHideTool& hiding;
    IDisplayModeController& displayModes;
    ITapToHideMode& tapToHide;
    IVisibilityUndo& undo;
    IColourTool& colouring;
};

class AnnotationServices final : public IViewerAnnotationServices {
public:
    AnnotationServices(IPinManager& pins, IAnnotationState& state, const ILabelCatalog& labels,
                       IPinSuppression& suppression)
        : pins(pins), state(state), labels(labels), suppression(suppression) {}
    IPinManager& Pins() const override { return pins; }
    IAnnotationState& LabelState() const override { return state; }
    // Held and returned as const, so the catalogue cannot be changed through this group.
    const ILabelCatalog& Labels() const override { return labels; }
    IPinSuppression& Suppression() const override { return suppression; }

private:
    IPinManager& pins;
    IAnnotationState& state;
    const ILabelCatalog& labels;
    IPinSuppression& suppression;
};

class CameraServices final : public IViewerCameraServices {
public:
    CameraServices(ICameraController& camera, IPivotProvider& pivots, const ILayerRegistry& registry)
        : camera(camera), pivots(pivots), registry(registry) {}
    ICameraController& Controller() const override { return camera; }
    IPivotProvider& PivotProvider() const override { return pivots; }
    // Const like the label catalogue. The bundle's constructor takes the registry last, after the
    // model's services, but it belongs to this group.
    const ILayerRegistry& Registry() const override { return registry; }

private:
    ICameraController& camera;
    IPivotProvider& pivots;
    const ILayerRegistry& registry;
};

class ModelServices final : public IViewerModelServices {
public:
    ModelServices(ICurrentModelKey& key, IModelScene& scene) : key(key), scene(scene) {}
    ICurrentModelKey& ModelKey() const override { return key; }
    IModelScene& Scene() const override { return scene; }

private:
    ICurrentModelKey& key;
    IModelScene& scene;
};

} // namespace

// Holds the groups by value, so one allocation carries all eight and their addresses stay fixed
// while the bundle lives. The order of the fields matters: the designated initialisers in the
// constructor must follow it.
struct ServiceBundle::Groups {
    LoadingServices loading;
    SelectionServices selection;
    FocusServices focus;
    LayerServices layers;
    ToolServices tools;
    AnnotationServices annotations;
    CameraServices camera;
    ModelServices model;
};

// The 25 references are split 2, 4, 2, 3, 5, 4, 3 and 2 among the groups. The temporary Groups is
// then copied into the heap object, which copies the references and leaves the services themselves
// alone.
ServiceBundle::ServiceBundle(IModelLoader& loader, ISceneResetter& sceneResetter,
                             ISelectionController& selectionController, ISelectionSet& selectionSet,
                             IPickingSwitch& pickingSwitch, IMultiSelectMode& multiSelect, IFramingService& framing,
                             IPartHighlighter& highlighter, ILayerVariantService& variants,
                             IRelatedPartsVisibility& relatedParts, IPartContentOpener& linkedModels, IHideTool& hiding,
                             IDisplayModeController& displayModes, ITapToHideMode& tapToHide, IVisibilityUndo& hideUndo,
                             IColourTool& colouring, IPinManager& pins, IAnnotationState& labelState,
                             const ILabelCatalog& labels, IPinSuppression& suppression, ICameraController& camera,
                             IPivotProvider& pivotProvider, ICurrentModelKey& modelKey, IModelScene& scene,
                             const ILayerRegistry& registry)
    : groups(std::make_unique<const Groups>(Groups{
          .loading{loader, sceneResetter},
          .selection{selectionController, selectionSet, pickingSwitch, multiSelect},
          .focus{framing, highlighter},
          .layers{variants, relatedParts, linkedModels},
          .tools{hiding, displayModes, tapToHide, hideUndo, colouring},
          .annotations{pins, labelState, labels, suppression},
          .camera{camera, pivotProvider, registry},
          .model{modelKey, scene},
      })) {}

// Defaulted here, where Groups is complete, since the unique_ptr must see the whole type to delete
// it. This frees the groups but not the services they refer to.
ServiceBundle::~ServiceBundle() = default;

// Dereferences groups without a test, as the getters below do: the constructor fills it and
// nothing resets it. A caller gets the same address on every call and must not keep it beyond the
// life of the bundle.
const IViewerLoadingServices& ServiceBundle::Loading() const {
    return groups->loading;
}
const IViewerSelectionServices& ServiceBundle::Selection() const {
    return groups->selection;
}
const IViewerFocusServices& ServiceBundle::Focus() const {
    return groups->focus;
}
const IViewerLayerServices& ServiceBundle::Layers() const {
    return groups->layers;
}
const IViewerToolServices& ServiceBundle::Tools() const {
    return groups->tools;
}
const IViewerAnnotationServices& ServiceBundle::Annotations() const {
    return groups->annotations;
}
const IViewerCameraServices& ServiceBundle::Camera() const {
    return groups->camera;
}
const IViewerModelServices& ServiceBundle::Model() const {
    return groups->model;
}

} // namespace soma
