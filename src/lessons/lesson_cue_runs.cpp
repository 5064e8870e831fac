// The run of one cue: what the previous cue did is undone, the cue's structures are found or loaded and shown, the
// camera turns to them, and the structure shown is announced. Every wait is followed by a checkpoint.
#include "content/model/part_info.h"
#include "lessons/lesson_scene_controller.h"
#include "services/vocabulary/content_keys.h"

namespace soma {
namespace {

std::vector<Handle<SceneObject>> HandlesOf(std::initializer_list<SceneObject*> objects) {
    return {objects.begin(), objects.end()};
}

// Leaves out objects destroyed since their handles were taken. The raw pointers hold only until
// the next wait, so call this where they are used.
std::vector<SceneObject*> Live(std::span<const Handle<SceneObject>> objects) {
    std::vector<SceneObject*> live;
    for (const Handle<SceneObject>& object : objects)
        if (object)
            live.push_back(object.Get());
    return live;
}

void AddUnique(std::vector<Handle<SceneObject>>& list, SceneObject* object) {
    if (object && std::ranges::find(list, Handle<SceneObject>(object)) == list.end())
        list.emplace_back(object);
}

} // namespace

// True when the two are equal but for case, or when name goes on after key with the token
// separator. With the key "rib", "Rib" matches, and so does "rib" followed by the separator and
// "left", but "ribs" does not. The size check also keeps name[key.size()] within the text.
bool LessonSceneController::NameMatches(std::string_view name, std::string_view key) {
    if (text::IsBlank(name) || text::IsBlank(key))
        return false;
    name = text::Trim(name);
    key = text::Trim(key);
    return text::EqualsIgnoreCase(name, key) || (name.size() > key.size() && text::StartsWithIgnoreCase(name, key) &&
                                                 name[key.size()] == markup::kTokenSeparator);
}

bool LessonSceneController::IsSoleSelection(const SceneObject& object) const {
    const ISelectionSet& set = viewer.Selection().Set();
    return !set.GroupObject() && set.Selected().size() == 1 && set.Selected().front().Get() == &object;
}

// The cue's names are the longer side here and name is the key, so a cue for a longer name matches
// its beginning, not the reverse. Names the cue lacks match nothing.
bool LessonSceneController::CueMatches(const PartCue& cue, std::string_view name) {
    return !text::IsBlank(name) && (NameMatches(cue.name, name) || NameMatches(cue.targetName.value_or(""), name) ||
                                    NameMatches(cue.rawName.value_or(""), name));
}

// The cue comes by value, here and in the coroutines below that take one, because they go on after
// the caller's argument may be gone.
Task<> LessonSceneController::RunCueAsync(PartCue cue, Step step) {
    try {
        // Checked before the reset, so that an outdated step does not undo what a newer one has
        // put on screen.
        EnsureCurrent(step);
        ResetScene();
        if (cue.groupFlags.spotlight)
            co_await ShowSpotlightCueAsync(cue, step);
        else if (cue.kind == PartCue::Kind::Group)
            co_await ShowGroupCueAsync(cue, step);
        else
            co_await ShowPartCueAsync(cue, step);
    } catch (const OperationCancelled&) {
        // A newer cue, a new lesson or a reset took over.
    } catch (const std::exception& failure) {
        log.Error("The cue {} failed: {}", cue.name, failure.what());
    }
}

// Sets the stage in one of three ways before the part is shown. A cue within the apart group on
// screen shows that group again, one that names an apart group not on screen loads it, and any
// other goes back to the lesson's own parts. key is looked up only when inGroup is false, so the
// ways exclude each other.
Task<> LessonSceneController::ShowPartCueAsync(PartCue cue, Step step) {
    const bool inGroup = IsCueInShownGroup(cue);
    const std::optional<std::string> key = inGroup ? std::nullopt : ApartGroupKeyOf(cue);
    if (key)
        ResetCameraView();
    if (inGroup)
        co_await RestoreGroupAsync(step);
    else if (!key)
        co_await RestoreContextAsync(step);
    EnsureCurrent(step);
    const bool noPose = !cue.pose;
    std::vector<Handle<SceneObject>> groupParts;
    // The group is loaded ahead of the cue's own part but marked as shown only after both, so a
    // part that is not found leaves the group fields alone.
    if (key)
        groupParts = co_await ShowNamesAsync(ResolvePatterns(std::span(&*key, 1)), true, step);
    EnsureCurrent(step);
    const PartFocusResult found =
        co_await focus.ShowPartAsync(cue.name, cue.kind, cue.targetName, cue.rawName, noPose, step.token);
    EnsureCurrent(step);
    if (!found.part) {
        log.Warning("The cue {} names nothing in the model", cue.name);
        co_return;
    }
    SceneObject& object = *found.part;
    // The cue's part is added in case the group's names did not lead to it. IsCueInShownGroup and
    // RestoreContextAsync read the two fields set here when later cues run.
    if (key) {
        std::vector<Handle<SceneObject>> shown = groupParts;
        shown.emplace_back(&object);
        ShowOnlyParts(shown);
        apartGroupShown = true;
        shownGroupKey = key;
    }
    if (cue.groupFlags.transient)
        TrackActivated(HandlesOf({&object}));

    ISelectionController& selection = viewer.Selection().Controller();
    IFramingService& framing = viewer.Focus().Framing();
    // A landmark is selected before the camera moves, a part after it, since Focus may have
    // selected the part by then. With a pose no Focus runs, and the sole-selection check still
    // decides.
    if (cue.kind == PartCue::Kind::Landmark) {
        if (cue.select)
            selection.SelectPartInGroup(&object);
        if (cue.pose)
            MoveCameraToPose(*cue.pose, AnchorPoint(&object));
        else
            framing.FocusGroupObject(&object);
    } else {
        if (cue.pose)
            MoveCameraToPose(*cue.pose, AnchorPoint(&object));
        else
            framing.Focus(&object);
        // A focus selects what it turns to. Selecting it again would repeat the highlight, the labels and the sheet
        // on the cue's frame, and where several selections are allowed it would take the structure out again.
        if (cue.select && !IsSoleSelection(object))
            selection.SelectPart(&object);
    }
    RaiseCueShown(cue, HandlesOf({&object}));
}

Task<> LessonSceneController::ShowGroupCueAsync(PartCue cue, Step step) {
    EnsureCurrent(step);
    const bool inGroup = IsCueInShownGroup(cue);
    const std::optional<std::string> key = inGroup ? std::nullopt : ApartGroupKeyOf(cue);
    if (xrayTool)
        xrayTool->Revert();
    if (key)
        ResetCameraView();
    if (inGroup)
        co_await RestoreGroupAsync(step);
    else if (!key)
        co_await RestoreContextAsync(step);
    EnsureCurrent(step);
    // A pose needs no members, so the camera is sent off before they load. Without one it waits
    // for Frame below, which takes the members found.
    if (cue.pose)
        MoveCameraToPose(*cue.pose, PoseTarget(*cue.pose));
    const std::vector<Handle<SceneObject>> members = co_await LoadCueMembersAsync(cue, step);
    EnsureCurrent(step);
    if (members.empty())
        co_return;
    if (key) {
        ShowOnlyParts(members);
        apartGroupShown = true;
        shownGroupKey = key;
    }
    if (cue.groupFlags.transient)
        TrackActivated(members);
    if (!cue.pose)
        viewer.Focus().Framing().Frame(Live(members));
    viewer.Focus().Highlighter().DimAllExcept(ResolveObjects(members));
    RaiseCueShown(cue, members);
}

Task<> LessonSceneController::ShowSpotlightCueAsync(PartCue cue, Step step) {
    co_await RestoreContextAsync(step);
    EnsureCurrent(step);
    IFramingService& framing = viewer.Focus().Framing();
    if (cue.kind == PartCue::Kind::Group) {
        const std::vector<Handle<SceneObject>> members = co_await LoadCueMembersAsync(cue, step);
        EnsureCurrent(step);
        if (members.empty())
            co_return;
        // The two lists differ in use: kept is what stays lit and can include the hosts of
        // landmarks, while members is what is tracked, framed and announced.
        const std::vector<Handle<SceneObject>> kept =
            co_await CollectSpotlightSetAsync(members, ResolvePatterns(CueMemberPatterns(cue)), step);
        EnsureCurrent(step);
        SpotlightParts(kept);
        SelectAndLabel(members, kept);
        if (cue.groupFlags.transient)
            TrackActivated(members);
        if (cue.pose)
            MoveCameraToPose(*cue.pose, PoseTarget(*cue.pose));
        else
            framing.Frame(Live(members));
        RaiseCueShown(cue, members);
        co_return;
    }

    const PartFocusResult found =
        co_await focus.ShowPartAsync(cue.name, cue.kind, cue.targetName, cue.rawName, false, step.token);
    EnsureCurrent(step);
    if (!found.part) {
        log.Warning("The cue {} names nothing in the model", cue.name);
        co_return;
    }
    const Handle<SceneObject> object = found.part;
    if (cue.groupFlags.transient)
        TrackActivated(std::span(&object, 1));
    // A part is lit alone; another kind is lit with what CollectSpotlightSetAsync finds through
    // rawName. A missing rawName becomes a blank name, which is skipped there, and the object
    // alone decides the set.
    if (cue.kind == PartCue::Kind::Part) {
        SpotlightParts(std::span(&object, 1));
        if (cue.select)
            viewer.Selection().Controller().SelectPart(object.Get());
        if (cue.pose)
            MoveCameraToPose(*cue.pose, AnchorPoint(object.Get()));
        else
            framing.Focus(object.Get());
    } else {
        const std::vector<Handle<SceneObject>> kept =
            co_await CollectSpotlightSetAsync({object}, {cue.rawName.value_or("")}, step);
        EnsureCurrent(step);
        SpotlightParts(kept);
        if (cue.select)
            SelectAndLabel(std::span(&object, 1), kept);
        if (cue.pose)
            MoveCameraToPose(*cue.pose, AnchorPoint(object.Get()));
        else
            framing.FocusGroupObject(object.Get());
    }
    RaiseCueShown(cue, std::span(&object, 1));
}

Task<> LessonSceneController::PrepareLessonAsync(Step step) {
    // The item's tags name the structures that the lesson opens on, spotlighted.
    if (!currentItem || currentItem->tags.empty())
        co_return;
    // Copied before the waits: by the time a failure is logged, currentItem may be another lesson
    // or none.
    const std::string itemId = currentItem->id;
    try {
        const std::vector<Handle<SceneObject>> found =
            co_await ShowNamesAsync(ResolvePatterns(currentItem->tags), false, step);
        if (found.empty())
            co_return;
        EnsureCurrent(step);
        viewer.Selection().Controller().ClearSelection();
        SpotlightParts(found);
    } catch (const OperationCancelled&) {
        // The first cue came before the opening was shown.
    } catch (const std::exception& failure) {
        log.Warning("The opening of the lesson {} failed: {}", itemId, failure.what());
    }
}

// Puts the shown group back before a cue within it, as ResetScene has just run. When no name is
// found, the visible parts stay as they are.
Task<> LessonSceneController::RestoreGroupAsync(Step step) {
    if (!shownGroupKey || shownGroupKey->empty())
        co_return;
    const std::string key = *shownGroupKey;
    const std::vector<Handle<SceneObject>> parts =
        co_await ShowNamesAsync(ResolvePatterns(std::span(&key, 1)), true, step);
    EnsureCurrent(step);
    if (!parts.empty())
        ShowOnlyParts(parts);
}

// Does nothing unless an apart group is on screen. The fields are cleared only after the lesson's
// parts are found and shown: if none is found, or a newer cue takes over during the load, they
// still name the group and a later cue can try again.
Task<> LessonSceneController::RestoreContextAsync(Step step) {
    if (!apartGroupShown || !currentItem || currentItem->partPatterns.empty())
        co_return;
    std::vector<std::string> names = ResolvePatterns(currentItem->partPatterns);
    if (names.empty())
        co_return;
    const std::vector<Handle<SceneObject>> found = co_await ShowNamesAsync(std::move(names), true, step);
    if (found.empty())
        co_return;
    EnsureCurrent(step);
    ShowOnlyParts(found);
    apartGroupShown = false;
    shownGroupKey.reset();
}

// Loads the names one after another and checks the step around each wait, so a superseded list
// stops partway. Names that lead to nothing are left out and repeats are kept: three names can
// give two handles, or the same one twice.
Task<std::vector<Handle<SceneObject>>> LessonSceneController::ShowNamesAsync(std::vector<std::string> names,
                                                                             bool targetsOfLandmarks, Step step) {
    std::vector<Handle<SceneObject>> found;
    for (const std::string& name : names) {
        EnsureCurrent(step);
        const PartCue::Kind kind = ClassifyName(name);
        std::string target = targetsOfLandmarks && kind == PartCue::Kind::Landmark ? TargetNameOf(name) : name;
        const PartFocusResult result =
            co_await focus.ShowPartAsync(name, kind, std::move(target), name, false, step.token);
        EnsureCurrent(step);
        if (result.part)
            found.emplace_back(result.part);
    }
    co_return found;
}

std::vector<std::string> LessonSceneController::CueMemberPatterns(const PartCue& cue) const {
    return cue.tokens.empty() ? markup::SplitMembers(parser.LinkText(cue.name)) : cue.tokens;
}

Task<std::vector<Handle<SceneObject>>> LessonSceneController::LoadCueMembersAsync(PartCue cue, Step step) {
    std::vector<Handle<SceneObject>> found;
    std::vector<std::string> landmarks;
    // Unlike ShowNamesAsync, this takes a landmark's target from TargetNameOf in every case, logs
    // a missing member and gathers the landmarks found for their pins.
    for (const std::string& name : ResolvePatterns(CueMemberPatterns(cue))) {
        EnsureCurrent(step);
        const PartCue::Kind kind = ClassifyName(name);
        std::string target = kind == PartCue::Kind::Landmark ? TargetNameOf(name) : name;
        const PartFocusResult result =
            co_await focus.ShowPartAsync(name, kind, std::move(target), name, false, step.token);
        EnsureCurrent(step);
        if (!result.part) {
            log.Warning("{}, a member of the cue {}, is not in the model", name, cue.name);
            continue;
        }
        found.emplace_back(result.part);
        // Goes by the name of the object found, not the one asked for, so two names for one
        // landmark count once.
        if (kind == PartCue::Kind::Landmark && std::ranges::find(landmarks, result.part->Name()) == landmarks.end())
            landmarks.push_back(result.part->Name());
    }
    // One landmark's pin is out already; several are shown together.
    if (landmarks.size() > 1) {
        EnsureCurrent(step);
        viewer.Annotations().LabelState().ShowOnlyPins(landmarks);
    }
    co_return found;
}

Task<std::vector<Handle<SceneObject>>>
LessonSceneController::CollectSpotlightSetAsync(std::vector<Handle<SceneObject>> objects,
                                                std::vector<std::string> names, Step step) {
    std::vector<Handle<SceneObject>> kept;
    // The hosts of landmarks come first, and two landmarks on one host add it once. Names of other
    // kinds are passed over; their objects come in below.
    for (const std::string& name : names) {
        if (text::IsBlank(name) || ClassifyName(name) != PartCue::Kind::Landmark)
            continue;
        const std::string host = TargetNameOf(name);
        if (text::IsBlank(host))
            continue;
        const PartFocusResult result =
            co_await focus.ShowPartAsync(host, PartCue::Kind::Part, host, std::nullopt, false, step.token);
        EnsureCurrent(step);
        AddUnique(kept, result.part);
    }
    for (const Handle<SceneObject>& object : objects) {
        SceneObject* part = object.Get();
        // An object tagged as a group gives way to its ancestor; if that is null, AddUnique drops
        // it.
        if (part && part->Tag() == kGroupTag)
            part = GroupAncestor(part);
        AddUnique(kept, part);
    }
    // If nothing came of the steps above, the objects themselves are lit rather than an empty set.
    if (kept.empty())
        for (const Handle<SceneObject>& object : objects)
            AddUnique(kept, object.Get());
    co_return kept;
}

std::optional<std::string> LessonSceneController::ApartGroupKeyOf(const PartCue& cue) const {
    // Held in locals because names only views them; a view of value_or's temporary would dangle.
    const std::string target = cue.targetName.value_or("");
    const std::string text = cue.rawName.value_or("");
    const std::array<std::string_view, 3> names{cue.name, target, text};
    for (std::string_view name : names)
        if (text::EqualsIgnoreCase(text::Trim(name), markup::kApartGroupKey))
            return std::string(markup::kApartGroupKey);
    // Naming one member is enough to open the whole group. Both passes return the same key, so the
    // order does not affect the result.
    for (std::string_view name : {names[1], names[2], names[0]})
        if (markup::IsApartMemberName(name))
            return std::string(markup::kApartGroupKey);
    return std::nullopt;
}

// The key itself is tried first, then each name it resolves to, so a cue for a single member
// counts as within the group though it does not mention it.
bool LessonSceneController::IsCueInShownGroup(const PartCue& cue) {
    if (!apartGroupShown || !shownGroupKey || shownGroupKey->empty())
        return false;
    if (CueMatches(cue, *shownGroupKey))
        return true;
    const std::string key = *shownGroupKey;
    return std::ranges::any_of(ResolvePatterns(std::span(&key, 1)),
                               [&](const std::string& name) { return CueMatches(cue, name); });
}

void LessonSceneController::RaiseCueShown(const PartCue& cue, std::span<const Handle<SceneObject>> objects) {
    // A key goes out only for exactly one object; none or several send nullopt. A group with one
    // member found is thus announced like a part.
    if (objects.size() != 1)
        cueShown.Raise(std::nullopt);
    else
        cueShown.Raise(DisplayKeyOf(cue, objects.front().Get()));
}

std::optional<std::string> LessonSceneController::DisplayKeyOf(const PartCue& cue, SceneObject* object) const {
    // The cue's own name wins when the catalog knows it: rawName for a landmark, targetName for a
    // part. Otherwise the object decides.
    if (cue.kind == PartCue::Kind::Landmark && !text::IsBlank(cue.rawName.value_or("")) && catalog.Find(*cue.rawName))
        return cue.rawName;
    if (cue.kind == PartCue::Kind::Part && !text::IsBlank(cue.targetName.value_or("")) && catalog.Find(*cue.targetName))
        return cue.targetName;
    if (!object)
        return std::nullopt;
    // Starts at the object itself, and the nearest named record wins: a mesh without a record
    // under a parent recorded as "femur" gives "femur". Blank names are passed over.
    for (const SceneObject* walk = object; walk; walk = walk->Parent())
        if (const PartInfo* info = walk->GetComponent<PartInfo>();
            info && info->Record() && !text::IsBlank(info->Record()->name))
            return info->Record()->name;
    return object->Name().empty() ? std::nullopt : std::optional(object->Name());
}

} // namespace soma
