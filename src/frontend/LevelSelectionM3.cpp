#include "frontend/LevelSelectionM3.h"

namespace nh {

int LevelSelectionM3::LevelNo = 0;

}  // namespace nh
