#include "behaviours/LookAtCamera.h"

#include "platform/components/Camera.h"
#include "platform/core/Engine.h"

namespace nh {

namespace {
// The camera on the object tagged "MainCamera" in the active scene, or nullptr.
Camera* mainCamera(const Engine& engine) {
  const Scene* scene = engine.activeScene();
  if (!scene) return nullptr;
  Camera* found = nullptr;
  scene->forEachObject([&found](SceneObject& o) {
    if (!found && o.compareTag("MainCamera")) found = o.get<Camera>();
  });
  return found;
}
}  // namespace

void LookAtCamera::start() {
  if (!lookAtCamera) lookAtCamera = mainCamera(engine());
  if (lookOnlyOnAwake) LookCam();
}

void LookAtCamera::frame() {
  if (!lookOnlyOnAwake) LookCam();
}

void LookAtCamera::LookCam() {
  if (!lookAtCamera || !lookAtCamera->object()) return;
  object()->lookAt(lookAtCamera->object()->position(), Vec3::up());
}

}  // namespace nh
