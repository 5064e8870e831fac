// The viewer screen's two needs around the selection: one event for every change of it while the screen is active,
// and selecting a structure by its name.
#pragma once

#include "engine/core/signal.h"

#include <string_view>

namespace soma {

class IPartAudioPlayer;
class ILayerContentLoader;
class IViewerContext;
class SceneObject;

// Main thread only.
class IPartFocusHelper {
public:
    virtual ~IPartFocusHelper() = default;

    // Listens to the selection controller; a second call changes nothing.
    virtual void AttachSelectionEvents() = 0;
    virtual void DetachSelectionEvents() = 0;
    // The first structure of the model whose name equals the name, ignoring case, is selected and, if asked, framed.
    // False, touching nothing, for an empty name or one that no structure has.
    virtual bool FocusPartByName(std::string_view name, bool frameCamera) = 0;

    // With the part that stands for the selection, or null once it is cleared. Only while attached.
    Signal<SceneObject*> partFound;
};

class PartFocusHelper final : public IPartFocusHelper {
public:
    PartFocusHelper(const IViewerContext& viewer, IPartAudioPlayer& partAudio, ILayerContentLoader& contentLoader);

    void AttachSelectionEvents() override;
    void DetachSelectionEvents() override;
    bool FocusPartByName(std::string_view name, bool frameCamera) override;

private:
    void OnSelectionChanged(SceneObject* part);
    void OnPartSelected(SceneObject* part);

    const IViewerContext& viewer;
    IPartAudioPlayer& partAudio;
    ILayerContentLoader& contentLoader;
    Connections attached;
};

} // namespace soma
