/*
 * Links the selection controller to the part audio, the content loader and the screen. While
 * attached, a changed selection is passed on through partFound, and a selected part has its
 * content loaded. FocusPartByName works the other way, driving the controller from a name, and
 * needs no attachment.
 */
#include "viewer/screen/part_focus_helper.h"

#include "content/audio/layer_content_loader.h"
#include "content/audio/part_audio_player.h"
#include "engine/text/text.h"
#include "viewer/viewer_context.h"

namespace soma {

PartFocusHelper::PartFocusHelper(const IViewerContext& viewer, IPartAudioPlayer& partAudio,
                                 ILayerContentLoader& contentLoader)
    : viewer(viewer), partAudio(partAudio), contentLoader(contentLoader) {}

void PartFocusHelper::AttachSelectionEvents() {
    // Without this check a second call would connect the handlers twice, and each event would be
    // handled twice.
    if (!attached.IsEmpty())
        return;
    ISelectionController& controller = viewer.Selection().Controller();
    attached += controller.selectionChanged.Connect([this](SceneObject* part) { OnSelectionChanged(part); });
    attached += controller.partSelected.Connect([this](SceneObject* part) { OnPartSelected(part); });
}

void PartFocusHelper::DetachSelectionEvents() {
    attached.Clear();
}

void PartFocusHelper::OnSelectionChanged(SceneObject* part) {
    // A cleared selection stops the audio before the listeners of partFound hear of it.
    if (!part)
        partAudio.Stop();
    partFound.Raise(part);
}

void PartFocusHelper::OnPartSelected(SceneObject* part) {
    contentLoader.LoadForPart(part);
}

bool PartFocusHelper::FocusPartByName(std::string_view name, bool frameCamera) {
    if (name.empty())
        return false;
    const IPartRegistry& parts = viewer.Model().Scene().Parts();
    SceneObject* found = nullptr;
    for (const std::string& registered : parts.Names()) {
        SceneObject* part = parts.Find(registered);
        // Compares the object's own name, not the one it is registered under, and passes over
        // destroyed parts. The first match in registry order wins.
        if (part && !part->IsDestroyed() && text::EqualsIgnoreCase(part->Name(), name)) {
            found = part;
            break;
        }
    }
    if (!found)
        return false;
    viewer.Selection().Controller().SelectPart(found);
    // Framing takes a list of objects, so the single part goes in as an array of one.
    if (frameCamera) {
        SceneObject* const framed[] = {found};
        viewer.Focus().Framing().Frame(framed);
    }
    return true;
}

} // namespace soma
