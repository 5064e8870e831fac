// Keeps the highlight, the labels and the camera's pivot in step with the selection.
#pragma once

#include "content/labels/label_catalog.h"
#include "model/pins/annotation_state.h"
#include "model/selection_controller.h"
#include "model/tools/part_highlighter.h"
#include "services/settings/user_settings.h"
#include "viewer/camera/camera_controller.h"
#include "viewer/camera/pivot_provider.h"
#include "viewer/selection/selection_set.h"

namespace soma {

class SelectionController final : public ISelectionController {
public:
    SelectionController(ISelectionSet& set, ICameraController& camera, IPartHighlighter& highlighter,
                        IAnnotationState& labels, const ILabelCatalog& catalogue, const IUserSettings& settings,
                        IPivotProvider& pivots)
        : set(set),
          camera(camera),
          highlighter(highlighter),
          labels(labels),
          catalogue(catalogue),
          settings(settings),
          pivots(pivots) {}

    std::vector<SceneObject*> Selected() const override;
    void ClearSelection() override;
    void SelectAll(std::span<SceneObject* const> parts) override;
    void SelectPart(SceneObject* part) override;
    void SelectParts(std::span<SceneObject* const> parts, bool replace, bool focus) override;
    void SelectPartInGroup(SceneObject* part) override;

    // The nearest untagged ancestor of a tagged part that has a structure record; null for an untagged part.
    static SceneObject* FindGroupAncestor(const SceneObject* part);

private:
    void Reset();
    void LabelEverySelected();
    void ToggleInSelection(SceneObject& part);
    SceneObject* Representative() const;

    ISelectionSet& set;
    ICameraController& camera;
    IPartHighlighter& highlighter;
    IAnnotationState& labels;
    const ILabelCatalog& catalogue;
    const IUserSettings& settings;
    IPivotProvider& pivots;
};

} // namespace soma
