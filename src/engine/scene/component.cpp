/*
 * Keeps a component's hooks in step with its state: Refresh compares the object's activity and the
 * enabled flag with what was last reported, and calls the hooks that are due. SetEnabled and
 * DestroyNow change a flag and then go through it. Destroy only queues the component for the
 * scene, which later calls DestroyNow.
 */
#include "engine/scene/component.h"

#include "engine/scene/scene.h"

namespace soma {

Scene& Component::GetScene() const {
    return owner->GetScene();
}

const FrameTime& Component::Time() const {
    return GetScene().Loop().Time();
}

void Component::SetEnabled(bool value) {
    enabled = value;
    if (owner)
        Refresh();
}

void Component::Destroy() {
    if (!dying)
        GetScene().doomedComponents.push_back(Share(*this));
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (dying || !owner->IsActiveInHierarchy()) {
        LogWarning("A routine cannot start on the inactive object '{}'", owner->Name());
        return {};
    }
    return GetScene().StartRoutine(*this, std::move(routine));
}

void Component::StopAllRoutines() {
    // The list is taken out first, because stopping a routine destroys its locals, whose
    // destructors may reach this list again.
    for (const RoutineHandle& routine : std::exchange(routines, {}))
        routine.Stop();
}

std::shared_ptr<Component> Component::Clone() const {
    throw std::logic_error(fmt::format("A component of '{}' cannot be cloned", owner->Name()));
}

void Component::Refresh() {
    // Every hook may change the activity again, so each test asks afresh.
    const auto isLive = [this] { return !dying && owner->IsActiveInHierarchy(); };
    if (isLive() && !std::exchange(awake, true))
        CallAndLogFailure([this] { OnAwake(); });
    if (!isLive())
        StopAllRoutines();

    const bool shouldRun = enabled && isLive();
    // The new state is stored before the hook runs, so a hook that calls SetEnabled gets back here
    // with the right state to compare.
    if (std::exchange(running, shouldRun) == shouldRun)
        return;
    if (shouldRun && !std::exchange(listed, true))
        GetScene().updated.push_back(Share(*this));
    CallAndLogFailure([&] { shouldRun ? OnEnable() : OnDisable(); });
}

void Component::DestroyNow() {
    if (std::exchange(dying, true))
        return;
    // Keeps the component alive when the erase below drops the owner's reference.
    const auto self = Share(*this);
    // With dying set, this stops the routines and calls OnDisable if the component was running, so
    // OnDestroy comes after both.
    Refresh();
    if (awake)
        CallAndLogFailure([this] { OnDestroy(); });
    MarkDestroyed();
    std::erase(owner->components, self);
}

} // namespace soma
