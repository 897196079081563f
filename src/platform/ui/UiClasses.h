#pragma once

namespace nh {

class Registry;

// The UI's scene-file classes: RectLayout, Caption (the route the HUD arrow follows is an engine
// component, Route).
void registerUiClasses(Registry& registry);

}  // namespace nh
