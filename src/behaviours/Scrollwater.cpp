/*
 * Derives the offset from total game time, so frames keep no running sum.
 */
#include "behaviours/Scrollwater.h"

#include "platform/core/GameTime.h"
#include "platform/components/MeshRenderer.h"

namespace nh {

void Scrollwater::start() {
  rend = object()->get<MeshRenderer>();
}

void Scrollwater::frame() {
  if (!rend) return;
  // At speed 0.5, 3 seconds give an offset of 1.5.
  const float offset = static_cast<float>(time().time) * scrollSpeed;
  rend->material().setTextureOffset("_MainTex", Vec2{offset, 0});
}

}  // namespace nh
