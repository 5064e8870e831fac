/*
 * Maintains the tree of scene objects, with world poses and activity cached in each node. A change
 * of local pose or parent recomputes the poses of the subtree, and a change of parent or active
 * flag passes activity down before the components are refreshed. World-space setters convert to
 * local values and take the same path. Destruction empties a node first, then unlinks it and
 * releases its hold on itself.
 */
#include "engine/scene/scene_object.h"

#include "engine/scene/scene.h"

#include <glm/gtc/matrix_transform.hpp>

namespace soma {

namespace {

// An axis that was scaled to nothing cannot be scaled back; it stays at zero.
Vec3 DivideOrZero(Vec3 value, Vec3 scale) {
    // For example, (6, 4, 5) divided by (2, 0, 1) gives (3, 0, 5).
    for (int axis = 0; axis < 3; ++axis)
        value[axis] = scale[axis] != 0 ? value[axis] / scale[axis] : 0;
    return value;
}

} // namespace

void SceneObject::SetActive(bool active) {
    if (std::exchange(activeSelf, active) != active)
        UpdateActivity();
}

void SceneObject::Destroy() {
    if (!IsDestroyed())
        scene.doomedObjects.push_back(self);
}

SceneObject* SceneObject::Parent() const {
    // The scene's own roots are the only live objects without a parent, and are never shown.
    return parent && parent->parent ? parent : nullptr;
}

void SceneObject::SetParent(SceneObject* newParent, KeepPose keep) {
    SceneObject& target = newParent ? *newParent : *scene.world;
    if (IsDestroyed() || target.IsDestroyed())
        throw NullHandleError();
    // A cycle would make the recursive walks up and down the tree endless.
    if (target.IsWithin(*this))
        throw std::invalid_argument(fmt::format("'{}' cannot be put inside itself", name));
    if (parent == &target)
        return;

    if (parent)
        std::erase(parent->children, this);
    parent = &target;
    parent->children.push_back(this);
    if (keep == KeepPose::World) {
        // Position and the world values still hold the old pose here, as UpdateWorldPose has not
        // run. An object at x = 5 put under an unrotated parent at x = 2 with scale 3 gets the
        // local x (5 - 2) / 3 = 1.
        localPosition = parent->InverseTransformPoint(Position());
        localRotation = glm::conjugate(parent->worldRotation) * worldRotation;
        localScale = DivideOrZero(worldScale, parent->worldScale);
    }
    // The pose comes before the activity, so that components which wake through the move already
    // see their new place.
    UpdateWorldPose();
    UpdateActivity();
}

SceneObject* SceneObject::FindChild(std::string_view childName) const {
    const auto found = std::ranges::find(children, childName, &SceneObject::name);
    return found != children.end() ? *found : nullptr;
}

std::vector<SceneObject*> SceneObject::Subtree(Inactive inactive) {
    std::vector<SceneObject*> found;
    CollectSubtree(inactive, found);
    return found;
}

bool SceneObject::IsWithin(const SceneObject& ancestor) const {
    return this == &ancestor || (parent && parent->IsWithin(ancestor));
}

void SceneObject::SetPosition(Vec3 position) {
    SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
}

void SceneObject::SetRotation(Quat rotation) {
    // Converting to local and back can round, so an unchanged rotation is left alone instead of
    // counting as a move.
    if (rotation != worldRotation)
        SetLocalRotation(parent ? glm::conjugate(parent->worldRotation) * rotation : rotation);
}

void SceneObject::SetPose(Vec3 position, Quat rotation) {
    // Each of the two calls may trigger OnMoved, so a component can see the new position with the
    // old rotation.
    SetPosition(position);
    SetRotation(rotation);
}

void SceneObject::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    const Quat turn = AngleAxis(degrees, axis);
    // For a half turn about the vertical axis through x = 1, an object at x = 3 has the offset 2,
    // which becomes -2 and puts it at x = -1.
    SetPose(point + turn * (Position() - point), turn * worldRotation);
}

Vec3 SceneObject::InverseTransformPoint(Vec3 point) const {
    // Undoes the transforms from the root down to this object, each in the order translation,
    // rotation, scale. No matrix is inverted, so a scale of zero gives zero instead of infinity.
    const Vec3 inParent = parent ? parent->InverseTransformPoint(point) : point;
    return DivideOrZero(glm::conjugate(localRotation) * (inParent - localPosition), localScale);
}

void SceneObject::Attach(std::shared_ptr<Component> component) {
    if (IsDestroyed())
        throw NullHandleError();
    // Object and component now hold each other; the cycle ends when the component's DestroyNow
    // takes it off the list. Refresh needs the owner, so this comes first.
    component->owner = self;
    components.push_back(component);
    component->Refresh();
}

void SceneObject::SetLocal(Vec3 position, Quat rotation, Vec3 scale) {
    // Saves the walk through the subtree and the OnMoved calls when nothing changes.
    if (position == localPosition && rotation == localRotation && scale == localScale)
        return;
    localPosition = position;
    localRotation = rotation;
    localScale = scale;
    UpdateWorldPose();
}

void SceneObject::UpdateWorldPose() {
    // Applied to a point, the scale comes first, then the rotation, then the translation.
    localToWorld = glm::scale(glm::translate(Mat4(1), localPosition) * glm::mat4_cast(localRotation), localScale);
    worldRotation = localRotation;
    worldScale = localScale;
    if (parent) {
        localToWorld = parent->localToWorld * localToWorld;
        worldRotation = parent->worldRotation * worldRotation;
        worldScale *= parent->worldScale;
    }
    // The list is walked in place, so OnMoved must not add or remove components. The children
    // still have their old world pose at this moment.
    for (const auto& component : components)
        if (component->running)
            component->OnMoved();
    for (SceneObject* child : children)
        child->UpdateWorldPose();
}

void SceneObject::UpdateActivity() {
    // All flags are set before any hook runs, so that a hook sees the whole subtree in its new state.
    std::vector<std::shared_ptr<Component>> affected;
    // The collected pointers are copies that keep the components alive, and the hooks can change
    // the object's own lists without disturbing the loop.
    CollectActivityChanges(affected);
    for (const auto& component : affected)
        component->Refresh();
}

void SceneObject::CollectActivityChanges(std::vector<std::shared_ptr<Component>>& affected) {
    const bool active = activeSelf && parent && parent->activeInHierarchy;
    // If this node stays as it was, nothing below it can change either, so the walk stops here.
    // Activating a parent thus passes over a child that is switched off itself.
    if (std::exchange(activeInHierarchy, active) == active)
        return;
    affected.insert(affected.end(), components.begin(), components.end());
    for (SceneObject* child : children)
        child->CollectActivityChanges(affected);
}

void SceneObject::CollectSubtree(Inactive inactive, std::vector<SceneObject*>& found) {
    // Whatever lies below an inactive object is inactive too, so the whole branch is skipped.
    if (inactive == Inactive::Skip && !activeInHierarchy)
        return;
    found.push_back(this);
    for (SceneObject* child : children)
        child->CollectSubtree(inactive, found);
}

void SceneObject::DestroyNow() {
    if (IsDestroyed())
        return;
    // The hooks may add components and children, or rescue a child by moving it away.
    while (!components.empty() || !children.empty()) {
        if (!components.empty())
            components.front()->DestroyNow();
        else
            children.back()->DestroyNow();
    }
    // Marked only once it is empty: from now on Attach and SetParent refuse the object, so nothing
    // can be added again.
    MarkDestroyed();
    activeInHierarchy = false;
    if (parent)
        std::erase(std::exchange(parent, nullptr)->children, this);
    // This may free the object, so it must stay the last statement. If a component or a queue
    // still holds it, it lives on, empty and inactive.
    std::exchange(self, nullptr);
}

} // namespace soma
