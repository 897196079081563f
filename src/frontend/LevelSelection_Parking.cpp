/*
 * Defines the static chosen level of this screen class, starting at 0.
 */
#include "frontend/LevelSelection_Parking.h"

namespace nh {

int LevelSelection_Parking::LevelNo = 0;

}  // namespace nh
