// The first two sources of the orbit pivot: the selected structure, then what the camera sees of a whole-body model.
#pragma once

#include "engine/render/camera.h"
#include "model/pivot_source.h"
#include "model/selection_set.h"
#include "services/records/current_model_key.h"

namespace soma {

// Each source keeps at most one pivot object of its own at the top of the scene, and destroys it before computing the
// next. Main thread only.
class SelectionPivot final : public IPivotSource {
public:
    static constexpr std::string_view kPivotName = "Selection pivot";

    SelectionPivot(ISelectionSet& selection, Scene& scene) : selection(selection), scene(scene) {}

    // Something is in the selected list; a group object alone does not count.
    bool IsAvailable() const override { return !selection.Selected().empty(); }
    // The centre of the last selected part's shown geometry, leaving out what lies under group-tagged objects; the part
    // itself when nothing is left.
    SceneObject* GetPivot() override;

private:
    ISelectionSet& selection;
    Scene& scene;
    Handle<SceneObject> pivot;
};

class VisibleModelPivot final : public IPivotSource {
public:
    static constexpr std::string_view kPivotName = "Visible model pivot";
    // Models of the whole body, which no single structure stands for.
    static constexpr std::string_view kModelMarker = "body";
    static constexpr std::array<std::string_view, 2> kModelKeys = {"bone", "organ"};

    VisibleModelPivot(Camera& camera, const ICurrentModelKey& modelKey, ISelectionSet& selection)
        : camera(camera), modelKey(modelKey), selection(selection) {}

    // Nothing selected, a whole-body model, and some of it in view.
    bool IsAvailable() const override;
    // The centre of everything the camera sees.
    SceneObject* GetPivot() override;

    static bool Qualifies(std::string_view key);

private:
    std::optional<Bounds> VisibleBounds() const;

    Handle<Camera> camera;
    const ICurrentModelKey& modelKey;
    ISelectionSet& selection;
    Handle<SceneObject> pivot;
};

} // namespace soma
