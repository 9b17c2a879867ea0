// The launched program when its settings cannot be written, on the desktops
// users run, with real input: a tile chosen while the settings folder takes
// no new file shows the kit's error box once, naming the folder and why, and
// the choice is stored again once the folder takes files again.
#include "ImmutableFolder.h"
#include "IsolatedSettings.h"
#include "LaunchedSkelby.h"
#include "NotchOnScreen.h"
#include "PreferencesOnScreen.h"
#include "XInput.h"
#include "XWindows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace skelby;
using launch::kOnMain;

namespace {

class settings_write_failure : public launch::PreferencesWindowTest {};

TEST_F(settings_write_failure, shows_the_box_once_with_the_folder_and_why_and_stores_again_once_it_can) {
  // With the debug log on standard error: the box's words are written there as it opens.
  auto app = start({}, {{"SKELBY_DEBUG_LOG", "1"}});
  const test::WindowInfo w = awaitPreferencesWindow(*app);
  test::ScreenImage top = launch::grabTop();
  ASSERT_TRUE(notchAppears(*app, kOnMain, top)) << app->errorOutput();
  ASSERT_FALSE(HasFailure());

  const std::filesystem::path folder = launch::prepareSettingsStore(test::testRoot() / "app");
  test::ImmutableFolder locked(folder);
  // Some file systems (tmpfs) and containers without the capability refuse the attribute.
  if (!locked.made()) GTEST_SKIP() << "the file system here cannot make " << folder << " immutable";
  clickTile(w, launch::kFourteenInchTile);
  ASSERT_TRUE(waitUntil([] { return launch::dialogsOnScreen().size() == 1; }))
      << "the error box\n" << app->errorOutput();
  const test::WindowInfo box = launch::dialogsOnScreen().front();
  EXPECT_EQ(box.name, "Skelby");
  const std::string words = "Settings: Your settings could not be saved. The settings folder \"" + folder.string() +
                            "\" does not let this user write in it: Operation not permitted. Skelby writes its settings again "
                            "at the next change and when it quits; changes it cannot write by then are lost.";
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
