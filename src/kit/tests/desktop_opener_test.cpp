// Web pages go to the desktop's opener as one argument, without a shell and
// without an alert of the class library; an opener that cannot start or that
// fails is reported with the error box.

#include "AlertDriver.h"

#include "FileContents.h"
#include "IsolatedSettings.h"
#include "KeptEnvironment.h"
#include "RunLoopUntil.h"
#include "kit/DesktopOpener.h"

#include "corvane/ApplicationObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

using skelby::test::contentOf;

// A stand-in for the desktop's opener: records each argument on its own line
// and ends with `exitCode`. Answers the record's path.
fs::path installOpener(int exitCode) {
  const fs::path bin = skelby::test::testRoot() / "bin";
  fs::create_directories(bin);
  const fs::path record = skelby::test::testRoot() / "opened.txt";
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n--\\n' \"$a\" >> '"
                                  << record.string() << "'; done\nexit " << exitCode << "\n";
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
  return record;
}

// Each case starts without an earlier case's record and leaves the PATH as
// it found it.
class desktop_opener : public testing::Test {
 protected:
  void SetUp() override { fs::remove(skelby::test::testRoot() / "opened.txt"); }

 private:
  skelby::test::KeptEnvironmentVariable path_{"PATH"};
};

TEST_F(desktop_opener, web_page_goes_to_the_opener_as_one_argument_without_an_alert) {
  crv::Application application;
  application.start();
  const fs::path opened = installOpener(0);
  kit_test::AlertDriver driver({"OK", "Darn It"});
  const std::string url = "https://tarnwick.example/skelby?from=$(touch%20x)&a='b'";
  EXPECT_TRUE(Pelkit::openWebPage(url, "App.HelpVisitpublishersWebsite"));
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return contentOf(opened).find("--") != std::string::npos; }));
  skelby::test::runLoopFor(std::chrono::milliseconds(300));
  EXPECT_EQ(contentOf(opened), url + "\n--\n");
  EXPECT_EQ(driver.alertsSeen(), 0u);
}

TEST_F(desktop_opener, failures_are_reported_with_their_reason) {
  crv::Application application;
  application.start();
  const struct {
    const char* title;
    const char* url;
    int opener;  // exit code of the stand-in; -1: no opener on the PATH
    bool started;
    const char* reason;
  } cases[] = {
      {"no program for web pages", "https://tarnwick.example", 3, true, "no program set up to open it"},
      {"opener missing", "https://tarnwick.example", -1, false, "could not be started"},
      {"not a web page", "file:///etc/passwd", 0, false, "is not the address of a web page"},
  };
  for (const auto& c : cases) {
    const fs::path opened = installOpener(c.opener < 0 ? 0 : c.opener);
    const std::string path = std::getenv("PATH");
    if (c.opener < 0) setenv("PATH", (skelby::test::testRoot() / "empty").c_str(), 1);
    kit_test::AlertDriver driver({"Darn It"});
    EXPECT_EQ(Pelkit::openWebPage(c.url, "App.HelpVisitpublishersWebsite"), c.started) << c.title;
    // Only the opener goes missing: GNUstep's own helpers, which the alert
    // may start, are found as before.
    setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(skelby::test::runLoopUntil([&] { return driver.alertsSeen() > 0; })) << c.title;
    EXPECT_NE(driver.log().texts[0].find("Unable to open the web page"), std::string::npos) << driver.log().texts[0];
    EXPECT_NE(driver.log().texts[0].find(c.reason), std::string::npos) << driver.log().texts[0];
    EXPECT_NE(driver.log().texts[0].find("App.HelpVisitpublishersWebsite"), std::string::npos) << c.title;
    if (!c.started) {
      EXPECT_FALSE(fs::exists(opened)) << c.title;
    }
    fs::remove(opened);
  }
}

}  // namespace
