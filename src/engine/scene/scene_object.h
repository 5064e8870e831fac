#pragma once

#include "engine/core/geometry.h"
#include "engine/scene/component.h"

#include <string>

namespace soma {

// Whether a search looks at objects that are not active in the hierarchy.
enum class Inactive { Skip, Include };

// What stays the same when an object gets another parent.
enum class KeepPose { World, Local };

// A named node of the scene with its place, its children and its components. The scene owns it; keep a Handle to it.
// Pointers and references are good until the end of the frame.
class SceneObject final : public Object {
public:
    Scene& GetScene() const { return scene; }

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    const std::string& Tag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }

    bool IsActiveSelf() const { return activeSelf; }
    bool IsActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool active);

    // Destroys the object and all below it at the end of the frame.
    void Destroy();

    // Null for an object at the top of the scene.
    SceneObject* Parent() const;
    // Makes the object the last child of the parent, or moves it to the top. Throws if that would make a cycle.
    void SetParent(SceneObject* parent, KeepPose keep = KeepPose::World);
    // A copy, so the hierarchy may be changed while going through it.
    std::vector<SceneObject*> Children() const { return children; }
    std::size_t ChildCount() const { return children.size(); }
    SceneObject* FindChild(std::string_view childName) const;
    // This object and all below it, depth first.
    std::vector<SceneObject*> Subtree(Inactive inactive = Inactive::Skip);
    // True for the object itself as well.
    bool IsWithin(const SceneObject& ancestor) const;

    Vec3 LocalPosition() const { return localPosition; }
    Quat LocalRotation() const { return localRotation; }
    Vec3 LocalScale() const { return localScale; }
    void SetLocalPosition(Vec3 position) { SetLocal(position, localRotation, localScale); }
    void SetLocalRotation(Quat rotation) { SetLocal(localPosition, glm::normalize(rotation), localScale); }
    void SetLocalScale(Vec3 scale) { SetLocal(localPosition, localRotation, scale); }

    Vec3 Position() const { return localToWorld[3]; }
    Quat Rotation() const { return worldRotation; }
    // The product of the scales down to here: exact unless a rotated child lies under an uneven scale.
    Vec3 WorldScale() const { return worldScale; }
    void SetPosition(Vec3 position);
    void SetRotation(Quat rotation);
    void SetPose(Vec3 position, Quat rotation);

    Vec3 Right() const { return worldRotation * kRight; }
    Vec3 Up() const { return worldRotation * kUp; }
    Vec3 Forward() const { return worldRotation * kForward; }
    void LookAt(Vec3 point, Vec3 up = kUp) { SetRotation(LookRotation(point - Position(), up)); }
    // Turns both position and orientation about an axis through the point.
    void RotateAround(Vec3 point, Vec3 axis, float degrees);

    const Mat4& LocalToWorld() const { return localToWorld; }
    Vec3 TransformPoint(Vec3 point) const { return localToWorld * Vec4(point, 1); }
    Vec3 InverseTransformPoint(Vec3 point) const;

    // On an active object the component wakes and is enabled before these return.
    template <std::derived_from<Component> T, class... Args>
    T& AddComponent(Args&&... args) {
        const auto component = std::make_shared<T>(std::forward<Args>(args)...);
        Attach(component);
        return *component;
    }
    void Attach(std::shared_ptr<Component> component);

    // T is a component class or any interface that components implement.
    template <class T>
    T* GetComponent() const {
        for (const auto& component : components)
            if (T* found = dynamic_cast<T*>(component.get()))
                return found;
        return nullptr;
    }

    // On this object or the nearest one above it, active or not.
    template <class T>
    T* GetComponentInParent() const {
        T* own = GetComponent<T>();
        return own || !parent ? own : parent->GetComponentInParent<T>();
    }

    // On this object and below it, depth first.
    template <class T>
    std::vector<T*> GetComponentsInChildren(Inactive inactive = Inactive::Skip) {
        std::vector<T*> found;
        for (const SceneObject* object : Subtree(inactive))
            for (const auto& component : object->components)
                if (T* match = dynamic_cast<T*>(component.get()))
                    found.push_back(match);
        return found;
    }

    template <class T>
    T* GetComponentInChildren(Inactive inactive = Inactive::Skip) {
        for (const SceneObject* object : Subtree(inactive))
            if (T* found = object->GetComponent<T>())
                return found;
        return nullptr;
    }

private:
    friend class Component;
    friend class Scene;

    SceneObject(Scene& scene, std::string name) : scene(scene), name(std::move(name)) {}

    void SetLocal(Vec3 position, Quat rotation, Vec3 scale);
    void UpdateWorldPose();
    void UpdateActivity();
    void CollectActivityChanges(std::vector<std::shared_ptr<Component>>& affected);
    void CollectSubtree(Inactive inactive, std::vector<SceneObject*>& found);
    void DestroyNow();

    Scene& scene;
    // An object owns itself from its creation to its destruction.
    std::shared_ptr<SceneObject> self;
    std::string name;
    std::string tag;
    bool activeSelf = true;
    bool activeInHierarchy = false;
    SceneObject* parent = nullptr;
    std::vector<SceneObject*> children;
    std::vector<std::shared_ptr<Component>> components;

    Vec3 localPosition{0};
    Quat localRotation = kNoRotation;
    Vec3 localScale{1};
    Mat4 localToWorld{1};
    Quat worldRotation = kNoRotation;
    Vec3 worldScale{1};
};

} // namespace soma
