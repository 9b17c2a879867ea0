// The window-state file in the application's Application Support folder:
// written on every store, read back, and a failure shown once in the error box.
#include "WindowFixture.h"
#include "IsolatedSettings.h"
#include "kit/AppFolders.h"
#include "kit/tests/AlertDriver.h"
#include "objc/ns/Application.h"
#include "objc/ns/UserDefaults.h"
#include "objc/Strings.h"
#include "services/TKRestorableWindow.h"
#include "services/TKWindowRestoration.h"
#include "FileContents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace services {
namespace {

namespace fs = std::filesystem;

class RestorableWindow : public crv::Window, public TKRestorableWindow {
 public:
  using crv::Window::Window;
  nlohmann::ordered_json storeData() override { return {{"tab", tab}}; }
  std::string classIdentifier() override { return "prefs"; }
  void restoreData(const nlohmann::ordered_json&, bool&) override {}
  bool doNotRestore() override { return leaveOut; }
  int tab = 0;
  bool leaveOut = false;
};

using skelby::test::contentOf;

void setQuitKeepsWindows(bool keep) {
  objc::AutoreleasePool pool;
  ns::UserDefaults::standard().setBool(keep, "NSQuitAlwaysKeepsWindows");
}

class window_state : public test::WindowFixture {
 protected:
  // Each case starts with no stored window state, as a new user does.
  void SetUp() override {
    WindowFixture::SetUp();
    fs::remove_all(expectedFile());
  }
  fs::path expectedFile() const {
    return Pelkit::userApplicationSupportFolder() / "com.tarnwick.skelby" / "TKWindowRestoration.json";
  }
};

TEST_F(window_state, store_writes_the_file_in_the_application_support_folder) {
  auto file = TKWindowRestoration::windowDataFile();
  ASSERT_TRUE(file) << file.error().text();
  EXPECT_EQ(*file, expectedFile());
  EXPECT_EQ(file->string().rfind(skelby::test::testRoot().string(), 0), 0u) << "the test's own home";
  kit_test::AlertDriver driver({"Darn It"});
  TKWindowRestoration::AutoSave();
  EXPECT_EQ(driver.alertsSeen(), 0u) << "a store that worked shows nothing";
  EXPECT_EQ(contentOf(expectedFile()), "{}");
}

TEST_F(window_state, restorable_windows_are_written_and_read_back) {
  auto prefs = shownWindow<RestorableWindow>({120, 140, 500, 320});
  prefs->setTitle("Preferences");
  prefs->tab = 2;
  auto hidden = shownWindow<RestorableWindow>({10, 10, 200, 100});
  hidden->leaveOut = true;
  TKWindowRestoration::AutoSave();
  const auto read = nlohmann::ordered_json::parse(contentOf(expectedFile()));
  ASSERT_EQ(read.size(), 1u) << read.dump();
  const base::IntRect bounds = prefs->Bounds();
  const auto& entry = read.at("0");
  EXPECT_EQ(entry.at("dimensions"), std::to_string(bounds.x()) + " " + std::to_string(bounds.y()) + " " +
                                        std::to_string(bounds.width()) + " " + std::to_string(bounds.height()));
  EXPECT_EQ(entry.at("title"), "Preferences");
  EXPECT_EQ(entry.at("classIdentifier"), "prefs");
  EXPECT_EQ(entry.at("contents").at("tab"), 2);
  EXPECT_FALSE(entry.contains("fileURL"));
  hidden->Close();
  prefs->Close();
}

TEST_F(window_state, failed_write_is_shown_once_and_keeps_nothing_half_written) {
  fs::create_directories(expectedFile() / "in the way");
  {
    kit_test::AlertDriver driver({"Darn It"});
    TKWindowRestoration::AutoSave();
    ASSERT_EQ(driver.alertsSeen(), 1u);
    const std::string& texts = driver.log().texts[0];
    // The box wraps its explanation to its width: read its lines as one text.
    std::string unwrapped = texts;
    std::replace(unwrapped.begin(), unwrapped.end(), '\n', ' ');
    EXPECT_NE(texts.find("Unable to store window restoration data"), std::string::npos) << texts;
    EXPECT_NE(unwrapped.find("Failed to write the data to the file: " + expectedFile().string() + " The file"),
              std::string::npos)
        << texts;
    EXPECT_NE(texts.find("TKWindowRestoration.AutoSave"), std::string::npos) << texts;
  }
  EXPECT_TRUE(fs::is_directory(expectedFile() / "in the way"));
  fs::remove_all(expectedFile());
  kit_test::AlertDriver driver({"Darn It"});
  TKWindowRestoration::AutoSave();
  EXPECT_EQ(driver.alertsSeen(), 0u);
  EXPECT_EQ(contentOf(expectedFile()), "{}");
}

// Under a window manager the error box takes the focus and so deactivates
// the application, which asks for a store again while the box is up.
TEST_F(window_state, failing_store_shows_its_box_once_and_never_stores_again_from_inside_it) {
  fs::create_directories(expectedFile() / "in the way");
  int storesWhileTheBoxIsUp = 0;
  bool storedFromInsideTheBox = false;
  crv::Timer deactivation;
  deactivation.Action = [&] {
    if (ns::Application::shared().modalWindow() == nil) return;
    ++storesWhileTheBoxIsUp;
    // A store now would work, and so show itself by the file it writes.
    fs::remove_all(expectedFile());
    TKWindowRestoration::AutoSave();
    storedFromInsideTheBox = storedFromInsideTheBox || fs::exists(expectedFile());
    fs::create_directories(expectedFile() / "in the way");
  };
  // Before the driver's first press (see AlertDriver), inside the box's loop.
  deactivation.setPeriod(1);
  deactivation.setRunMode(crv::Timer::Mode::Multiple);
  kit_test::AlertDriver driver({"Darn It"});
  TKWindowRestoration::AutoSave();
  deactivation.setRunMode(crv::Timer::Mode::Off);
  EXPECT_GT(storesWhileTheBoxIsUp, 0);
  EXPECT_FALSE(storedFromInsideTheBox);
  EXPECT_EQ(driver.alertsSeen(), 1u);

  TKWindowRestoration::AutoSave();  // the same failure: logged, not shown
  EXPECT_EQ(driver.alertsSeen(), 1u);

  fs::remove_all(expectedFile());
  TKWindowRestoration::AutoSave();  // it works again
  EXPECT_EQ(contentOf(expectedFile()), "{}");
  fs::remove(expectedFile());
  fs::create_directories(expectedFile() / "in the way");
  TKWindowRestoration::AutoSave();  // a failure after a success is shown again
  EXPECT_EQ(driver.alertsSeen(), 2u);
}

// The quit-time store runs from inside the application's quit; it must not
// start another quit of its own.
TEST_F(window_state, quit_store_writes_the_file_without_quitting_again) {
  int quitRequests = 0;
  application.CancelClose = [&] {
    ++quitRequests;
    return true;
  };
  setQuitKeepsWindows(true);
  TKWindowRestoration::storeOpenWindows();
  EXPECT_EQ(contentOf(expectedFile()), "{}");
  EXPECT_EQ(quitRequests, 0);
}

TEST_F(window_state, quit_store_deletes_the_file_when_windows_are_not_kept) {
  TKWindowRestoration::AutoSave();
  ASSERT_TRUE(fs::exists(expectedFile()));
  setQuitKeepsWindows(false);
  TKWindowRestoration::storeOpenWindows();
  EXPECT_FALSE(fs::exists(expectedFile()));
}

}  // namespace
}  // namespace services
