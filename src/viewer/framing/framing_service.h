// Turns requests to show structures into moves of the orbit camera.
#pragma once

#include "content/model/model_loader.h"
#include "model/selection_controller.h"
#include "model/selection_set.h"
#include "viewer/camera/camera_controller.h"

namespace soma {

// Frames structures or the whole model by their renderers, flies to a structure's stored camera pose, and tells the
// camera which panels cover the view. Missing parts and models without renderers leave the camera alone. Main thread
// only; the camera's moves run on after the calls return.
class IFramingService : public IModelFraming {
public:
    // The group object, else the last selected part, else the whole model.
    void FocusSelection() override = 0;
    // To its stored pose, else a short flight in front of it.
    virtual void FocusGroupObject(SceneObject* part) = 0;
    // To its stored pose, else framed by its bounds; then selected unless it is what the selection stands for.
    virtual void Focus(SceneObject* part) = 0;
    virtual void Frame(std::span<SceneObject* const> parts) = 0;
    virtual void FrameAll() = 0;
    // Clears the left inset. In pixels; a negative or non-finite value counts as 0.
    virtual void SetBottomInset(float bottom) = 0;
    virtual void SetInsets(float left, float bottom) = 0;
    // The bar across the top, in pixels, passed on.
    virtual void SetTopInset(float /*top*/) {}
    // Passed on without being kept.
    virtual void SetViewportInsets(float left, float bottom) = 0;
    virtual void SetView(const ViewRequest& request) = 0;
};

class FramingService final : public IFramingService {
public:
    static constexpr float kStoredViewDurationFactor = 2;
    static constexpr float kGroupFlightDuration = 0.4f;
    // The box that stands for a structure without renderers.
    static constexpr float kBareSize = 0.01f;

    FramingService(ISelectionSet& set, ISelectionController& selection, ICameraController& camera, IModelScene& scene,
                   const IStructureCatalog& catalogue)
        : set(set), selection(selection), camera(camera), scene(scene), catalogue(catalogue) {}

    void FocusSelection() override;
    void FocusGroupObject(SceneObject* part) override;
    void Focus(SceneObject* part) override;
    void Frame(std::span<SceneObject* const> parts) override;
    void FrameAll() override;
    void SetBottomInset(float bottom) override;
    void SetInsets(float left, float bottom) override;
    void SetTopInset(float top) override { camera.SetTopInset(top); }
    void SetViewportInsets(float left, float bottom) override;
    void SetView(const ViewRequest& request) override { camera.SetView(request); }

    float LeftInset() const { return leftInset; }
    float BottomInset() const { return bottomInset; }

    // The box of the enabled renderers on active objects at and below the part, inactive ones searched too. Pins and
    // other geometry under group-tagged objects do not count, so a group object has only its place.
    static std::optional<Bounds> RendererBounds(SceneObject& part);
    // Whether a comma-separated entry of the list, trimmed, is the group category.
    static bool ListsGroupCategory(std::string_view categories);

private:
    enum class GroupHandling { Plain, Group };

    const StructureRecord* RecordOf(const SceneObject& part) const;
    bool IsCurrent(const SceneObject* part) const;
    bool TryStoredView(SceneObject& part, GroupHandling handling);
    std::optional<Vec3> FocusPointOf(SceneObject& part) const;
    void SelectForFocus(SceneObject& part, const StructureRecord* record);
    void FrameStep(std::span<SceneObject* const> parts);

    ISelectionSet& set;
    ISelectionController& selection;
    ICameraController& camera;
    IModelScene& scene;
    const IStructureCatalog& catalogue;
    float leftInset = 0;
    float bottomInset = 0;
};

} // namespace soma
