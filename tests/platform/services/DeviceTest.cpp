/*
 * Checks Device through the lines it leaves in an EventLog and the state it reports back. The
 * fixture's headless device records requests without acting on them, while the opener cases build
 * a windowed device on the same log and have it start real programs. Taking one kind of line out
 * of the log leaves the rest behind, so strays can be detected afterwards. The script opener sends
 * its arguments back through a named pipe, which also makes the test wait for a process that is
 * not its own child.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/services/Device.h"

namespace nh {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override { log.setEchoErrors(false); }

  EventLog log;
  // Must stay below the log: members are built in order of declaration, and the device is given
  // the log when it is built.
  Device headless{log, Device::Mode::Headless};
};

struct UrlCase {
  const char* address;
  bool opened;
  const char* why;
};

TEST_F(DeviceTest, OnlyHttpAndHttpsAddressesWithAHostAreOpened) {
  const UrlCase cases[] = {
      {"http://example.com", true, "plain http"},
      {"https://example.com/details?id=a.b&x=1#top", true, "https with path, query and fragment"},
      {"HTTPS://EXAMPLE.COM", true, "the scheme is compared without regard to case"},
      {"https://user@example.com:8443/", true, "user and port around a host"},
      {"ftp://example.com", false, "other schemes are refused"},
      {"file:///etc/passwd", false, "local files are refused"},
      {"javascript:alert(1)", false, "script addresses are refused"},
      {"https://", false, "no host"},
      {"https://:443/path", false, "a port but no host"},
      {"https://a b", false, "whitespace"},
      {"https://example.com/\tx", false, "a control character"},
      {"; rm -rf /", false, "shell text is not an address"},
      {"$(touch /tmp/nh-pwned)", false, "command substitution is not an address"},
      {"http:/example.com", false, "one slash is not the http:// form"},
      {"", false, "empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // The rows share one log and one device, and the checks below match the log's whole content,
    // so lines left by an earlier row would fail this one.
    log.clear();
    headless.openUrl(c.address);
    if (c.opened) {
      EXPECT_THAT(log.entries(), ElementsAre(std::string("open-url ") + c.address));
    } else {
      // Taking lines removes them. Once the refusal and its error are out, the log must be empty,
      // so an open-url line for a refused address would show up in the last check.
      EXPECT_EQ(log.take("url-refused").size(), 1u);
      auto errors = log.take("error");
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_THAT(errors[0], HasSubstr("only http and https addresses are opened"));
      EXPECT_TRUE(log.entries().empty());
    }
  }
}

TEST_F(DeviceTest, RefusedAddressIsLoggedWithItsReasonOnOneLine) {
  // Logged raw, the newline would split the entry and leave a line reading "quit", just what a
  // real quit request logs. The byte 0x0A must therefore appear as the four characters \x0A.
  headless.openUrl("ftp://example.com/x\nquit");
  EXPECT_THAT(log.take("url-refused"), ElementsAre("url-refused ftp://example.com/x\\x0Aquit"));
  auto errors = log.take("error");
  ASSERT_EQ(errors.size(), 1u);
  // The address is wrong in two ways, its scheme and its newline; the control character is the
  // reason given.
  EXPECT_THAT(errors[0], HasSubstr("control character"));
  EXPECT_EQ(errors[0].find('\n'), std::string::npos);
  EXPECT_FALSE(headless.quitRequested());

  headless.openUrl("file:///etc/passwd");
  EXPECT_THAT(log.take("error"), ElementsAre(HasSubstr("not an http:// or https:// address")));
}

TEST_F(DeviceTest, HeadlessModeLaunchesNoOpener) {
  // In windowed mode a missing opener is reported; headless must not even try.
  headless.setOpenerProgram("/nonexistent/opener");
  headless.openUrl("https://example.com");
  // Trying to start the missing program would add an error line, as it does in windowed mode, so a
  // single entry shows that nothing was tried.
  EXPECT_THAT(log.entries(), ElementsAre("open-url https://example.com"));
}

// A temporary directory holding an opener script that writes its arguments to a named pipe.
class DeviceOpenerTest : public DeviceTest {
 protected:
  void SetUp() override {
    // GoogleTest calls only the most derived SetUp, so the base one has to be called by hand.
    DeviceTest::SetUp();
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/nh-device-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    fifo = dir / "argv";
    // The pipe has to exist before the script runs, or the shell's redirection would create an
    // ordinary file and the reader would have nothing to wait on.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    script = dir / "opener";
    {
      // The inner scope closes the script before it is run; Linux refuses to execute a file that
      // is still open for writing.
      std::ofstream out(script);
      // The argument count comes first, then each argument on its own line. An address split at a
      // space would give a count of 2 instead of 1.
      out << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << fifo.string() << "'\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Blocks until the opener has written its arguments and closed the pipe.
  std::string readOpenerArgs() const {
    // Opening a pipe for reading waits for a writer, and reading ends when the last writer closes
    // it.
    std::ifstream in(fifo);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path dir;
  std::filesystem::path fifo;
  std::filesystem::path script;
};

TEST_F(DeviceOpenerTest, OpenerGetsTheAddressAsOneUntouchedArgument) {
  Device windowed(log, Device::Mode::Windowed);
  windowed.setOpenerProgram(script.string());
  // Shell syntax a shell would expand or split on; it must arrive byte for byte.
  const std::string address =
      "https://example.com/p?q=$(touch%20" + (dir / "pwned").string() + ")&r=`id`;s|t&u='v'\"w\"*";
  windowed.openUrl(address);
  // Stops the test on a mismatch, since reading the pipe would wait forever if the opener had
  // never started.
  ASSERT_THAT(log.entries(), ElementsAre("open-url " + address));
  EXPECT_EQ(readOpenerArgs(), "1\n" + address + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

TEST_F(DeviceOpenerTest, OpenerLeavesNoChildToReap) {
  Device windowed(log, Device::Mode::Windowed);
  windowed.setOpenerProgram("/bin/true");
  windowed.openUrl("https://example.com");
  EXPECT_THAT(log.entries(), ElementsAre("open-url https://example.com"));
  // The opener is handed to init, so this process has no child left, running or exited.
  errno = 0;
  // With WNOHANG, waitpid gives 0 for a child still running and a process id for one that has
  // exited. Only having no child at all gives -1 with ECHILD.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(DeviceOpenerTest, MissingOpenerIsReportedAndTheRunGoesOn) {
  Device windowed(log, Device::Mode::Windowed);
  const std::string openers[] = {
      "/nonexistent/opener",  // a path that does not exist
      "nh-no-such-opener",    // a name not found on PATH
      dir.string(),           // found, but a directory cannot be executed
  };
  for (const auto& opener : openers) {
    SCOPED_TRACE(opener);
    log.clear();
    windowed.setOpenerProgram(opener);
    windowed.openUrl("https://example.com");
    EXPECT_EQ(log.count("open-url"), 1);
    // Read straight after openUrl returns, so the failure to execute must have come back to this
    // process by then.
    EXPECT_THAT(log.take("error"), ElementsAre(HasSubstr(opener)));
  }
}

TEST_F(DeviceTest, MemoryIsTheOsFigureUnlessOverridden) {
  const int os = headless.memoryMB();
  EXPECT_GT(os, 0);
  // Guards against reporting kB or bytes: compare with the physical page count.
  const long long pageMB =
      static_cast<long long>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGE_SIZE) / (1024LL * 1024);
  // A factor of four either way leaves room for different ways of counting, yet catches a wrong
  // unit. With 8192 MB of pages, 2049 to 32768 passes, while the same amount in kB would be
  // 8388608.
  EXPECT_GT(os, pageMB / 4);
  EXPECT_LT(os, pageMB * 4 + 1);

  headless.setMemoryOverrideMB(3072);
  EXPECT_EQ(headless.memoryMB(), 3072);
  headless.setMemoryOverrideMB(2049);
  EXPECT_EQ(headless.memoryMB(), 2049);
  headless.setMemoryOverrideMB(std::nullopt);
  EXPECT_EQ(headless.memoryMB(), os);
}

TEST_F(DeviceTest, QualityLevelSwitchesAreLoggedAndOutOfRangeLevelsRefused) {
  EXPECT_EQ(headless.qualityLevel(), 2);
  EXPECT_TRUE(headless.setQualityLevel(0, true));
  EXPECT_TRUE(headless.lastQualityChangeExpensive());
  EXPECT_TRUE(headless.setQualityLevel(1, false));
  EXPECT_FALSE(headless.lastQualityChangeExpensive());
  EXPECT_THAT(log.take(), ElementsAre("quality 0", "quality 1"));

  // The nearest levels outside the valid range 0 to 2. Level 1, the last one accepted, must stay
  // in force.
  for (int level : {-1, 3}) {
    SCOPED_TRACE(level);
    EXPECT_FALSE(headless.setQualityLevel(level, true));
    EXPECT_EQ(headless.qualityLevel(), 1);
    EXPECT_THAT(log.take(), ElementsAre(HasSubstr("error quality level")));
  }
  EXPECT_EQ(Device::qualityLevelName(0), "Low");
  EXPECT_EQ(Device::qualityLevelName(1), "Medium");
  EXPECT_EQ(Device::qualityLevelName(2), "High");
  EXPECT_EQ(Device::qualityLevelName(3), "");
}

TEST_F(DeviceTest, QuitAndVibrateAreRecordedAndTheRunGoesOn) {
  EXPECT_FALSE(headless.quitRequested());
  headless.vibrate();
  headless.quit();
  // Still recorded after quit, which sets a flag and does not end the process.
  headless.vibrate();
  EXPECT_TRUE(headless.quitRequested());
  EXPECT_THAT(log.take(), ElementsAre("vibrate", "quit", "vibrate"));
}

TEST_F(DeviceTest, StoreDetailsUrlCarriesTheEncodedPackageId) {
  EXPECT_EQ(headless.storeDetailsUrl(headless.packageId()),
            "https://store.nighthaul.example/details?id=com.nighthaul.game");
  EXPECT_EQ(headless.storeDetailsUrl(headless.otherAppPackageId()),
            "https://store.nighthaul.example/details?id=com.nighthaul.parking");
  headless.setStoreDetailsBase("https://shop.example/app");
  // Each byte is encoded by itself, so the two UTF-8 bytes of the accented letter become %C3%A9,
  // and the space becomes %20 rather than a plus sign.
  headless.setOtherAppPackageId("a b&c=d/\xC3\xA9");
  // Reserved characters and non-ASCII bytes must not leak into the query.
  EXPECT_EQ(headless.storeDetailsUrl(headless.otherAppPackageId()),
            "https://shop.example/app?id=a%20b%26c%3Dd%2F%C3%A9");
}

TEST_F(DeviceTest, SleepTimeoutIsNeverOrPositiveSeconds) {
  EXPECT_EQ(headless.sleepTimeout(), Device::kSleepSystemSetting);
  headless.setSleepTimeoutNever();
  EXPECT_TRUE(headless.sleepsNever());
  // Zero is refused with one error, and the earlier "never" setting stays.
  headless.setSleepTimeoutSeconds(0);
  EXPECT_TRUE(headless.sleepsNever());
  EXPECT_EQ(log.count("error"), 1);
  headless.setSleepTimeoutSeconds(30);
  EXPECT_EQ(headless.sleepTimeout(), 30);
}

}  // namespace
}  // namespace nh
