/*
 * Checks the kit's host and program facts used in crash reports against set inputs and the live
 * machine: language names, version and build text, debug-marker stripping, os-release parsing, the
 * distribution and kernel line, absent bundle entries, code signing, architecture, and the system
 * line with its uptime. Locale cases set the "Locale" user default through useLocale before
 * asking. The signing case needs to be the first in the process to query signing, since the answer
 * is kept once found. The uptime case points PATH at a folder of its own per case and reads the
 * reasons from captured standard error.
 */
#include "IsolatedSettings.h"
#include "KeptEnvironment.h"
#include "kit/AppInfo.h"
#include "kit/CrashReport.h"
#include "kit/CrashReportText.h"
#include "kit/SystemDescription.h"
#include "kit/VersionNumber.h"

#include "objc/Ref.h"
#include "objc/ns/Process.h"
#include "objc/ns/UserDefaults.h"
#include "objc/Strings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The user's locale comes from the "Locale" user default. GNUstep keeps the
// current locale it made first until it hears that the setting changed, which
// it does once the following locale was asked for; so each case may set its
// own, whichever ran before it in the process.
void useLocale(const char* identifier) {
  ns::Locale::autoupdatingCurrent();
  ns::UserDefaults::standard().setObject(objc::nsString(identifier), "Locale");
}

TEST(info_user_language, names_a_regional_locale_by_its_language) {
  objc::AutoreleasePool pool;
  useLocale("de_DE");
  struct Case {
    const char* displayLanguage;
    const char* name;
  };
  // The empty display language names the locale in its own language, so "de_DE" gives "Deutsch";
  // "en" and "fr" give the name in those languages, and the region never shows.
  for (const Case c : {Case{"en", "German"}, Case{"", "Deutsch"}, Case{"fr", "allemand"}}) {
    EXPECT_EQ(Pelkit::infoUserLanguage(c.displayLanguage), c.name) << c.displayLanguage;
  }
}

TEST(info_user_language, keeps_a_locale_without_region_whole) {
  objc::AutoreleasePool pool;
  // A locale with no region, "ja", still gives just the language, "Japanese".
  useLocale("ja");
  EXPECT_EQ(Pelkit::infoUserLanguage("en"), "Japanese");
}

TEST(info_version, writes_the_version_and_its_build) {
  const struct {
    const char* text;
    int major, minor, bug, nonRelease;
    const char* shown;
  } cases[] = {
      {"2.1", 2, 1, 0, 7, "2.1 (7)"},
      {"2.1", 2, 1, 0, 0, "2.1 (2)"},  // the build falls back to the major version
      {"", 2, 1, 0, 0, "2.1 (0)"},
      {"", 2, 1, 3, 0, "2.1.3 (0)"},
      {"", 2, 1, 3, 12, "2.1.3 (12)"},
  };
  // The expected strings show the rules: with text "2.1" and no non-release number the build shows
  // the major version, "(2)", but with empty text it shows "(0)"; empty text builds the version
  // from its numbers, adding ".3" only when the bug version is nonzero.
  for (const auto& c : cases) {
    crv::VersionInfo version;
    version.versionText = c.text;
    version.majorVersion = c.major;
    version.minorVersion = c.minor;
    version.bugVersion = c.bug;
    version.nonReleaseVersion = c.nonRelease;
    EXPECT_EQ(Pelkit::infoVersionString(version), c.shown) << c.shown;
  }
  // The build version is the major version, 3.0, until a non-release number is set, which then
  // wins: 9.0.
  crv::VersionInfo release;
  release.majorVersion = 3;
  EXPECT_EQ(Pelkit::infoBuildVersion(release), 3.0);
  release.nonReleaseVersion = 9;
  EXPECT_EQ(Pelkit::infoBuildVersion(release), 9.0);
}

TEST(info_names, lose_only_the_first_debug_marker) {
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {
      {"Skelby.debug", "Skelby"},
      {"Skelby.debug.debug", "Skelby.debug"},
      {"Skelby.debug Helper", "Skelby Helper"},
      {"Skelby", "Skelby"},
      {"Skelby.DEBUG", "Skelby.DEBUG"},
  };
  // Only the first ".debug" goes, even in the middle of "Skelby.debug Helper"; the match is
  // case-sensitive, so ".DEBUG" stays.
  for (const auto& c : cases) EXPECT_EQ(Pelkit::withoutDebugSuffix(c.name), c.shown) << c.name;
}

TEST(info_system, describes_the_distribution_and_its_kernel) {
  const std::string osRelease =
      "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n"
      "QUOTED='single'\nESCAPED=\"a \\\"b\\\"\"\n";
  // Values lose double or single quotes and backslash escapes; a key matches only whole, so "NAM"
  // finds nothing, and a missing key gives an empty string.
  EXPECT_EQ(Pelkit::osReleaseValue(osRelease, "PRETTY_NAME"), "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(Pelkit::osReleaseValue(osRelease, "ID"), "debian");
  EXPECT_EQ(Pelkit::osReleaseValue(osRelease, "QUOTED"), "single");
  EXPECT_EQ(Pelkit::osReleaseValue(osRelease, "ESCAPED"), "a \"b\"");
  EXPECT_EQ(Pelkit::osReleaseValue(osRelease, "NAM"), "");
  EXPECT_EQ(Pelkit::osReleaseValue(osRelease, "VERSION"), "");
  EXPECT_EQ(Pelkit::systemVersionText("Debian GNU/Linux 12 (bookworm)", "Linux", "6.1.0"),
            "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0)");
  // With no distribution name, only the kernel name and release are written, without parentheses.
  EXPECT_EQ(Pelkit::systemVersionText("", "Linux", "6.1.0"), "Linux 6.1.0");
  // These read the running host, so only their shape is checked.
  EXPECT_NE(Pelkit::infoOSVersion().find("Linux"), std::string::npos);
  EXPECT_FALSE(Pelkit::infoComputerName().empty());
}

// This test program runs outside any bundle: the bundle's entries are absent.
TEST(info_bundle, absent_entries_read_empty) {
  objc::AutoreleasePool pool;
  EXPECT_EQ(Pelkit::infoPublisherName(), "");
  EXPECT_EQ(Pelkit::infoPublisherURL(), "");
  EXPECT_EQ(Pelkit::infoPublisherSupportEmail(), "");
  EXPECT_EQ(Pelkit::infoProductURL(), "");
}

TEST(info_signing, an_unsigned_program_says_so_and_remembers_it) {
  objc::AutoreleasePool pool;
  // The state begins Unknown; the first query settles it as NotSigned, and later queries give the
  // same answer from the kept state.
  ASSERT_EQ(Pelkit::codeSigningState(), Pelkit::CodeSigning::Unknown);
  EXPECT_FALSE(Pelkit::infoIsCodeSigned());
  EXPECT_EQ(Pelkit::codeSigningState(), Pelkit::CodeSigning::NotSigned);
  EXPECT_EQ(Pelkit::infoSigningIdentity(), "Not code signed");
  EXPECT_FALSE(Pelkit::infoIsCodeSigned());
  EXPECT_EQ(Pelkit::codeSigningState(), Pelkit::CodeSigning::NotSigned);
}

TEST(info_machine, names_the_build_architecture_and_no_metal) {
  objc::AutoreleasePool pool;
#if defined(__x86_64__)
  EXPECT_EQ(Pelkit::infoArchitecture(Pelkit::ArchitectureName::Short), "x86_64");
  EXPECT_EQ(Pelkit::infoArchitecture(Pelkit::ArchitectureName::Display), "Intel 64-Bit");
#elif defined(__aarch64__)
  EXPECT_EQ(Pelkit::infoArchitecture(Pelkit::ArchitectureName::Short), "arm64");
  EXPECT_EQ(Pelkit::infoArchitecture(Pelkit::ArchitectureName::Display), "Apple Silicon 64-Bit");
#endif
  // Asked twice, so that a repeated query still answers false.
  EXPECT_FALSE(Pelkit::metal_IsAvailable());
  EXPECT_FALSE(Pelkit::metal_IsAvailable());
}

// The crash report's system line goes without an uptime that cannot be read,
// and the debug log says why: the program missing, failing or writing no
// time it has been up.
TEST(diagnostic_lines, an_uptime_that_cannot_be_read_is_left_out_with_its_reason) {
  skelby::test::KeptEnvironmentVariable path("PATH");
  skelby::test::KeptEnvironmentVariable debugLog("SKELBY_DEBUG_LOG");
  // The debug log set to 1 makes the reason for a missing uptime reach standard error, where it is
  // captured below.
  setenv("SKELBY_DEBUG_LOG", "1", 1);
  const struct {
    const char* title;
    const char* script;  // the stand-in uptime's body; none: no uptime at all
    const char* uptime;
    const char* logged;  // the reason the log gives; none: no line
  } cases[] = {
      {"answering", "echo ' 10:07:01 up 5 days, 23:19,  2 users,  load average: 0.52'", "5 days", nullptr},
      {"missing", nullptr, "", "the report has no uptime: uptime could not be started: No such file or directory"},
      {"failing", "exit 3", "", "the report has no uptime: uptime ended with status 3"},
      {"unreadable", "echo 'permission denied'", "",
       "the report has no uptime: uptime wrote no time it has been up: \"permission denied\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // Each case gets its own folder, and PATH names only that folder, so the uptime found is the
    // case's script or, for "missing", nothing.
    const std::filesystem::path folder = skelby::test::testRoot() / "uptimes" / c.title;
    std::filesystem::create_directories(folder);
    if (c.script != nullptr) {
      std::ofstream(folder / "uptime") << "#!/bin/sh\n" << c.script << "\n";
      // Without execute permission the script could not be started.
      std::filesystem::permissions(folder / "uptime", std::filesystem::perms::owner_all);
    }
    setenv("PATH", folder.c_str(), 1);
    testing::internal::CaptureStderr();
    // Capture starts before the call and is read right after, so the log holds only this call's
    // lines.
    const std::string line = Pelkit::reportOSInformation();
    const std::string logged = testing::internal::GetCapturedStderr();
    // The expected line is built from the same parts with the case's uptime: "5 days" taken from
    // the answering script's output, empty for the other cases.
    EXPECT_EQ(line, Pelkit::systemLine(Pelkit::infoOSVersion(), c.uptime,
                                       Pelkit::infoArchitecture(Pelkit::ArchitectureName::Short),
                                       Pelkit::infoUserLanguage("en")));
    if (c.logged == nullptr) {
      EXPECT_EQ(logged.find("uptime"), std::string::npos) << logged;
    } else {
      // A reason is logged as one line, prefixed with the function's name and ending in a newline.
      EXPECT_NE(logged.find(std::string("Pelkit.reportOSInformation ") + c.logged + "\n"), std::string::npos)
          << logged;
    }
  }
}

}  // namespace
