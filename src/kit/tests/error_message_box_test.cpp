/*
 * Checks the error box and its helpers. These are the write probe that tests whether a refused
 * file takes an extended attribute, the explanation texts built from class-library IO exceptions,
 * and the alerts that msgBoxError and OperationErrorBox show and log. Tests that show an alert
 * start an Application and set up an AlertDriver with the buttons to press, so no person is
 * needed. Stderr is captured to read the one line each failure logs.
 */
#include "AlertDriver.h"

#include "IsolatedSettings.h"
#include "kit/AppInfo.h"
#include "kit/ErrorMessageBox.h"

#include "corvane/ApplicationObject.h"
#include "corvane/MainThreadCall.h"

#include <gtest/gtest.h>

#include <sys/xattr.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Writes a short file under the test root, truncating any earlier file of that name, and answers
// its path.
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
  // ENOTSUP means the file system keeps no extended attributes, so there is nothing to check.
  if (result == ENOTSUP) GTEST_SKIP() << "this file system keeps no extended attributes";
  // An empty result means the probe attribute could be written.
  EXPECT_FALSE(result);
  char names[256];
  // listxattr answers the byte size of the name list, so 0 means no attribute was left behind.
  EXPECT_EQ(listxattr(file.c_str(), names, sizeof names), 0);
}

TEST(error_message_box, probe_reports_the_failing_write_itself) {
  // A stale errno set beforehand must not be what gets reported: the missing file gives ENOENT
  // from the write itself.
  errno = EEXIST;
  const auto result = Pelkit::probeFileWritability(skelby::test::testRoot() / "missing.txt");
  EXPECT_EQ(result, ENOENT);
}

TEST(error_message_box, explanation_of_class_library_failures) {
  // <appName> in the exception's own text becomes the localized app name, and the number is
  // appended as errorCode.
  EXPECT_EQ(Pelkit::IOExceptionMessageMake(crv::IOException("Volume <appName> gone", 5)),
            "Volume " + Pelkit::infoLocalizedAppName() + " gone errorCode: 5");
  // With an empty message, EACCES puts the permissions explanation at the very start.
  EXPECT_EQ(Pelkit::IOExceptionMessageMake(crv::IOException("", EACCES)).find("The permissions on the file prevent"),
            0u);
}

// Programs are not signed on this system: a refused operation is explained
// by what refuses it here, with or without a file, and never by signing or a
// security intervention of another system.
TEST(error_message_box, refused_operation_is_explained_by_this_systems_causes) {
  const fs::path file = makeFile("immutable.txt");
  // The loop runs once without a file and once with one, and both must give this system's
  // explanation.
  for (const std::optional<fs::path>& concerned : {std::optional<fs::path>{}, std::optional<fs::path>{file}}) {
    const std::string text = Pelkit::IOExceptionMessageMake(crv::IOException("", EPERM), concerned);
    EXPECT_EQ(text.find("The system does not permit " + Pelkit::infoLocalizedAppName()), 0u) << text;
    EXPECT_NE(text.find("immutable"), std::string::npos) << text;
    EXPECT_NE(text.find("read-only"), std::string::npos) << text;
    EXPECT_EQ(text.find("signing"), std::string::npos) << text;
    EXPECT_EQ(text.find("macOS"), std::string::npos) << text;
    // The last 13 characters must be exactly " errorCode: 1", which is EPERM's number.
    EXPECT_EQ(text.substr(text.size() - 13), " errorCode: 1") << text;
  }
  char names[256];
  // LE allows -1 from a file system without attributes; any positive size would mean a probe
  // attribute was written.
  EXPECT_LE(listxattr(file.c_str(), names, sizeof names), 0) << "no probe is written where nothing signs";
}

TEST(error_message_box, offers_to_show_an_existing_file_only) {
  crv::Application application;
  application.start();
  const fs::path file = makeFile("settings.json");
  {
    kit_test::AlertDriver driver({"Cancel"});
    // The file exists, so the box offers a Show button naming it, and the driver presses Cancel.
    Pelkit::msgBoxError("Unable to save", "Disk full", "Pelkit.writeToFile", file);
    ASSERT_EQ(driver.log().buttons.size(), 1u);
    const auto& buttons = driver.log().buttons[0];
    EXPECT_NE(std::find(buttons.begin(), buttons.end(), "Show \"settings.json\""), buttons.end());
    // The text is the message, the location, a blank line and then the app version.
    EXPECT_NE(driver.log().texts[0].find("Disk full\nPelkit.writeToFile\n\nApp Version: "), std::string::npos)
        << driver.log().texts[0];
  }
  {
    kit_test::AlertDriver driver({"Darn It"});
    // For a missing file there is no Show button and no Cancel, which leaves one button.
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
  // The log line is the location, a colon, the message, a full stop and the reason.
  EXPECT_NE(logged.find("TKWindowRestoration.AutoSave: Unable to store window restoration data. No space left"),
            std::string::npos)
      << logged;
  EXPECT_TRUE(driver.done());
}

// An operation that fails again while its box is up (a write made from the
// box's own loop) adds its one line to the log and no second box.
TEST(error_message_box, a_failure_while_the_operations_box_is_up_is_logged_and_shows_no_second_box) {
  crv::Application application;
  application.start();
  Pelkit::OperationErrorBox box("Your settings could not be saved", "Settings");
  kit_test::AlertDriver driver({"Darn It"});
  // From the native loop, as the settings' writes come: the box's own loop runs it.
  bool failedMeanwhile = false;
  // The queued lambda runs inside the box's own loop once box.failed below puts the alert up, so
  // showing() reads true there.
  crv::callOnMainThread([&] {
    failedMeanwhile = box.showing();
    box.failed("The disk is full.");
  });
  testing::internal::CaptureStderr();
  // This failure shows the box, and the queued failure arrives while the box is up.
  box.failed("The settings folder is read-only.");
  const std::string logged = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(failedMeanwhile) << "the second failure came while the box was up";
  // Two failures produce one alert, yet both lines must be logged once each.
  EXPECT_EQ(driver.alertsSeen(), 1u);
  const auto times = [&](const std::string& words) {
    std::size_t count = 0;
    // Each search restarts one character past the last hit, so every occurrence is counted.
    for (std::size_t at = logged.find(words); at != std::string::npos; at = logged.find(words, at + 1)) ++count;
    return count;
  };
  EXPECT_EQ(times("Settings: Your settings could not be saved. The settings folder is read-only."), 1u) << logged;
  EXPECT_EQ(times("Settings: Your settings could not be saved. The disk is full."), 1u) << logged;
}

}  // namespace
