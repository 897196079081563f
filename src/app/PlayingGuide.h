#pragma once

#include <string>

namespace nh {

// The console player's guide (docs/playing.md), written by playing the game's own scenes headless
// on a fresh preference store: every screen's buttons and where each leads after how long, the
// level tables of the three level families and of the off-road route, and for every level its
// intro, its finish and failure volumes and what completing it saves. Nothing in it is typed by
// hand except the prose around the tables, so it follows the scenes and the behaviours' tables.
class PlayingGuide {
 public:
  explicit PlayingGuide(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}

  // The guide's parts, in the order the whole guide has them.
  enum class Section {
    Intro,         // prose and the five tasks
    Scenes,        // the build list and where each scene leads by itself
    Screens,       // every screen's buttons
    Garage,        // the trucks and their prices
    LevelScreens,  // the three level selection screens
    City,          // city levels, each played
    School,        // school lessons, each played
    Parking,       // parking levels, each played
    Offroad,       // off-road stages, each played
  };

  // The whole guide as Markdown.
  std::string markdown() const;
  // One part as it stands in the whole guide; a part plays only the scenes it reads.
  std::string section(Section part) const;

 private:
  std::string assetsDir_;
};

}  // namespace nh
