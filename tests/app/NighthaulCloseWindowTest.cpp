// The game played in a window and closed as a player closes it: the run ends cleanly. In the
// sanitizer build that takes the leak suppressions built into the game (the system's SDL2, D-Bus
// and Mesa keep start-up memory LeakSanitizer would otherwise report, and exit 1).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

// Last: Xlib's macros (None, Bool, Status) would break GoogleTest's headers.
#include <X11/Xlib.h>

namespace nh {
namespace {

namespace fs = std::filesystem;

// The top-level window named `name` of the X server, or 0.
Window findWindow(Display* display, const char* name) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
    return 0;
  }
  for (unsigned i = 0; i < count && found == 0; ++i) {
    char* title = nullptr;
    if (XFetchName(display, children[i], &title) != 0 && title != nullptr) {
      if (std::strcmp(title, name) == 0) found = children[i];
      XFree(title);
    }
  }
  if (children) XFree(children);
  return found;
}

// What a window manager's close button sends.
void askToClose(Display* display, Window window) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &e);
  XFlush(display);
}

TEST(NighthaulWindow, ClosingTheWindowEndsTheRunCleanly) {
  std::string pattern = (fs::temp_directory_path() / "nh-close-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const fs::path prefs = dir / "prefs.db", errors = dir / "stderr.txt";

  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr) << "no X server (run under tools/with-xvfb.sh)";
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("NIGHTHAUL_ASSETS", NH_SOURCE_DIR "/assets", 1);
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int none = ::open("/dev/null", O_WRONLY);
    dup2(none, 1);
    dup2(err, 2);
    execl(NH_NIGHTHAUL_BIN, NH_NIGHTHAUL_BIN, "--prefs", prefs.c_str(), "--size", "320x180",
          static_cast<char*>(nullptr));
    _exit(127);
  }

  // The window appears once the game is up (a sanitizer build on software GL takes seconds).
  Window window = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (window == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    window = findWindow(display, "Night Haul");
  }
  // A few frames drawn, sound and settings started, before the player closes it.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  if (window != 0) askToClose(display, window);
  XCloseDisplay(display);

  int raw = 0;
  for (int waited = 0; waitpid(pid, &raw, WNOHANG) == 0; ++waited) {
    if (waited == 1200) {  // 120 s
      kill(pid, SIGKILL);
      waitpid(pid, &raw, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::ifstream in(errors);
  const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(window, 0u) << "the game's window never appeared: " << err;
  ASSERT_TRUE(WIFEXITED(raw)) << err;
  EXPECT_EQ(WEXITSTATUS(raw), 0) << err;
  EXPECT_EQ(err.find("LeakSanitizer"), std::string::npos) << "a leak report (stderr above)";
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace nh
