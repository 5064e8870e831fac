// The one way by which screens, lessons, the reader and quizzes reach the 3D viewer: eight small groups of services.
#pragma once

#include "content/labels/label_catalog.h"
#include "content/model/model_loader.h"
#include "content/model/part_content_opener.h"
#include "model/layers/layer_registry.h"
#include "model/layers/layer_variants.h"
#include "model/pins/annotation_state.h"
#include "model/pins/pin_manager.h"
#include "model/tools/colour_tool.h"
#include "model/tools/display_mode_controller.h"
#include "model/tools/hide_tool.h"
#include "model/tools/multi_select_mode.h"
#include "model/tools/part_highlighter.h"
#include "viewer/camera/pivot_provider.h"
#include "viewer/framing/framing_service.h"
#include "viewer/scene_resetter.h"
#include "viewer/selection/picking.h"
#include "viewer/selection/related_parts_visibility.h"

namespace soma {

// Every getter hands out the same object for the life of the scene.
class IViewerLoadingServices {
public:
    // Virtual, so that deleting an implementation through this interface runs the derived
    // destructor; the other interfaces here do the same.
    virtual ~IViewerLoadingServices() = default;
    // The const covers the group and not the service: whoever holds a const group can still call
    // non-const methods on the loader it returns.
    virtual IModelLoader& Loader() const = 0;
    virtual ISceneResetter& SceneResetter() const = 0;
};

// The getters return references, so callers have no null to test for, and an implementation must
// have all four services at hand from the start.
class IViewerSelectionServices {
public:
    virtual ~IViewerSelectionServices() = default;
    virtual ISelectionController& Controller() const = 0;
    virtual ISelectionSet& Set() const = 0;
    virtual IPickingSwitch& PickingSwitch() const = 0;
    virtual IMultiSelectMode& MultiSelect() const = 0;
};

class IViewerFocusServices {
public:
    virtual ~IViewerFocusServices() = default;
    virtual IFramingService& Framing() const = 0;
    virtual IPartHighlighter& Highlighter() const = 0;
};

class IViewerLayerServices {
public:
    virtual ~IViewerLayerServices() = default;
    virtual ILayerVariantService& Variants() const = 0;
    virtual IRelatedPartsVisibility& RelatedParts() const = 0;
    virtual IPartContentOpener& LinkedModels() const = 0;
};

class IViewerToolServices {
public:
    virtual ~IViewerToolServices() = default;
    virtual IHideTool& Hiding() const = 0;
    virtual IDisplayModeController& DisplayModes() const = 0;
    virtual ITapToHideMode& TapToHide() const = 0;
    virtual IVisibilityUndo& HideUndo() const = 0;
    virtual IColourTool& Colouring() const = 0;
};

class IViewerAnnotationServices {
public:
    virtual ~IViewerAnnotationServices() = default;
    virtual IPinManager& Pins() const = 0;
    virtual IAnnotationState& LabelState() const = 0;
    // The one const service of this group: callers can read the catalogue through it but not
    // change it.
    virtual const ILabelCatalog& Labels() const = 0;
    virtual IPinSuppression& Suppression() const = 0;
};

class IViewerCameraServices {
public:
    virtual ~IViewerCameraServices() = default;
    virtual ICameraController& Controller() const = 0;
    virtual IPivotProvider& PivotProvider() const = 0;
    // Const, so code that needs to change the registry must get it by another route than the
    // viewer's context.
    virtual const ILayerRegistry& Registry() const = 0;
};

class IViewerModelServices {
public:
    virtual ~IViewerModelServices() = default;
    // Having this reference says nothing about whether a model is present, since the context
    // counts as ready before the first load.
    virtual ICurrentModelKey& ModelKey() const = 0;
    virtual IModelScene& Scene() const = 0;
};

// Immutable once made.
class IViewerContext {
public:
    virtual ~IViewerContext() = default;

    // True from the start, before any model has loaded.
    virtual bool IsReady() const = 0;
    // A caller that needs one area only can take that group's interface instead of the whole
    // context, and then depends on fewer services.
    virtual const IViewerLoadingServices& Loading() const = 0;
    virtual const IViewerSelectionServices& Selection() const = 0;
    virtual const IViewerFocusServices& Focus() const = 0;
    virtual const IViewerLayerServices& Layers() const = 0;
    virtual const IViewerToolServices& Tools() const = 0;
    virtual const IViewerAnnotationServices& Annotations() const = 0;
    virtual const IViewerCameraServices& Camera() const = 0;
    virtual const IViewerModelServices& Model() const = 0;
};

// Asking the container for it creates every member, the pin manager among them, which nothing else asks for.
class ServiceBundle final : public IViewerContext {
public:
    // Keeps the references it is given, so each service must live at least as long as the bundle.
    // A new service has to be added to its group's interface, to the class that implements it, to
    // this list and to the initialiser of the definition.
    ServiceBundle(IModelLoader& loader, ISceneResetter& sceneResetter, ISelectionController& selectionController,
                  ISelectionSet& selectionSet, IPickingSwitch& pickingSwitch, IMultiSelectMode& multiSelect,
                  IFramingService& framing, IPartHighlighter& highlighter, ILayerVariantService& variants,
                  IRelatedPartsVisibility& relatedParts, IPartContentOpener& linkedModels, IHideTool& hiding,
                  IDisplayModeController& displayModes, ITapToHideMode& tapToHide, IVisibilityUndo& hideUndo,
                  IColourTool& colouring, IPinManager& pins, IAnnotationState& labelState, const ILabelCatalog& labels,
                  IPinSuppression& suppression, ICameraController& camera, IPivotProvider& pivotProvider,
                  ICurrentModelKey& modelKey, IModelScene& scene, const ILayerRegistry& registry);
    // Defined in the source file, because destroying the unique_ptr below needs the complete
    // Groups, of which only the name is known here.
    ~ServiceBundle() override;

    // Can be a constant because every reference is bound by the time the constructor ends.
    bool IsReady() const override { return true; }
    const IViewerLoadingServices& Loading() const override;
    const IViewerSelectionServices& Selection() const override;
    const IViewerFocusServices& Focus() const override;
    const IViewerLayerServices& Layers() const override;
    const IViewerToolServices& Tools() const override;
    const IViewerAnnotationServices& Annotations() const override;
    const IViewerCameraServices& Camera() const override;
    const IViewerModelServices& Model() const override;

private:
    // Only named here, so the classes that implement the groups stay out of this header and can
    // change without touching the code that includes it.
    struct Groups;
    // Sole owner of the groups. The unique_ptr rules out copying the bundle and the declared
    // destructor leaves it without an implicit move, so references to the groups stay good until
    // the bundle is destroyed.
    std::unique_ptr<const Groups> groups;
};

} // namespace soma
