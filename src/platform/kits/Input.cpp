/*
 * Keeps the pointer as two flags, a press that endFrame clears and a hold that lasts until Up; an
 * axis never set reads 0.
 */
#include "platform/kits/Input.h"

namespace nh {

float Input::axis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

void Input::setPointer(Pointer state) {
  switch (state) {
    case Pointer::Down:
      pressedThisFrame_ = true;
      held_ = true;
      break;
    case Pointer::Held:
      held_ = true;
      break;
    case Pointer::Up:
      pressedThisFrame_ = false;
      held_ = false;
      break;
  }
}

}  // namespace nh
