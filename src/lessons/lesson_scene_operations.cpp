// What cues do to the parts of the model: undo the previous cue, show only some parts, show the rest through, hide
// again what a transient cue brought out, and select hosts with their landmarks.
#include "content/model/part_info.h"
#include "lessons/lesson_scene_controller.h"
#include "services/vocabulary/content_keys.h"

namespace soma {

SceneObject* LessonSceneController::ModelRoot() const {
    return viewer.Model().Scene().Root();
}

// Call it while the lesson's item is still set, because DeactivateTracked spares the structures
// that item names.
void LessonSceneController::ResetScene() {
    viewer.Annotations().LabelState().ClearLabels();
    if (xrayTool)
        xrayTool->Revert();
    viewer.Selection().Controller().ClearSelection();
    DeactivateTracked();
}

void LessonSceneController::ResetCameraView() {
    viewer.Selection().Controller().ClearSelection();
    viewer.Camera().PivotProvider().ClearPivotOverride();
    viewer.Camera().Controller().ResetView();
}

// Resolves the patterns anew at each call and gives an empty set without a lesson, in which case
// nothing is spared from hiding.
OrderedSet<std::string, IgnoreCase> LessonSceneController::ContextNames() {
    OrderedSet<std::string, IgnoreCase> names;
    if (currentItem && !currentItem->partPatterns.empty())
        for (const std::string& name : ResolvePatterns(currentItem->partPatterns))
            if (!text::IsBlank(name))
                names.Add(std::string(text::Trim(name)));
    return names;
}

// Remembers the top-level part holding each object rather than the object itself, once per part,
// so that DeactivateTracked can later hide whole parts.
void LessonSceneController::TrackActivated(std::span<const Handle<SceneObject>> objects) {
    SceneObject* root = ModelRoot();
    if (!root)
        return;
    // The lesson's own scene stays when the next cue starts.
    const OrderedSet<std::string, IgnoreCase> context = ContextNames();
    for (const Handle<SceneObject>& object : objects) {
        SceneObject* top = TopLevelUnder(object.Get(), root);
        if (top && !context.Contains(top->Name()) &&
            std::ranges::find(trackedObjects, Handle<SceneObject>(top)) == trackedObjects.end())
            trackedObjects.emplace_back(top);
    }
}

void LessonSceneController::DeactivateTracked() {
    if (trackedObjects.empty())
        return;
    const OrderedSet<std::string, IgnoreCase> context = ContextNames();
    // The list is emptied before anything is hidden, so a second call finds nothing to do. The
    // context is checked again here because the item may differ from the one at tracking time, and
    // objects that are gone or already inactive are skipped.
    for (const Handle<SceneObject>& object : std::exchange(trackedObjects, {}))
        if (object && !context.Contains(object->Name()) && object->IsActiveSelf())
            object->SetActive(false);
}

void LessonSceneController::ShowOnlyParts(std::span<const Handle<SceneObject>> parts) {
    if (parts.empty() || !ModelRoot())
        return;
    const std::vector<SceneObject*> wanted = ResolveObjects(parts);
    // Without this return, handles that all lead to nothing would hide the whole model.
    if (wanted.empty())
        return;
    // Only the root's direct children are switched: with A, B and C under it and a landmark of B
    // wanted, A and C go off and B goes on. Parts already in the right state are not touched.
    for (SceneObject* part : viewer.Model().Scene().ChildObjects()) {
        const bool shown = std::ranges::find(wanted, part) != wanted.end();
        if (part && shown != part->IsActiveSelf())
            part->SetActive(shown);
    }
}

// Turns handles into distinct top-level parts in the order given, so two landmarks on one host
// yield that host once. Without a model root the objects are returned as they are, and handles to
// vanished objects are dropped.
std::vector<SceneObject*> LessonSceneController::ResolveObjects(std::span<const Handle<SceneObject>> parts) const {
    std::vector<SceneObject*> objects;
    const SceneObject* root = ModelRoot();
    for (const Handle<SceneObject>& part : parts) {
        SceneObject* object = part.Get();
        if (!object)
            continue;
        // A landmark stands for the part that holds it.
        if (root) {
            SceneObject* owner = GroupAncestor(object);
            object = TopLevelUnder(owner ? owner : object, root);
        }
        if (object && std::ranges::find(objects, object) == objects.end())
            objects.push_back(object);
    }
    return objects;
}

void LessonSceneController::SpotlightParts(std::span<const Handle<SceneObject>> parts) {
    const std::vector<SceneObject*> objects = ResolveObjects(parts);
    if (objects.empty())
        return;
    // Selection and highlight are cleared first so that neither stays on top of the spotlight.
    viewer.Selection().Set().Clear();
    viewer.Focus().Highlighter().ClearHighlight();
    SceneObject* root = ModelRoot();
    if (xrayTool && root) {
        // The previous x-ray is taken back before the new one, so that one spotlight does not
        // build on another.
        xrayTool->Revert();
        xrayTool->Apply(*root, objects);
    } else {
        viewer.Focus().Highlighter().DimAllExcept(objects);
    }
}

// Acts only when the targets include a landmark, recognised by the group tag. Hosts come from the
// shown objects: those without the tag if there are any, else all of them. With no host at all,
// selection and labels stay unchanged.
void LessonSceneController::SelectAndLabel(std::span<const Handle<SceneObject>> targets,
                                           std::span<const Handle<SceneObject>> shown) {
    const auto distinct = [](std::span<const Handle<SceneObject>> objects, auto keep) {
        std::vector<SceneObject*> found;
        for (const Handle<SceneObject>& object : objects)
            if (object && keep(*object) && std::ranges::find(found, object.Get()) == found.end())
                found.push_back(object.Get());
        return found;
    };
    const auto isLandmark = [](const SceneObject& object) { return object.Tag() == kGroupTag; };
    const std::vector<SceneObject*> landmarks = distinct(targets, isLandmark);
    if (landmarks.empty())
        return;
    std::vector<SceneObject*> hosts = distinct(shown, [&](const SceneObject& object) { return !isLandmark(object); });
    if (hosts.empty())
        hosts = distinct(shown, [](const SceneObject&) { return true; });
    if (hosts.empty())
        return;

    // The hosts are selected before a landmark is picked inside them; the order matters because
    // the landmark is chosen within a group.
    ISelectionController& selection = viewer.Selection().Controller();
    if (hosts.size() == 1)
        selection.SelectPart(hosts.front());
    else
        selection.SelectParts(hosts, true, false);
    IAnnotationState& labels = viewer.Annotations().LabelState();
    if (landmarks.size() == 1) {
        selection.SelectPartInGroup(landmarks.front());
        labels.ShowOnlyPin(landmarks.front()->Name());
        return;
    }
    std::vector<std::string> names;
    // Pins are shown by name, and two different landmark objects can share one, so names are made
    // distinct as well.
    for (const SceneObject* landmark : landmarks)
        if (std::ranges::find(names, landmark->Name()) == names.end())
            names.push_back(landmark->Name());
    labels.ShowOnlyPins(names);
}

// Gives the nearest ancestor that is untagged and has a record: from a landmark below another
// tagged object below a part with a record, it is that part. Ancestors without a record are passed
// over. An object without the tag gives null, which ResolveObjects reads as "use the object
// itself".
SceneObject* LessonSceneController::GroupAncestor(SceneObject* object) {
    if (!object || object->Tag() != kGroupTag)
        return nullptr;
    for (SceneObject* parent = object->Parent(); parent; parent = parent->Parent())
        if (parent->Tag() != kGroupTag)
            if (const PartInfo* info = parent->GetComponent<PartInfo>(); info && info->Record())
                return parent;
    return nullptr;
}

// Climbs until the parent is the root: in a chain of root, A, B and C, both C and A give A. An
// object outside the root, or the root itself, comes back unchanged, so callers cannot take the
// result for a child of the root.
SceneObject* LessonSceneController::TopLevelUnder(SceneObject* object, const SceneObject* root) {
    if (!object || !root)
        return nullptr;
    for (SceneObject* walk = object; walk; walk = walk->Parent())
        if (walk->Parent() == root)
            return walk;
    return object;
}

} // namespace soma
