#pragma once

namespace nh {

class Registry;

// The UI's scene-file classes: RectLayout, Caption, Route.
void registerUiClasses(Registry& registry);

}  // namespace nh
