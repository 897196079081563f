#include "frontend/LevelSelection.h"

namespace nh {

int LevelSelection::LevelNo = 0;

}  // namespace nh
