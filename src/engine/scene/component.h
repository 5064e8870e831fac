#pragma once

#include "engine/core/main_loop.h"
#include "engine/core/object.h"
#include "engine/scene/routine.h"

namespace soma {

class Scene;
class SceneObject;

// Behaviour or data attached to a scene object, which owns it. The hooks run on the main thread; what they throw is
// logged.
class Component : public Object {
public:
    // Not for the constructor. Afterwards they always answer: a task that outlives its component finds an empty,
    // inactive object.
    SceneObject& Owner() const { return *owner; }
    Scene& GetScene() const;
    const FrameTime& Time() const;

    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled, on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const { return running; }

    // Removes the component at the end of the frame.
    void Destroy();

    // Runs the first step at once. The routine ends when the object is deactivated or the component destroyed, but not
    // when the component is disabled. On an inactive object nothing runs.
    RoutineHandle StartRoutine(Routine routine);
    void StopAllRoutines();

protected:
    Component() = default;
    // A copy has the enabled flag and nothing else: it is not attached and has not woken.
    Component(const Component& other) : Object(), enabled(other.enabled) {}

    // The copy that a clone of the object gets. Components of prefabs override it; the default throws.
    virtual std::shared_ptr<Component> Clone() const;

    // Once, inside the call that first makes the object active, even if the component is disabled.
    virtual void OnAwake() {}
    // Whenever IsActiveAndEnabled changes, inside the call that changed it.
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // Once, before the first update.
    virtual void OnStart() {}
    // Every frame. The defaults note that they were reached, and a started component that overrides neither is no
    // longer visited each frame; so an override does not call them.
    virtual void OnUpdate() { updatesUnused = true; }
    virtual void OnLateUpdate() { lateUpdatesUnused = true; }
    // The object's place in the world changed while the component was active and enabled. Must not change the scene.
    virtual void OnMoved() {}
    // Once, if the component has woken.
    virtual void OnDestroy() {}

private:
    friend class Scene;
    friend class SceneObject;

    // Brings the hooks in line with the object's activity and the enabled flag.
    void Refresh();
    void DestroyNow();

    std::shared_ptr<SceneObject> owner;
    std::vector<RoutineHandle> routines;
    bool enabled = true;
    bool awake = false;
    bool started = false;
    bool running = false;
    bool listed = false;
    bool dying = false;
    bool updatesUnused = false;
    bool lateUpdatesUnused = false;
};

} // namespace soma
