/*
 * Keeps a bounded queue of text lines, oldest first, and a tally by kind of those pushed out at
 * capacity. A line's kind is not stored but cut from its text at each match.
 */
#include "platform/core/EventLog.h"

#include <algorithm>
#include <iostream>

namespace nh {

namespace {
// The result points into the caller's text; a line without a space is all kind.
std::string_view kindOf(std::string_view line) {
  auto space = line.find(' ');
  return space == std::string_view::npos ? line : line.substr(0, space);
}
}  // namespace

void EventLog::add(std::string line) {
  if (!recording_) return;
  entries_.push_back(std::move(line));
  if (entries_.size() <= kCapacity) return;
  // This view points into the front line, so the tally comes before pop_front frees that text; a
  // new key gets its own copy.
  const std::string_view kind = kindOf(entries_.front());
  auto it = dropped_.find(kind);
  if (it == dropped_.end()) it = dropped_.emplace(std::string(kind), 0).first;
  ++it->second;
  entries_.pop_front();
}

std::vector<std::string> EventLog::take(std::string_view kind) {
  std::vector<std::string> taken;
  std::deque<std::string> kept;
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

long long EventLog::takeDropped(std::string_view kind) {
  long long n = 0;
  if (kind.empty()) {
    for (const auto& [k, count] : dropped_) n += count;
    dropped_.clear();
    return n;
  }
  if (auto it = dropped_.find(kind); it != dropped_.end()) {
    n = it->second;
    dropped_.erase(it);
  }
  return n;
}

int EventLog::count(std::string_view kind) const {
  int n = 0;
  // Unlike in take, an empty kind is no wildcard here: it matches only lines that are empty or
  // start with a space.
  for (const auto& e : entries_) {
    if (kindOf(e) == kind) ++n;
  }
  return n;
}

long long EventLog::dropped(std::string_view kind) const {
  auto it = dropped_.find(kind);
  return it == dropped_.end() ? 0 : it->second;
}

void EventLog::clear() {
  entries_.clear();
  dropped_.clear();
}

void EventLog::error(std::string message) {
  if (echoErrors_) std::cerr << "error: " << message << '\n';
  add("error " + std::move(message));
}

bool EventLog::isKind(std::string_view kind) const {
  if (std::find(kKinds.begin(), kKinds.end(), kind) != kKinds.end()) return true;
  // A kind may have lost all its lines to the capacity and remain only in this tally.
  if (dropped_.find(kind) != dropped_.end()) return true;
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const std::string& e) { return kindOf(e) == kind; });
}

}  // namespace nh
