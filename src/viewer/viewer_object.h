// The viewer's own scene object: the camera at the start pose, and the components of input and picking beside it.
#pragma once

#include "engine/render/camera.h"

namespace soma {

// Made by the container; its components are bound as services of their own. Destroys the object with it.
class ViewerObject {
public:
    static constexpr std::string_view kName = "Viewer";

    explicit ViewerObject(Scene& scene);
    ~ViewerObject();
    ViewerObject(const ViewerObject&) = delete;

    SceneObject& Object() const { return *object; }
    Camera& GetCamera() const { return *object->GetComponent<Camera>(); }

private:
    Handle<SceneObject> object;
};

} // namespace soma
