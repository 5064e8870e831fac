/*
 * Fills the container with the classes for the model's layers, tools and pins, and does nothing
 * else. Most are bound under an interface, so a class that takes the interface in its constructor
 * does not depend on which implementation it gets. IPartSetTool, IChainStopPolicy,
 * IRelatedStructureRule and IDisplayKeepRule have several bindings each; there a new line adds an
 * implementation beside the others.
 */
#include "model/model_installer.h"

#include "engine/core/container.h"
#include "model/layers/layer_registry.h"
#include "model/layers/layer_variants.h"
#include "model/pins/pin_manager.h"
#include "model/tools/colour_tool.h"
#include "model/tools/display_mode_controller.h"
#include "model/tools/hide_tool.h"
#include "model/tools/material_highlighter.h"
#include "model/tools/multi_select_mode.h"
#include "model/tools/part_set_tool.h"
#include "model/tools/related_structures.h"
#include "model/tools/root_groups.h"

namespace soma {

// The order of the bindings of one interface is the order in which their rules are asked. The layer pivot source is the
// viewer's to bind, after its own pivot sources.
void InstallModelTools(Container& container) {
    container.Bind<LayerKeys>().As<ILayerKeys>();
    container.Bind<LayerRegistry>().As<ILayerRegistry>();
    // The constructor of VariantMatcher takes five references, and only ILayerKeys is bound in
    // this function. The current model key, the loader, the key expander and the asset loader have
    // to be bound by other code.
    container.Bind<VariantMatcher>().As<ILayerVariantService>();
    // This class and ToolMaterials have no interface here and are bound under their own types.
    container.Bind<MaterialLayers>();
    container.Bind<ToolMaterials>();
    container.Bind<MaterialRegistry>().As<IMaterialRegistry>();
    container.Bind<MaterialHighlighter>().As<IPartHighlighter>();
    container.Bind<HideTool>().As<IHideTool>();
    container.Bind<TapToHideMode>().As<ITapToHideMode>();
    container.Bind<VisibilityUndo>().As<IVisibilityUndo>();
    container.Bind<IsolateTool>().As<IPartSetTool>();
    container.Bind<XRayTool>().As<IPartSetTool>();
    container.Bind<VesselStopPolicy>().As<IChainStopPolicy>();
    container.Bind<NerveStopPolicy>().As<IChainStopPolicy>();
    container.Bind<StructureHierarchy>().As<IStructureHierarchy>();
    // MuscleSupplyRule is asked before AnyMuscleSupplyRule, so a new rule takes its rank from the
    // line it is put on.
    container.Bind<MusclesOfBoneRule>().As<IRelatedStructureRule>();
    container.Bind<ArteryReachRule>().As<IRelatedStructureRule>();
    container.Bind<MuscleSupplyRule>().As<IRelatedStructureRule>();
    container.Bind<VeinReachRule>().As<IRelatedStructureRule>();
    container.Bind<NerveReachRule>().As<IRelatedStructureRule>();
    container.Bind<AnyMuscleSupplyRule>().As<IRelatedStructureRule>();
    container.Bind<LandmarkHostsRule>().As<IRelatedStructureRule>();
    container.Bind<RelatedStructureRuleSelector>().As<IRelatedStructureRuleSelector>();
    container.Bind<BoneKeepRule>().As<IDisplayKeepRule>();
    container.Bind<MuscleKeepRule>().As<IDisplayKeepRule>();
    container.Bind<JointKeepRule>().As<IDisplayKeepRule>();
    container.Bind<VesselKeepRule>().As<IDisplayKeepRule>();
    container.Bind<NerveKeepRule>().As<IDisplayKeepRule>();
    container.Bind<BrainKeepRule>().As<IDisplayKeepRule>();
    container.Bind<OrganKeepRule>().As<IDisplayKeepRule>();
    container.Bind<DisplayModeController>().As<IDisplayModeController>();
    container.Bind<MultiSelectMode>().As<IMultiSelectMode>();
    container.Bind<NamedRootLookup>().As<INamedRootLookup>();
    container.Bind<ColourTool>().As<IColourTool>();
    container.Bind<AnnotationState>().As<IAnnotationState>();
    // PinManager takes this as a pointer and reads null as not suppressed.
    container.Bind<PinSuppression>().As<IPinSuppression>();
    container.Bind<PinInstantiator>().As<IPinInstantiator>();
    container.Bind<PinAppearAnimator>().As<IPinAppearAnimator>();
    // Subscribes to the annotation state in its constructor, so labels shown before an instance
    // exists get no pins.
    container.Bind<PinManager>().As<IPinManager>();
}

} // namespace soma
