// A program linked with the engine and its headless backends only: it runs a scene of bodies,
// colliders and a sound for a second. The link test checks it needs no window, sound or physics
// library.
#include <memory>

#include "backends/headless/HeadlessConfig.h"
#include "platform/components/AudioSource.h"
#include "platform/components/Collider.h"
#include "platform/components/Rigidbody.h"
#include "platform/core/Engine.h"

int main() {
  nh::Engine engine(nh::headlessConfig());
  nh::SceneObject* truck = engine.createObject("Truck");
  truck->addComponent(engine.registry().create("Rigidbody"));
  truck->addComponent(engine.registry().create("BoxCollider"));
  auto* horn =
      static_cast<nh::AudioSource*>(truck->addComponent(engine.registry().create("AudioSource")));
  horn->play();
  engine.advance(1);
  return engine.time().frameCount == 60 ? 0 : 1;
}
