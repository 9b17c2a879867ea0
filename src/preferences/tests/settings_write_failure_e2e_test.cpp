// The launched program when its settings cannot be written, on the desktops
// users run, with real input: a tile chosen while the settings folder takes
// no new file shows the kit's error box once, naming the folder and why, and
// the choice is stored again once the folder takes files again.
#include "IsolatedSettings.h"
#include "LaunchedSkelby.h"
#include "NotchOnScreen.h"
#include "PreferencesOnScreen.h"
#include "XInput.h"
#include "XWindows.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

using namespace skelby;
using launch::kOnMain;

namespace {

// A folder in which no file can be made, renamed or removed while the object
// lives (the immutable attribute, which holds for root as well, unlike the
// permission bits). A watcher process takes the attribute off again when the
// test process ends in any way, so that the folder never outlives the test
// that way.
class ImmutableFolder {
 public:
  explicit ImmutableFolder(const std::filesystem::path& folder) {
    folder_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0 || ::ioctl(folder_, FS_IOC_GETFLAGS, &flags_) != 0) return;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    watcher_ = ::fork();
    if (watcher_ == 0) {
      // Only calls that are safe after a fork: it waits for the write end to close.
      ::setsid();
      ::signal(SIGTERM, SIG_IGN);
      ::close(ends[1]);
      char byte = 0;
      while (::read(ends[0], &byte, 1) < 0 && errno == EINTR) {
      }
      const int plain = flags_ & ~FS_IMMUTABLE_FL;
      ::ioctl(folder_, FS_IOC_SETFLAGS, &plain);
      ::_exit(0);
    }
    ::close(ends[0]);
    alive_ = ends[1];
    const int locked = flags_ | FS_IMMUTABLE_FL;
    made_ = watcher_ > 0 && ::ioctl(folder_, FS_IOC_SETFLAGS, &locked) == 0;
  }
  ImmutableFolder(const ImmutableFolder&) = delete;
  ImmutableFolder& operator=(const ImmutableFolder&) = delete;
  ~ImmutableFolder() { release(); }

  bool made() const { return made_; }

  // Takes the attribute off again.
  void release() {
    if (made_) ::ioctl(folder_, FS_IOC_SETFLAGS, &flags_);
    made_ = false;
    if (alive_ >= 0) ::close(alive_);
    alive_ = -1;
    if (watcher_ > 0) {
      while (::waitpid(watcher_, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    watcher_ = -1;
    if (folder_ >= 0) ::close(folder_);
    folder_ = -1;
  }

 private:
  int folder_ = -1;
  int flags_ = 0;
  int alive_ = -1;
  pid_t watcher_ = -1;
  bool made_ = false;
};

class settings_write_failure : public launch::PreferencesWindowTest {};

TEST_F(settings_write_failure, shows_the_box_once_with_the_folder_and_why_and_stores_again_once_it_can) {
  // With the debug log on standard error: the box's words are written there as it opens.
  auto app = start({}, {{"SKELBY_DEBUG_LOG", "1"}});
  const test::WindowInfo w = awaitPreferencesWindow(*app);
  test::ScreenImage top = launch::grabTop();
  ASSERT_TRUE(notchAppears(*app, kOnMain, top)) << app->errorOutput();
  ASSERT_FALSE(HasFailure());

  const std::filesystem::path folder = launch::prepareSettingsStore(test::testRoot() / "app");
  ImmutableFolder locked(folder);
  // Some file systems (tmpfs) and containers without the capability refuse the attribute.
  if (!locked.made()) GTEST_SKIP() << "the file system here cannot make " << folder << " immutable";
  clickTile(w, launch::kFourteenInchTile);
  ASSERT_TRUE(waitUntil([] { return launch::dialogsOnScreen().size() == 1; }))
      << "the error box\n" << app->errorOutput();
  const test::WindowInfo box = launch::dialogsOnScreen().front();
  EXPECT_EQ(box.name, "Skelby");
  const std::string words = "Settings: Your settings could not be saved. The settings folder \"" + folder.string() +
                            "\" does not let this user write in it. Changes are kept only until Skelby quits.";
  EXPECT_NE(app->errorOutput().find(words), std::string::npos) << app->errorOutput();
  const auto lost = stored("preferencesWindow.selectedTemplate");
  EXPECT_TRUE(!lost || lost->find("14-Notched") == std::string::npos) << *lost;

  // "Darn It", as the user presses it; the folder takes files again.
  test::clickAt(box.left + box.width - 50, box.top + box.height - 20);
  ASSERT_TRUE(waitUntil([] { return launch::dialogsOnScreen().empty(); })) << app->errorOutput();
  locked.release();
  clickTile(w, launch::kFourteenInchTile - 1);
  EXPECT_TRUE(storedBecomes("preferencesWindow.selectedTemplate", "16-Notched")) << app->errorOutput();
  EXPECT_TRUE(launch::dialogsOnScreen().empty()) << "a box for a write that worked";
}

}  // namespace
