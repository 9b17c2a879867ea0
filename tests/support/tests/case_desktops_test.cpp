// A case that says on which desktops it applies runs there and reports itself
// skipped elsewhere, and a test process that runs no case that applies on its
// desktop starts no X server, window manager or compositor.
#include "CaseDesktops.h"
#include "DesktopSession.h"
#include "IsolatedSettings.h"
#include "ShellCommand.h"

#include <gtest/gtest.h>


#include <filesystem>
#include <string>
#include <vector>

using namespace skelby::test;

namespace {

// This test program again, with `environment` before it, running the cases of `filter`.
ShellCommandRun runThisProgram(const std::string& environment, const std::string& filter) {
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  return runShellCommand(environment + " '" + program + "' --gtest_filter='" + filter + "' 2>&1");
}

// GoogleTest's mark of a skipped case. CTest takes a test whose output shows
// it for skipped, even when it failed: this test's messages never show it.
const std::string kSkipMark = std::string("[  SKIPPED") + " ]";

// The child's output for a failure's message, its skip marks defused.
std::string shown(std::string output) {
  for (std::size_t at = 0; (at = output.find(kSkipMark, at)) != std::string::npos;) {
    output.replace(at, kSkipMark.size(), "[ (skipped) ]");
  }
  return output;
}

// Search paths where a test process cannot start its X server, or can start
// that but not its window manager: a process that tried would fail.
std::string pathWithNoPrograms() {
  const auto folder = testRoot() / "no-programs";
  std::filesystem::create_directories(folder);
  return folder.string();
}

std::string pathWithoutDesktopPrograms() {
  const auto folder = testRoot() / "only-xvfb";
  std::filesystem::create_directories(folder);
  std::error_code ignored;
  std::filesystem::create_symlink("/usr/bin/Xvfb", folder / "Xvfb", ignored);
  return folder.string();
}

}  // namespace

SKELBY_CASE_DESKTOPS(case_desktops, a_case_of_the_bare_server_runs_only_there, kOnTheBareServer,
                     "asks for the bare server");
TEST(case_desktops, a_case_of_the_bare_server_runs_only_there) {
  EXPECT_STREQ(desktopName(currentDesktop()), "bare");
}

SKELBY_CASE_DESKTOPS(case_desktops, a_case_of_a_compositor_runs_only_there, kUnderACompositor,
                     "asks for a compositor");
TEST(case_desktops, a_case_of_a_compositor_runs_only_there) {
  EXPECT_STREQ(desktopName(currentDesktop()), "compositor");
}

SKELBY_CASE_DESKTOPS(case_desktops, a_process_of_cases_that_do_not_apply_starts_no_desktop, kOnTheBareServer,
                     "the same on every desktop");
TEST(case_desktops, a_process_of_cases_that_do_not_apply_starts_no_desktop) {
  const std::string noPrograms = pathWithNoPrograms();
  const std::string onlyXvfb = pathWithoutDesktopPrograms();
  const struct {
    const char* desktop;
    const char* filter;
    const std::string& path;
    const char* missing;  // none: the case skips; else it runs, and fails for want of this program
  } cases[] = {
      {"bare", "case_desktops.a_case_of_a_compositor_runs_only_there", noPrograms, nullptr},
      {"wm", "case_desktops.a_case_of_the_bare_server_runs_only_there", noPrograms, nullptr},
      {"compositor", "case_desktops.a_case_of_the_bare_server_runs_only_there", noPrograms, nullptr},
      {"wm", "case_desktops.a_case_of_a_compositor_runs_only_there", noPrograms, nullptr},
      {"bare", "case_desktops.a_case_of_the_bare_server_runs_only_there", noPrograms, "Xvfb"},
      {"wm", "case_desktops.a_case_of_*:desktop_session.desktop_names_read_back_and_unknown_names_are_refused",
       onlyXvfb, "openbox"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.desktop) + " " + c.filter);
    const ShellCommandRun run = runThisProgram("PATH='" + c.path + "' SKELBY_TEST_DESKTOP=" + c.desktop, c.filter);
    if (c.missing == nullptr) {
      EXPECT_EQ(run.status, 0) << shown(run.output);
      EXPECT_NE(run.output.find(kSkipMark), std::string::npos) << shown(run.output);
    } else {
      EXPECT_NE(run.status, 0) << shown(run.output);
      EXPECT_NE(run.output.find(c.missing), std::string::npos) << shown(run.output);
    }
  }
}

// CTest lists each desktop's cases with the desktop's mark in the filter: the
// cases that do not apply there are not listed, and no process is started
// for them only to skip; a listing without the mark is GoogleTest's own.
SKELBY_CASE_DESKTOPS(case_desktops, a_listing_for_a_desktop_leaves_out_the_cases_that_do_not_apply_there,
                     kOnTheBareServer, "the same on every desktop");
TEST(case_desktops, a_listing_for_a_desktop_leaves_out_the_cases_that_do_not_apply_there) {
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  const auto listing = [&](const std::string& filter) {
    return runShellCommand("'" + program + "' --gtest_list_tests --gtest_filter='" + filter + "' 2>&1").output;
  };
  const struct {
    const char* filter;
    bool bareCase;
    bool compositorCase;
  } cases[] = {
      {"case_desktops.*-@bare", true, false},
      {"case_desktops.*-@compositor", false, true},
      {"case_desktops.*-@wm", false, false},
      {"case_desktops.a_case_of_a_*:case_desktops.a_case_of_the_*-@wm", false, false},
      {"case_desktops.*-*compositor*:@bare", true, false},
      {"case_desktops.*", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    const std::string listed = listing(c.filter);
    EXPECT_EQ(listed.find("a_case_of_the_bare_server_runs_only_there") != std::string::npos, c.bareCase) << listed;
    EXPECT_EQ(listed.find("a_case_of_a_compositor_runs_only_there") != std::string::npos, c.compositorCase) << listed;
  }
  const std::string all = listing("*-@wm");
  EXPECT_NE(all.find("desktop_names_read_back_and_unknown_names_are_refused"), std::string::npos)
      << "a case declared nowhere is listed on every desktop\n" << all;
}

SKELBY_CASE_DESKTOPS(case_desktops, a_declaration_that_names_no_case_is_found, kOnTheBareServer,
                     "the same on every desktop");
TEST(case_desktops, a_declaration_that_names_no_case_is_found) {
  declareDesktops("case_desktops", "a_case_that_was_renamed", kOnTheBareServer, "the same on every desktop");
  declareDesktops("no_such_fixture", "", kUnderAWindowManager, "needs a window manager");
  const std::vector<std::string> unknown = declarationsNamingNoCase();
  EXPECT_EQ(unknown, (std::vector<std::string>{"case_desktops.a_case_that_was_renamed", "no_such_fixture"}));
}
