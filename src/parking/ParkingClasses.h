#pragma once

namespace nh {

class Registry;

// Registers every class of this folder with the engine's registry.
void registerParkingClasses(Registry& registry);

}  // namespace nh
