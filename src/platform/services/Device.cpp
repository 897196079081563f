/*
 * Carries out requests to the host system and keeps the device settings, logging actions and
 * refusals. An address to open is first checked and then logged; only in windowed mode does it go
 * on to an external opener program, which is found on PATH and started detached. Settings out of
 * range are refused with an error and leave the old value in place. Quitting only raises a flag,
 * and a quality change only records the level.
 */
#include "platform/services/Device.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

// POSIX leaves this declaration to the program; execve() below hands the environment on through
// it.
extern char** environ;

namespace nh {

namespace {

// Indexed by quality level, so the order must match the level numbers.
constexpr std::array<std::string_view, Device::kQualityLevelCount> kQualityNames = {"Low", "Medium",
                                                                                    "High"};

constexpr long long kBytesPerMB = 1024LL * 1024LL;

int clampToInt(long long megabytes) {
  return megabytes > INT_MAX ? INT_MAX : static_cast<int>(megabytes);
}

// MemTotal from /proc/meminfo (kB), falling back to the physical page count.
int readOsMemoryMB() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  long long kilobytes = 0;
  // Extraction also fails on a line whose second word is not a number, which ends the loop and
  // leads to the fallback.
  while (meminfo >> key >> kilobytes) {
    if (key == "MemTotal:") return clampToInt(kilobytes / 1024);
    // Skips the unit after the number, which would otherwise be read as the next key.
    meminfo.ignore(INT_MAX, '\n');
  }
  long pages = sysconf(_SC_PHYS_PAGES);
  long pageSize = sysconf(_SC_PAGE_SIZE);
  // sysconf() gives -1 when a value is unavailable; the memory is then reported as 0.
  if (pages <= 0 || pageSize <= 0) return 0;
  // Widened before multiplying, as long may have 32 bits: 4194304 pages of 4096 bytes give 16384
  // MB.
  return clampToInt(static_cast<long long>(pages) * pageSize / kBytesPerMB);
}

// Takes an unsigned byte because UTF-8 bytes from 0x80 up would be negative as signed chars and
// count as below 0x20.
bool isControl(unsigned char c) {
  return c < 0x20 || c == 0x7f;
}

// Only the text is folded to lower case, so the prefix must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The host part of "scheme://[user@]host[:port][/...]", or empty.
std::string_view hostOf(std::string_view afterScheme) {
  // For "user@host:80/x" this keeps "user@host:80"; the steps below drop "user@" and then ":80",
  // leaving "host".
  std::string_view authority = afterScheme.substr(0, afterScheme.find_first_of("/?#"));
  if (auto at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  if (!authority.empty() && authority.front() == '[') {  // IPv6 literal
    // The colons inside the brackets do not start a port, so the bracket ends the host; without a
    // closing one the host is empty and the address is refused.
    auto close = authority.find(']');
    return close == std::string_view::npos ? std::string_view{} : authority.substr(1, close - 1);
  }
  return authority.substr(0, authority.find(':'));
}

// Why an address may not be opened, or empty when it may.
std::string_view refusalReason(std::string_view address) {
  // The first failed check gives the reason. The reasons are string literals, so the returned view
  // stays valid after the call.
  if (address.empty()) return "the address is empty";
  for (char c : address) {
    if (isControl(static_cast<unsigned char>(c))) return "the address contains a control character";
  }
  // Tabs and line breaks were already caught as control characters, which leaves only the space.
  if (address.find(' ') != std::string_view::npos) return "the address contains whitespace";
  std::string_view rest;
  if (startsWithNoCase(address, "http://")) {
    rest = address.substr(7);
  } else if (startsWithNoCase(address, "https://")) {
    rest = address.substr(8);
  } else {
    return "the address is not an http:// or https:// address";
  }
  if (hostOf(rest).empty()) return "the address has no host";
  return {};
}

// Control characters written as \xNN so a refused address cannot split or forge log lines.
std::string printable(std::string_view address) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : address) {
    auto byte = static_cast<unsigned char>(c);
    if (isControl(byte)) {
      // The high half of the byte comes first: a line feed, 0x0A, becomes \x0A.
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      out += c;
    }
  }
  return out;
}

// Works byte by byte, so a space becomes %20 and a two-byte UTF-8 character becomes two escapes.
std::string urlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                      (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    }
  }
  return out;
}

// A program name without a slash is looked up on PATH, as the shell would, but here in the parent
// so the forked child only has to exec.
std::optional<std::string> findProgram(const std::string& program) {
  if (program.empty()) return std::nullopt;
  // Returned without a check; if it cannot be run, the failure comes back from execve().
  if (program.find('/') != std::string::npos) return program;
  const char* pathVar = std::getenv("PATH");
  std::string_view dirs =
      pathVar != nullptr && *pathVar != '\0' ? pathVar : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    auto colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    // An empty PATH entry means the current directory.
    std::string candidate = std::string(dir.empty() ? "." : dir) + "/" + program;
    struct stat info {};
    // Directories can carry the execute bit too, hence the test for a regular file.
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (colon == std::string_view::npos) return std::nullopt;
    dirs.remove_prefix(colon + 1);
  }
}

void reportErrno(int fd, int error) {
  // Nothing more can be done if the parent is gone; the result is ignored on purpose.
  ssize_t written = write(fd, &error, sizeof error);
  (void)written;
}

// Starts `path` with `argv` detached from this process and returns 0, or the errno of the failed
// start. A double fork hands the program to init, so it is reaped without our waiting for it; a
// close-on-exec pipe tells us whether the exec itself succeeded.
int startDetached(const std::string& path, std::vector<char*>& argv) {
  std::array<int, 2> status{};
  // Close-on-exec makes a successful exec close the last write end, so the parent reads end of
  // file; a failed one sends its errno instead.
  if (pipe2(status.data(), O_CLOEXEC) != 0) return errno;
  pid_t child = fork();
  if (child < 0) {
    // Saved first, since close() may change errno.
    int error = errno;
    close(status[0]);
    close(status[1]);
    return error;
  }
  if (child == 0) {
    // Only async-signal-safe calls from here on: the game may have other threads.
    close(status[0]);
    pid_t grandchild = fork();
    if (grandchild < 0) {
      reportErrno(status[1], errno);
      _exit(1);
    }
    // The middle process leaves at once, orphaning the grandchild. _exit() skips the exit handlers
    // and stdio buffers copied from the parent.
    if (grandchild > 0) _exit(0);
    execve(path.c_str(), argv.data(), environ);
    // Reached only when execve() failed, as it does not return on success.
    reportErrno(status[1], errno);
    _exit(127);
  }
  // The parent's own write end must be closed before reading, or the read below would never see
  // end of file.
  close(status[1]);
  // Reaps the short-lived middle process, trying again when a signal interrupts the wait.
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got = 0;
  do {
    got = read(status[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  close(status[0]);
  // A whole int is the errno of a failed fork or exec; no bytes mean that the program started.
  return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

}  // namespace

Device::Device(EventLog& log, Mode mode) : log_(log), mode_(mode) {}

int Device::memoryMB() const {
  // The override is looked at on each call, while the system's figure is read once and kept, even
  // when it is 0.
  if (memoryOverrideMB_) return *memoryOverrideMB_;
  if (!osMemoryMB_) osMemoryMB_ = readOsMemoryMB();
  return *osMemoryMB_;
}

void Device::vibrate() {
  log_.add("vibrate");
}

void Device::openUrl(std::string_view address) {
  std::string shown = printable(address);
  if (std::string_view reason = refusalReason(address); !reason.empty()) {
    log_.add("url-refused " + shown);
    log_.error("refused to open \"" + shown + "\": " + std::string(reason) +
               "; only http and https addresses are opened");
    return;
  }
  // Logged in either mode, before the opener is tried, so the entry does not prove that anything
  // opened.
  log_.add("open-url " + shown);
  if (mode_ == Mode::Windowed) launchOpener(std::string(address));
}

void Device::launchOpener(const std::string& address) {
  std::optional<std::string> path = findProgram(openerProgram_);
  if (!path) {
    log_.error("could not open \"" + address + "\": the opener \"" + openerProgram_ +
               "\" was not found");
    return;
  }
  // argv needs writable strings, so these copies must live until startDetached() returns. The
  // address is a single argument with no shell between, so characters such as & reach the opener
  // unchanged.
  std::string programName = openerProgram_;
  std::string argument = address;
  std::vector<char*> argv = {programName.data(), argument.data(), nullptr};
  if (int error = startDetached(*path, argv); error != 0) {
    log_.error("could not open \"" + address + "\": starting the opener \"" + *path +
               "\" failed: " + std::generic_category().message(error));
  }
}

void Device::quit() {
  log_.add("quit");
  quitRequested_ = true;
}

std::string Device::storeDetailsUrl(std::string_view packageId) const {
  // Only the id is encoded; the base is used as it stands.
  return storeDetailsBase_ + "?id=" + urlEncode(packageId);
}

void Device::setSleepTimeoutSeconds(int seconds) {
  if (seconds <= 0) {
    log_.error("screen sleep timeout of " + std::to_string(seconds) +
               " s refused; it must be at least 1 s");
    return;
  }
  sleepTimeout_ = seconds;
}

bool Device::setQualityLevel(int level, bool applyExpensiveChanges) {
  if (level < 0 || level >= kQualityLevelCount) {
    log_.error("quality level " + std::to_string(level) + " refused; the levels are 0 to " +
               std::to_string(kQualityLevelCount - 1));
    return false;
  }
  qualityLevel_ = level;
  // The flag is only remembered here; it does not affect whether the level is accepted.
  lastQualityChangeExpensive_ = applyExpensiveChanges;
  log_.add("quality " + std::to_string(level));
  return true;
}

std::string_view Device::qualityLevelName(int level) {
  // A level outside the table gives an empty name rather than an error.
  if (level < 0 || level >= kQualityLevelCount) return {};
  return kQualityNames[static_cast<std::size_t>(level)];
}

double Device::framePeriod(double displayHz) const {
  // A positive target rate wins over the display: 30 gives about 0.033 s.
  if (targetFrameRate_ > 0) return 1.0 / targetFrameRate_;
  // A zero, negative, infinite or NaN display rate falls back to 60 Hz; NaN fails the first
  // comparison.
  return displayHz > 0 && std::isfinite(displayHz) ? 1.0 / displayHz : 1.0 / 60;
}

}  // namespace nh
