#include "platform/services/PlayerSettings.h"

#include <fstream>
#include <ostream>

namespace nh {

namespace {

// What the settings file holds, as a 64-bit FNV-1a hash of its bytes; none when it cannot be
// read. The file is small, so reading it twice a second costs nothing, and unlike its time and
// size this sees every edit: one that keeps the size within the file system's clock tick, a tool
// that puts the old modification time back, a file replaced by another.
std::optional<std::uint64_t> fileStamp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::uint64_t hash = 14695981039346656037ull;
  char buffer[4096];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      hash = (hash ^ static_cast<unsigned char>(buffer[i])) * 1099511628211ull;
    }
  }
  if (in.bad()) return std::nullopt;
  return hash;
}

}  // namespace

PlayerSettings::PlayerSettings(std::filesystem::path path, std::ostream& messages)
    : path_(std::move(path)), messages_(&messages) {
  values_ = Settings::load(*path_, messages);
  stamp_ = fileStamp(*path_);
}

bool PlayerSettings::save() {
  bool saved = true;
  if (path_) {
    saved = values_.save(*path_, *messages_);
    stamp_ = fileStamp(*path_);
  }
  tell();
  return saved;
}

bool PlayerSettings::reloadIfChanged() {
  if (!path_) return false;
  const auto now = fileStamp(*path_);
  if (!now || now == stamp_) return false;
  stamp_ = now;
  values_ = Settings::load(*path_, *messages_);
  tell();
  return true;
}

int PlayerSettings::addListener(Listener listener) {
  listeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void PlayerSettings::removeListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void PlayerSettings::tell() {
  // A copy: a listener may add or remove listeners.
  const auto listeners = listeners_;
  for (const auto& [id, l] : listeners) l(values_);
}

bool PlayerSettings::keyPressed(const std::string& key) {
  if (!capture_) return false;
  // The screen usually stops the capture from inside; keep the function alive meanwhile.
  const KeyCapture capture = capture_;
  capture(key);
  return true;
}

}  // namespace nh
