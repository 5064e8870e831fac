/*
 * Makes the viewer's scene object with its pose and camera, and later destroys it if the handle
 * still holds one.
 */
#include "viewer/viewer_object.h"

#include "viewer/camera/camera_rig.h"

namespace soma {

ViewerObject::ViewerObject(Scene& scene) : object(scene.Create(std::string(kName))) {
    object->SetPose(CameraRig::kStartPosition, LookRotation(CameraRig::kDefaultTarget - CameraRig::kStartPosition));
    object->AddComponent<Camera>();
}

ViewerObject::~ViewerObject() {
    if (object)
        object->Destroy();
}

} // namespace soma
