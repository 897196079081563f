// nh_playing_guide [ASSETS_DIR]: prints docs/playing.md, the console player's guide, measured by
// playing the scenes of ASSETS_DIR (default: the build's assets folder). `make guide` runs it.
#include <iostream>
#include <string>

#include "app/PlayingGuide.h"

int main(int argc, char** argv) {
  const std::string assets = argc > 1 ? argv[1] : NH_ASSETS_DIR;
  std::cout << nh::PlayingGuide(assets).markdown();
  return std::cout ? 0 : 1;
}
