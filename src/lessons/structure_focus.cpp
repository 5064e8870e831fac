/*
 * Brings the structure or landmark named by a lesson cue into view, loading it when the model does
 * not hold it. A structure is looked for under the model's root, then in the part registry, and
 * last loaded, placed and registered. A landmark first gets its host structure by that same path,
 * then has the host selected, its labels shown where needed and its own pin singled out. The
 * result carries the object found, if any, and whether this request had to load something.
 */
#include "lessons/structure_focus.h"

#include "content/library/lesson_markup.h"
#include "services/vocabulary/content_keys.h"

namespace soma {
namespace {

// The text before the first separator, when one stands after the first character.
std::optional<std::string_view> FirstToken(std::string_view name) {
    const std::size_t at = name.find(markup::kTokenSeparator);
    // A separator at the very start would give an empty host name, so it counts as no host at all.
    if (at == std::string_view::npos || at == 0)
        return std::nullopt;
    return name.substr(0, at);
}

// "Humerus (r)_Caput humeri" is known by its pin as "Caput humeri".
std::string_view ShortLabel(std::string_view label) {
    const std::size_t at = label.find(markup::kTokenSeparator);
    // A label that ends in its first separator stays whole, as cutting it would leave an empty
    // name to match against.
    if (at == std::string_view::npos || at + 1 == label.size())
        return label;
    return label.substr(at + 1);
}

// Inactive objects are searched too, so a hidden part is found and can be switched on instead of
// being loaded a second time. The match is exact, and the first one wins.
SceneObject* FindInHierarchy(SceneObject& root, std::string_view name) {
    for (SceneObject* object : root.Subtree(Inactive::Include))
        if (object->Name() == name)
            return object;
    return nullptr;
}

std::string OrBlank(const std::optional<std::string>& text) {
    return text.value_or("");
}

} // namespace

StructureFocusService::StructureFocusService(ILogService& log, IViewerContext& viewer, IPartItemLoader& items,
                                             IModelAssembler& assembler)
    : log(log), viewer(viewer), items(items), assembler(assembler) {}

// The target means different things by kind: for a landmark it is the host's key, for anything
// else it replaces the name. Label and focusCamera have an effect only for landmarks.
Task<PartFocusResult> StructureFocusService::ShowPartAsync(std::string name, PartCue::Kind kind,
                                                           std::optional<std::string> target,
                                                           std::optional<std::string> label, bool focusCamera,
                                                           CancellationToken token) {
    if (kind == PartCue::Kind::Landmark)
        co_return co_await ShowLandmarkAsync(std::move(name), std::move(target), std::move(label), focusCamera, token);
    co_return co_await FindOrLoadPartAsync(target.value_or(std::move(name)), token);
}

Task<PartFocusResult> StructureFocusService::FindOrLoadPartAsync(std::string name, CancellationToken token) {
    if (name.empty())
        co_return PartFocusResult{};
    PartFocusResult result{.part = FindPartInModel(name)};
    if (!result.part)
        result = co_await FindInRegistryOrLoadAsync(name, token);
    // A part already in the model may be hidden, and a cue for it has to make it visible.
    if (result.part && !result.part->IsActiveSelf())
        result.part->SetActive(true);
    co_return result;
}

SceneObject* StructureFocusService::FindPartInModel(std::string_view name) const {
    SceneObject* root = viewer.Model().Scene().Root();
    if (!root)
        return nullptr;
    // Every part of the model is registered under its name: a cue for one costs no walk over the whole body, which
    // holds tens of thousands of objects with the landmarks' pins.
    const auto find = [&](std::string_view wanted) {
        // The registry may hold a part that is not under the current root; such a hit is passed
        // over here and the hierarchy is walked instead.
        if (SceneObject* part = viewer.Model().Scene().Parts().Find(wanted); part && part->IsWithin(*root))
            return part;
        return FindInHierarchy(*root, wanted);
    };
    if (SceneObject* found = find(name))
        return found;
    // "Humerus (r)_Caput humeri" stands in the model as its host.
    if (const std::optional<std::string_view> host = FirstToken(name))
        return find(*host);
    return nullptr;
}

Task<PartFocusResult> StructureFocusService::FindInRegistryOrLoadAsync(std::string name, CancellationToken token) {
    if (name.empty())
        co_return PartFocusResult{};
    IPartRegistry& registry = viewer.Model().Scene().Parts();
    // Reached when the search under the root found nothing, so a hit here is a part outside it, or
    // one in a model without a root. It is reused rather than loaded twice.
    if (SceneObject* registered = registry.Find(name)) {
        registered->SetActive(true);
        co_return PartFocusResult{.part = registered};
    }
    LoadedItem item;
    try {
        // Only an unknown key is turned into an empty result; other exceptions, cancellation among
        // them, go on to the caller.
        item = co_await items.LoadItemAsync(name, token);
    } catch (const UnknownKeyError&) {
        // A name that no package holds is no part, and one bad member does not end a group's cue.
        co_return PartFocusResult{};
    }
    const std::vector<SceneObject*> placed = co_await assembler.InstantiateAsync({std::move(item)}, token);
    if (placed.empty() || !placed.front())
        co_return PartFocusResult{};
    SceneObject* part = placed.front();
    // Registered under the name that was asked for, so the next cue with that name finds this
    // object without another load.
    registry.Register(name, part);
    part->SetActive(true);
    co_return PartFocusResult{.part = part, .loaded = true};
}

Task<PartFocusResult> StructureFocusService::ShowLandmarkAsync(std::string name, std::optional<std::string> hostKey,
                                                               std::optional<std::string> label, bool focusCamera,
                                                               CancellationToken token) {
    // Without a host key the host comes from the name: "Humerus (r)_Caput humeri" gives "Humerus
    // (r)", and a name with no separator is taken as the host itself.
    std::string hostName = OrBlank(hostKey);
    if (hostName.empty())
        hostName = std::string(FirstToken(name).value_or(name));
    // An empty label counts as a missing one, and the whole name stands in for it.
    const std::string labelName = OrBlank(label).empty() ? name : *label;

    const PartFocusResult found = co_await FindOrLoadPartAsync(hostName, token);
    if (!found.part)
        co_return PartFocusResult{};
    SceneObject& host = *found.part;

    // A host already selected with its own labels up is left as it is.
    const std::vector<SceneObject*> selected = viewer.Selection().Controller().Selected();
    // Selection alone is not enough: the labels on show may belong to another part, and then the
    // host is selected again.
    IAnnotationState& labels = viewer.Annotations().LabelState();
    if (std::ranges::find(selected, &host) == selected.end() || labels.CurrentPartName() != host.Name())
        viewer.Selection().Controller().SelectPart(&host);
    // With labels switched off, just the one entry this cue needs is put up; with them on, nothing
    // is added.
    if (!labels.LabelsEnabled())
        ShowLandmarkLabel(host, labelName);

    SceneObject* landmark = FindLandmarkObject(&host, labelName);
    if (!landmark) {
        log.Warning("No landmark of {} is called {}", host.Name(), labelName);
        // With labels on there is no further attempt. With them off, all of the host's labels are
        // put up and the search runs once more. Either way a miss returns no part but still
        // reports whether the host was loaded, and the host stays selected.
        if (labels.LabelsEnabled())
            co_return PartFocusResult{.loaded = found.loaded};
        ShowAllLabelsOf(host);
        landmark = FindLandmarkObject(&host, labelName);
        if (!landmark)
            co_return PartFocusResult{.loaded = found.loaded};
    }
    // Takes the name of the object found, not the label asked for, because the match may have been
    // on the shortened form.
    labels.ShowOnlyPin(landmark->Name());
    if (focusCamera)
        viewer.Focus().Framing().FocusGroupObject(landmark);
    co_return PartFocusResult{.part = landmark, .loaded = found.loaded};
}

SceneObject* StructureFocusService::FindLandmarkObject(SceneObject* host, std::string_view label) {
    if (!host)
        return nullptr;
    const std::string_view shortLabel = ShortLabel(label);
    // The tag keeps out other objects under the host that happen to share the landmark's name.
    // Both forms are accepted: "Humerus (r)_Caput humeri" also matches an object called "Caput
    // humeri".
    for (SceneObject* object : host->Subtree(Inactive::Include))
        if (object->Tag() == kGroupTag && (object->Name() == shortLabel || object->Name() == label))
            return object;
    return nullptr;
}

void StructureFocusService::ShowLandmarkLabel(SceneObject& host, std::string_view label) {
    const std::vector<LabelEntry> entries = viewer.Annotations().Labels().EntriesFor(host.Name());
    if (entries.empty())
        return;
    const std::string_view shortLabel = ShortLabel(label);
    const auto entry = std::ranges::find_if(
        entries, [&](const LabelEntry& each) { return each.label == label || each.label == shortLabel; });
    if (entry == entries.end()) {
        log.Warning("{} has no label {} (or {})", host.Name(), label, shortLabel);
        return;
    }
    IAnnotationState& labels = viewer.Annotations().LabelState();
    // Labels are switched on only around ShowLabel, then the earlier setting is put back, so a cue
    // does not change the viewer's own choice.
    const bool enabled = labels.LabelsEnabled();
    labels.SetLabelsEnabled(true);
    labels.ShowLabel(host.Name(), &host, {*entry});
    labels.SetLabelsEnabled(enabled);
}

// The fallback for a landmark whose single label led to no pin: it shows every entry of the host,
// with the same switching on and back.
void StructureFocusService::ShowAllLabelsOf(SceneObject& host) {
    std::vector<LabelEntry> entries = viewer.Annotations().Labels().EntriesFor(host.Name());
    if (entries.empty()) {
        log.Warning("{} has no labels", host.Name());
        return;
    }
    IAnnotationState& labels = viewer.Annotations().LabelState();
    const bool enabled = labels.LabelsEnabled();
    labels.SetLabelsEnabled(true);
    labels.ShowLabel(host.Name(), &host, std::move(entries));
    labels.SetLabelsEnabled(enabled);
}

} // namespace soma
