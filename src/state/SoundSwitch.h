#pragma once

namespace nh {

class Engine;

// Sets the global listener volume from the saved sound switch "Music": 1 when it reads on (0),
// otherwise 0. Scenes that follow a muted level completion call it at their start so the
// player's choice, not the completion, decides what is heard.
void applySoundSwitch(Engine& engine);

}  // namespace nh
