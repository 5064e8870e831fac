// Finds the structure a lesson's cue names in the model, or loads it, and makes it visible; for a landmark, selects
// its host and brings out the landmark's pin.
#pragma once

#include "content/library/part_cue.h"
#include "content/model/model_assembly.h"
#include "services/log/log_service.h"
#include "viewer/viewer_context.h"

namespace soma {

struct PartFocusResult {
    // The part, or for a landmark its pin; null when nothing was found. Good until the end of the frame.
    SceneObject* part = nullptr;
    // The part, or a landmark's host, was brought into the model by this request.
    bool loaded = false;
};

// Main thread only; keeps no state between requests, and never hides anything.
class IStructureFocusService {
public:
    virtual ~IStructureFocusService() = default;

    // The target, else the name, is what is looked for; a landmark's label is its label name, else the name. Fails
    // only by cancellation or a failed load.
    virtual Task<PartFocusResult> ShowPartAsync(std::string name, PartCue::Kind kind, std::optional<std::string> target,
                                                std::optional<std::string> label, bool focusCamera,
                                                CancellationToken token) = 0;
};

class StructureFocusService final : public Object, public IStructureFocusService {
public:
    StructureFocusService(ILogService& log, IViewerContext& viewer, IPartItemLoader& items, IModelAssembler& assembler);

    Task<PartFocusResult> ShowPartAsync(std::string name, PartCue::Kind kind, std::optional<std::string> target,
                                        std::optional<std::string> label, bool focusCamera,
                                        CancellationToken token) override;

    Task<PartFocusResult> FindOrLoadPartAsync(std::string name, CancellationToken token);
    Task<PartFocusResult> ShowLandmarkAsync(std::string name, std::optional<std::string> host,
                                            std::optional<std::string> label, bool focusCamera,
                                            CancellationToken token);

    // The landmark's pin below the host, by the label's short name (after its host's name) or the whole label.
    static SceneObject* FindLandmarkObject(SceneObject* host, std::string_view label);

private:
    SceneObject* FindPartInModel(std::string_view name) const;
    Task<PartFocusResult> FindInRegistryOrLoadAsync(std::string name, CancellationToken token);
    void ShowLandmarkLabel(SceneObject& host, std::string_view label);
    void ShowAllLabelsOf(SceneObject& host);

    ILogService& log;
    IViewerContext& viewer;
    IPartItemLoader& items;
    IModelAssembler& assembler;
};

} // namespace soma
