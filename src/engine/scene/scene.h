#pragma once

#include "engine/scene/scene_object.h"

#include <typeindex>

namespace soma {

// Owns the scene objects, and runs their components and routines in the frames of a main loop.
class Scene {
public:
    explicit Scene(MainLoop& loop);
    ~Scene();

    MainLoop& Loop() const { return loop; }

    // A new active object at the origin of its parent, or at the top of the scene.
    SceneObject& Create(std::string name, SceneObject* parent = nullptr);

    // An object that is kept outside the world as a pattern for Clone: it never wakes and no search finds it. It lives
    // until it is destroyed like any other.
    SceneObject& CreatePrefab(std::string name);

    // A deep copy with the same name and local pose. Its components wake when the whole copy stands.
    SceneObject& Clone(const SceneObject& source, SceneObject* parent = nullptr);

    std::vector<SceneObject*> Roots() const { return world->children; }
    SceneObject* Find(std::string_view name, Inactive inactive = Inactive::Skip) const;

    template <class T>
    T* FindComponent(Inactive inactive = Inactive::Skip) const {
        return world->GetComponentInChildren<T>(inactive);
    }

    template <class T>
    std::vector<T*> FindComponents(Inactive inactive = Inactive::Skip) const {
        return world->GetComponentsInChildren<T>(inactive);
    }

    // The scene's one T, made on first use: where the components of a kind meet the system that serves them.
    template <class T>
    T& Shared() {
        std::shared_ptr<void>& state = shared[typeid(T)];
        if (!state)
            state = std::make_shared<T>();
        return *static_cast<T*>(state.get());
    }

    // Destroys every object and prefab at once. For shutting down, not for use inside a frame.
    void Clear();

private:
    friend class Component;
    friend class SceneObject;

    struct OwnedRoutine {
        std::shared_ptr<Component> owner;
        std::shared_ptr<RunningRoutine> routine;
    };

    SceneObject& NewObject(std::string name);
    void CopyInto(SceneObject& copy, const SceneObject& source);
    RoutineHandle StartRoutine(Component& owner, Routine routine);

    void StartComponents();
    void UpdateComponents(void (Component::*hook)());
    void StepRoutines(FramePhase phase);
    void DestroyDoomed();

    MainLoop& loop;
    std::map<std::type_index, std::shared_ptr<void>> shared;
    SceneObject* world;
    SceneObject* prefabs;
    std::vector<std::shared_ptr<Component>> updated;
    std::vector<OwnedRoutine> routines;
    std::vector<std::shared_ptr<Component>> doomedComponents;
    std::vector<std::shared_ptr<SceneObject>> doomedObjects;
    Connections connections;
};

} // namespace soma
