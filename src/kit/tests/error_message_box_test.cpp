#include "AlertDriver.h"

#include "IsolatedSettings.h"
#include "kit/AppInfo.h"
#include "kit/ErrorMessageBox.h"

#include "corvane/Application.h"

#include <gtest/gtest.h>

#include <sys/xattr.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

fs::path makeFile(const char* name) {
  const fs::path file = skelby::test::testRoot() / name;
  std::ofstream(file) << "user data";
  return file;
}

// Probing whether a refused file can take an attribute must not leave the
// attribute on the user's file.
TEST(error_message_box, writability_probe_leaves_no_attribute) {
  const fs::path file = makeFile("probe.txt");
  const std::optional<int> result = Pelkit::probeFileWritability(file);
  if (result == ENOTSUP) GTEST_SKIP() << "this file system keeps no extended attributes";
  EXPECT_FALSE(result);
  char names[256];
  EXPECT_EQ(listxattr(file.c_str(), names, sizeof names), 0);
}

TEST(error_message_box, probe_reports_the_failing_write_itself) {
  errno = EEXIST;
  const auto result = Pelkit::probeFileWritability(skelby::test::testRoot() / "missing.txt");
  EXPECT_EQ(result, ENOENT);
}

TEST(error_message_box, explanation_of_class_library_failures) {
  EXPECT_EQ(Pelkit::IOExceptionMessageMake(crv::IOException("Volume <appName> gone", 5)),
            "Volume " + Pelkit::infoLocalizedAppName() + " gone errorCode: 5");
  EXPECT_EQ(Pelkit::IOExceptionMessageMake(crv::IOException("", EACCES)).find("The permissions on the file prevent"),
            0u);
  // This program carries no signature.
  EXPECT_EQ(Pelkit::IOExceptionMessageMake(crv::IOException("", EPERM)),
            "This copy of " + Pelkit::infoLocalizedAppName() + " needs code signing, please contact author. errorCode: 1");
}

TEST(error_message_box, offers_to_show_an_existing_file_only) {
  crv::Application application;
  application.start();
  const fs::path file = makeFile("settings.json");
  {
    kit_test::AlertDriver driver({"Cancel"});
    Pelkit::msgBoxError("Unable to save", "Disk full", "Pelkit.writeToFile", file);
    ASSERT_EQ(driver.log().buttons.size(), 1u);
    const auto& buttons = driver.log().buttons[0];
    EXPECT_NE(std::find(buttons.begin(), buttons.end(), "Show \"settings.json\""), buttons.end());
    EXPECT_NE(driver.log().texts[0].find("Disk full\nPelkit.writeToFile\n\nApp Version: "), std::string::npos)
        << driver.log().texts[0];
  }
  {
    kit_test::AlertDriver driver({"Darn It"});
    Pelkit::msgBoxError("Unable to save", "Gone", "Pelkit.writeToFile", skelby::test::testRoot() / "gone.json");
    ASSERT_EQ(driver.log().buttons.size(), 1u);
    const auto& buttons = driver.log().buttons[0];
    EXPECT_EQ(std::count_if(buttons.begin(), buttons.end(), [](const std::string& t) { return t.rfind("Show", 0) == 0; }),
              0);
    EXPECT_EQ(std::count(buttons.begin(), buttons.end(), "Cancel"), 0) << "one button only";
  }
}

TEST(error_message_box, logs_location_message_and_reason_in_one_line) {
  crv::Application application;
  application.start();
  kit_test::AlertDriver driver({"Darn It"});
  testing::internal::CaptureStderr();
  Pelkit::msgBoxError("Unable to store window restoration data", "No space left", "TKWindowRestoration.AutoSave");
  const std::string logged = testing::internal::GetCapturedStderr();
  EXPECT_NE(logged.find("TKWindowRestoration.AutoSave: Unable to store window restoration data. No space left"),
            std::string::npos)
      << logged;
  EXPECT_TRUE(driver.done());
}

}  // namespace
