#include "platform/core/EventLog.h"

#include <iostream>

namespace nh {

namespace {
std::string_view kindOf(std::string_view line) {
  auto space = line.find(' ');
  return space == std::string_view::npos ? line : line.substr(0, space);
}
}  // namespace

void EventLog::add(std::string line) {
  entries_.push_back(std::move(line));
}

std::vector<std::string> EventLog::take(std::string_view kind) {
  std::vector<std::string> taken;
  std::vector<std::string> kept;
  for (auto& e : entries_) {
    if (kind.empty() || kindOf(e) == kind) {
      taken.push_back(std::move(e));
    } else {
      kept.push_back(std::move(e));
    }
  }
  entries_ = std::move(kept);
  return taken;
}

int EventLog::count(std::string_view kind) const {
  int n = 0;
  for (const auto& e : entries_) {
    if (kindOf(e) == kind) ++n;
  }
  return n;
}

void EventLog::error(std::string message) {
  if (echoErrors_) std::cerr << "error: " << message << '\n';
  entries_.push_back("error " + std::move(message));
}

}  // namespace nh
