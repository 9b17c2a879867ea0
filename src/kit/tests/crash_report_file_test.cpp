#include "AlertDriver.h"

#include "FileContents.h"
#include "IsolatedSettings.h"
#include "KeptEnvironment.h"
#include "LibraryRefusal.h"
#include "RunAlone.h"
#include "RunLoopUntil.h"
#include "kit/AppInfo.h"
#include "kit/CrashReport.h"
#include "kit/CryptoLibrary.h"
#include "kit/Digest.h"

#include "corvane/ApplicationObject.h"
#include "corvane/Exceptions.h"
#include "objc/ExceptionGuard.h"
#include "objc/Ref.h"
#include "objc/ns/Collections.h"

#include <gtest/gtest.h>

#include <link.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>

// Outside the unnamed namespace, so that the stack can name them.
constexpr int kSaveThrowLine = __LINE__ + 1;
[[gnu::noinline]] void saveSettingsThatFail() { throw crv::IOException("disk gone", 5); }

// What a report says of the failure above, caught where it was thrown.
Pelkit::ExceptionSummary summaryOfTheFailedSave() {
  try {
    saveSettingsThatFail();
  } catch (...) {
    return Pelkit::summarizeException(std::current_exception());
  }
  return {};
}

// A failure raised inside the native code (an index beyond an empty array),
// which becomes a C++ exception only where the guard catches it. The pool
// it unwinds through releases what it holds, the raised object included.
[[gnu::noinline]] void readBeyondTheList() {
  objc::guarded([] {
    objc::AutoreleasePool pool;
    ns::Array::empty().objectAt(5);
  });
}

namespace {

namespace fs = std::filesystem;

using skelby::test::contentOf;

std::vector<fs::path> reports() {
  std::vector<fs::path> found;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(Pelkit::diagnosticReportsFolder(), ignored)) {
    found.push_back(entry.path());
  }
  return found;
}

// Whether a library whose file name begins with `prefix` is mapped into this
// process.
bool libraryLoaded(std::string_view prefix) {
  struct Search {
    std::string_view prefix;
    bool found = false;
  } search{prefix};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        s->found |= info->dlpi_name != nullptr && fs::path(info->dlpi_name).filename().string().starts_with(s->prefix);
        return 0;
      },
      &search);
  return search.found;
}

// Each case starts without the reports and the opener's record of earlier
// cases of its process, and leaves the PATH as it found it.
class CrashReportTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(Pelkit::diagnosticReportsFolder());
    fs::remove(skelby::test::testRoot() / "opened.txt");
  }

 private:
  skelby::test::KeptEnvironmentVariable path_{"PATH"};
};
using crash_report_file = CrashReportTest;
using crash_report = CrashReportTest;

TEST_F(crash_report_file, lands_in_the_user_library_diagnostic_reports) {
  EXPECT_EQ(Pelkit::diagnosticReportsFolder(),
            skelby::test::testRoot() / "home" / "Library" / "Logs" / "DiagnosticReports");
  const std::string report = Pelkit::reportText({"crv::IOException", 13, "", "Disk full", {"prefs.Save", "main"}});
  const auto file = Pelkit::writeCrashReportFile(report);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->parent_path(), Pelkit::diagnosticReportsFolder());
  EXPECT_EQ(file->extension(), ".error");
  const std::string text = contentOf(*file);
  EXPECT_EQ(text.rfind(std::string(58, '/') + "\n/// Error Report written @ ", 0), 0u) << text;
  EXPECT_NE(text.find("\n\ncrv::IOException: 13 message:Disk full\nprefs.Save\nmain\n\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" @ "), std::string::npos) << "the hardware line";

}

// Reports written within one second share their file, each after the other
// with its own banner; a report of another second gets a file of its own.
TEST_F(crash_report_file, reports_of_one_second_append_to_one_file) {
  const std::time_t instant = 1700000000;
  const auto first = Pelkit::writeCrashReportFile("First: 1\n", instant);
  const auto second = Pelkit::writeCrashReportFile("Second: 2\n", instant);
  const auto later = Pelkit::writeCrashReportFile("Later: 3\n", instant + 1);
  ASSERT_TRUE(first && second && later);
  EXPECT_EQ(*second, *first);
  EXPECT_NE(*later, *first);
  EXPECT_EQ(reports().size(), 2u);
  const std::string both = contentOf(*first);
  const std::size_t firstReport = both.find("First: 1");
  const std::size_t secondBanner = both.find("/// Error Report written @ ", firstReport);
  ASSERT_NE(firstReport, std::string::npos) << both;
  ASSERT_NE(secondBanner, std::string::npos) << both;
  EXPECT_NE(both.find("Second: 2", secondBanner), std::string::npos) << both;
  EXPECT_EQ(both.find("Later"), std::string::npos) << both;
}

// The application line of the running program: its memory in the kit's own
// byte text, and no stand-in for a count that nothing keeps.
TEST_F(crash_report_file, application_line_of_the_running_program) {
  const std::string line = Pelkit::reportApplicationInfo();
  EXPECT_EQ(line.rfind(Pelkit::infoVersionString() + ", ", 0), 0u) << line;
  EXPECT_EQ(line.find('?'), std::string::npos) << line;
  EXPECT_EQ(line.find("obj)"), std::string::npos) << line;
  EXPECT_EQ(line.find("Zero"), std::string::npos) << line;
  EXPECT_TRUE(line.find(" KB, ") != std::string::npos || line.find(" MB, ") != std::string::npos ||
              line.find(" GB, ") != std::string::npos)
      << line;
}

TEST_F(crash_report_file, an_unusable_folder_writes_nothing_and_does_not_fail) {
  const fs::path logs = skelby::test::testRoot() / "home" / "Library" / "Logs";
  fs::create_directories(logs);
  std::ofstream(logs / "DiagnosticReports") << "not a folder";
  EXPECT_FALSE(Pelkit::writeCrashReportFile("E: 1\n"));
}

TEST_F(crash_report_file, summary_carries_the_stack_of_the_throw) {
  const auto summary = summaryOfTheFailedSave();
  ASSERT_FALSE(summary.stack.empty());
  bool named = false;
  for (const auto& frame : summary.stack) named |= frame.find("saveSettingsThatFail") != std::string::npos;
  EXPECT_TRUE(named) << Pelkit::reportText(summary);
  // With the debug information the frame says where its source is.
  EXPECT_EQ(summary.stack.front(),
            "saveSettingsThatFail() at src/kit/tests/crash_report_file_test.cpp:" + std::to_string(kSaveThrowLine))
      << Pelkit::reportText(summary);
}

// libdw comes with the first report that names frames, not with the
// program: a launch that reports nothing neither maps it nor has the dynamic
// linker search it.
TEST_F(crash_report_file, the_debug_information_library_is_loaded_by_the_first_report_that_names_frames) {
  if (libraryLoaded("libdw.so")) return skelby::test::runCurrentTestAlone("libdw loaded before any report");
  const auto summary = summaryOfTheFailedSave();
  ASSERT_FALSE(summary.stack.empty());
  EXPECT_EQ(summary.stack.front(),
            "saveSettingsThatFail() at src/kit/tests/crash_report_file_test.cpp:" + std::to_string(kSaveThrowLine))
      << Pelkit::reportText(summary);
  EXPECT_TRUE(libraryLoaded("libdw.so"));
}

// The stack of a native failure is the one where the native code raised it,
// through the program's own function that called it.
TEST_F(crash_report_file, native_failure_names_the_program_function_that_called_the_native_code) {
  std::exception_ptr error;
  try {
    readBeyondTheList();
  } catch (...) {
    error = std::current_exception();
  }
  const auto summary = Pelkit::summarizeException(error);
  EXPECT_EQ(summary.className, "NSRangeException");
  EXPECT_NE(summary.reason.find("5"), std::string::npos) << summary.reason;
  bool named = false;
  for (const auto& frame : summary.stack) {
    named |= frame.rfind("readBeyondTheList() at src/kit/tests/crash_report_file_test.cpp:", 0) == 0;
  }
  EXPECT_TRUE(named) << Pelkit::reportText(summary);
}

TEST_F(crash_report_file, summary_of_class_library_and_native_exceptions) {
  const auto io = Pelkit::summarizeException(std::make_exception_ptr(crv::IOException("gone", 2)));
  EXPECT_NE(io.className.find("IOException"), std::string::npos);
  EXPECT_EQ(io.errorNumber, 2);
  EXPECT_EQ(io.message, "gone");
  const auto plain = Pelkit::summarizeException(std::make_exception_ptr(std::out_of_range("index 9")));
  EXPECT_NE(plain.className.find("out_of_range"), std::string::npos);
  EXPECT_EQ(plain.message, "index 9");
}

// A fake desktop opener that records each argument on its own line.
fs::path installRecordingOpener() {
  const fs::path bin = skelby::test::testRoot() / "bin";
  fs::create_directories(bin);
  const fs::path opener = bin / "xdg-open";
  std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n--\\n' \"$a\" >> \"" +
                               (skelby::test::testRoot() / "opened.txt").string() + "\"; done\n";
  fs::permissions(opener, fs::perms::owner_all);
  setenv("PATH", (bin.string() + ":" + std::getenv("PATH")).c_str(), 1);
  return skelby::test::testRoot() / "opened.txt";
}

// What the desktop opener recorded once it has run; empty when it never did.
std::string handedOver(const fs::path& opened) {
  const bool ran = skelby::test::runLoopUntil(
      [&] { return fs::exists(opened) && contentOf(opened).find("--") != std::string::npos; });
  return ran ? contentOf(opened) : std::string();
}

TEST_F(crash_report, report_error_writes_the_file_and_hands_a_mailto_url_to_the_desktop) {
  crv::Application application;
  application.start();
  const fs::path opened = installRecordingOpener();
  kit_test::AlertDriver driver({"Report Error"});
  Pelkit::reportCorvaneException({"crv::NilObjectException", 0, "", "no window", {"notchWindow.Open"}},
                                 "Tarnwick Co., Ltd.", "crash+reports@tarnwick.example");
  EXPECT_TRUE(driver.done());
  ASSERT_EQ(driver.log().buttons.size(), 1u);
  const auto& buttons = driver.log().buttons[0];
  for (const char* caption : {"Report Error", "Cancel", "Quit now"}) {
    EXPECT_NE(std::find(buttons.begin(), buttons.end(), caption), buttons.end()) << caption;
  }
  EXPECT_NE(driver.log().texts[0].find("has a problem"), std::string::npos) << driver.log().texts[0];
  EXPECT_NE(driver.log().texts[0].find("notchWindow.Open"), std::string::npos);
  EXPECT_EQ(reports().size(), 1u);

  const std::string url = handedOver(opened);
  ASSERT_FALSE(url.empty());
  EXPECT_EQ(url.rfind("mailto:crash+reports@tarnwick.example?subject=", 0), 0u) << url;
  EXPECT_NE(url.find("%20Error%20Report%20%5B"), std::string::npos) << url;
  EXPECT_NE(url.find("&body=%0A%0AerrorID%3A%20"), std::string::npos) << url;
  EXPECT_EQ(url.find("\n--\n"), url.size() - 4) << "the URL is one argument";
}

// Without libcrypto the report still reaches the vendor: the mail carries it
// with an empty identifier instead of the report failing in its turn.
TEST_F(crash_report, without_libcrypto_the_mail_still_carries_the_report) {
  crv::Application application;
  application.start();
  const fs::path opened = installRecordingOpener();
  const skelby::test::LibraryRefusal missing(Pelkit::CryptoLibrary::soname());
  // Once an earlier case of the process loaded libcrypto, it stays loaded.
  if (Pelkit::md5Hex("x")) return skelby::test::runCurrentTestAlone("a report without libcrypto");
  kit_test::AlertDriver driver({"Report Error"});
  Pelkit::reportCorvaneException({"crv::NilObjectException", 0, "", "no window", {"notchWindow.Open"}},
                                 "Tarnwick Co., Ltd.", "crash+reports@tarnwick.example");
  EXPECT_TRUE(driver.done());
  EXPECT_EQ(reports().size(), 1u);
  const std::string url = handedOver(opened);
  ASSERT_FALSE(url.empty());
  EXPECT_EQ(url.rfind("mailto:crash+reports@tarnwick.example?subject=", 0), 0u) << url;
  EXPECT_NE(url.find("&body=%0A%0AerrorID%3A%20%0A"), std::string::npos) << url;
  EXPECT_NE(url.find("notchWindow.Open"), std::string::npos) << url;
}

// A failure inside the open alert reports again: its alert waits for the
// first instead of opening a second modal alert on top of it.
TEST_F(crash_report, a_second_report_waits_for_the_open_alert) {
  crv::Application application;
  application.start();
  bool nestedReturned = false;
  crv::CallLater(10, [&] {
    Pelkit::reportCorvaneException({"Nested", 1, "", "", {}}, "V", "a@b.example");
    nestedReturned = true;
  });
  kit_test::AlertDriver driver({"Cancel", "Cancel"});
  Pelkit::reportCorvaneException({"First", 1, "", "", {}}, "V", "a@b.example");
  EXPECT_TRUE(nestedReturned);
  ASSERT_EQ(driver.log().texts.size(), 2u);
  EXPECT_NE(driver.log().texts[0].find("First: 1"), std::string::npos) << driver.log().texts[0];
  EXPECT_NE(driver.log().texts[1].find("Nested: 1"), std::string::npos) << driver.log().texts[1];
}

}  // namespace
