/*
 * Keeps two hidden roots, an active one for the world and an inactive one for prefabs, and hangs
 * its work on the phases of the main loop. Components enter the update list when they start
 * running, and routines enter theirs when started. Both lists only grow during a frame;
 * DestroyDoomed, in the destruction phase, carries out the queued destructions and then prunes
 * them.
 */
#include "engine/scene/scene.h"

#include "engine/scene/running_routine.h"

namespace soma {

Scene::Scene(MainLoop& loop) : loop(loop), world(&NewObject({})), prefabs(&NewObject({})) {
    // Set by hand, because activity is otherwise inherited from a parent and a root has none. The
    // prefab root stays inactive, and so does everything below it.
    world->activeInHierarchy = true;
    connections += loop.On(FramePhase::Update, [this] { UpdateComponents(&Component::OnUpdate); });
    connections += loop.On(FramePhase::LateUpdate, [this] { UpdateComponents(&Component::OnLateUpdate); });
    for (const FramePhase phase : {FramePhase::Routines, FramePhase::EndOfFrame})
        connections += loop.On(phase, [this, phase] { StepRoutines(phase); });
    connections += loop.On(FramePhase::Destruction, [this] { DestroyDoomed(); });
}

Scene::~Scene() {
    Clear();
    world->DestroyNow();
    prefabs->DestroyNow();
}

SceneObject& Scene::Create(std::string name, SceneObject* parent) {
    if (parent && parent->IsDestroyed())
        throw NullHandleError();
    SceneObject& object = NewObject(std::move(name));
    object.SetParent(parent, KeepPose::Local);
    return object;
}

SceneObject& Scene::CreatePrefab(std::string name) {
    return Create(std::move(name), prefabs);
}

SceneObject& Scene::Clone(const SceneObject& source, SceneObject* parent) {
    // The copy is built below the inactive prefab root, so no component wakes while parts are
    // still absent. The SetParent below moves it to its real place and wakes it as a whole.
    SceneObject& copy = CreatePrefab(source.name);
    try {
        CopyInto(copy, source);
        copy.SetParent(parent, KeepPose::Local);
    } catch (...) {
        // Reached when a component cannot be cloned or the parent is already destroyed; the
        // half-built copy would otherwise stay among the prefabs.
        copy.DestroyNow();
        throw;
    }
    return copy;
}

SceneObject* Scene::Find(std::string_view name, Inactive inactive) const {
    for (SceneObject* object : world->Subtree(inactive))
        if (object != world && object->name == name)
            return object;
    return nullptr;
}

void Scene::Clear() {
    // The newest go first, as they are the ones that may depend on the older.
    for (SceneObject* root : {world, prefabs})
        while (!root->children.empty())
            root->children.back()->DestroyNow();
    // Handles what the hooks have queued meanwhile and prunes the lists, which still hold the
    // destroyed components.
    DestroyDoomed();
}

SceneObject& Scene::NewObject(std::string name) {
    auto* object = new SceneObject(*this, std::move(name));
    // From here the object keeps itself alive; the raw pointers in the hierarchy own nothing.
    object->self.reset(object);
    return *object;
}

void Scene::CopyInto(SceneObject& copy, const SceneObject& source) {
    copy.tag = source.tag;
    // The flag can be set directly, without SetActive, as nothing below the prefab root is active
    // anyway.
    copy.activeSelf = source.activeSelf;
    copy.SetLocal(source.localPosition, source.localRotation, source.localScale);
    for (const auto& component : source.components)
        copy.Attach(component->Clone());
    for (const SceneObject* child : source.children)
        CopyInto(Create(child->name, &copy), *child);
}

RoutineHandle Scene::StartRoutine(Component& owner, Routine routine) {
    const auto running = std::make_shared<RunningRoutine>(std::move(routine), loop.Time());
    const RoutineHandle handle(running);
    // Drops handles of routines that have ended, so that a component which starts many does not
    // pile them up.
    std::erase_if(owner.routines, std::not_fn(&RoutineHandle::IsRunning));
    owner.routines.push_back(handle);
    routines.push_back({Share(owner), running});
    // The step comes after both lists know the routine: if it deactivates its own object,
    // StopAllRoutines must find it.
    running->Step();
    return handle;
}

// The lists below grow while they are gone through, hence the indices.
void Scene::StartComponents() {
    for (std::size_t index = 0; index < updated.size(); ++index)
        if (Component& component = *updated[index]; component.running && !std::exchange(component.started, true))
            CallAndLogFailure([&] { component.OnStart(); });
}

void Scene::UpdateComponents(void (Component::*hook)()) {
    // This runs before late updates too. A component added during OnUpdate is passed over by the
    // loop below, as it has not started; it gets OnStart before the late updates of the same
    // frame.
    StartComponents();
    for (std::size_t index = 0; index < updated.size(); ++index)
        if (Component& component = *updated[index]; component.running && component.started)
            CallAndLogFailure([&] { (component.*hook)(); });
}

void Scene::StepRoutines(FramePhase phase) {
    // The count is fixed beforehand because a routine started by a step has already had its own
    // first step. With 3 routines at the outset, a fourth at index 3 waits for a later pass.
    for (std::size_t index = 0, count = routines.size(); index < count; ++index)
        if (RunningRoutine& routine = *routines[index].routine; routine.IsDue(phase))
            routine.Step();
}

void Scene::DestroyDoomed() {
    // Hooks may doom more while this runs, hence the loop. New entries go into the emptied
    // members, not the lists being walked. An entry queued twice does no harm, as the second
    // DestroyNow returns at once.
    while (!doomedComponents.empty() || !doomedObjects.empty()) {
        for (const auto& component : std::exchange(doomedComponents, {}))
            component->DestroyNow();
        for (const auto& object : std::exchange(doomedObjects, {}))
            object->DestroyNow();
    }
    // Only here do the lists let go, so nothing that they hold disappears in the middle of a frame.
    std::erase_if(routines, [](const OwnedRoutine& owned) { return !owned.routine->IsRunning(); });
    // A started component without update hooks leaves as well: it comes back only once it has stopped and runs again.
    std::erase_if(updated, [](const auto& component) {
        const bool idle = component->started && component->updatesUnused && component->lateUpdatesUnused;
        // The assignment is intended: listed must match membership, or Refresh would not add the
        // component again when it next starts running.
        return !(component->listed = component->running && !idle);
    });
}

} // namespace soma
