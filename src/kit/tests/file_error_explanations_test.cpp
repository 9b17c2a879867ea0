#include "kit/FileErrorExplanations.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

const Pelkit::FileErrorTexts kTexts{
    "<appName> needs code signing.", "Permissions stop <appName>.", "Security denied <appName>.",
    "Unknown (errno=nil).", "Unknown errno: <errorCode>,"};

struct Case {
  const char* title;
  Pelkit::FileErrorFacts facts;
  bool signedApp;
  std::optional<int> probeError;
  std::string expected;
  bool probeAsked;
};

TEST(file_error_explanations, choice_by_message_error_number_signing_and_probe) {
  const std::vector<Case> cases = {
      {"own message wins", {"Disk <appName> full", 28, false}, true, {}, "Disk Skelby full errorCode: 28", false},
      {"permissions", {"", EACCES, true}, true, {}, "Permissions stop Skelby. errorCode: 13", false},
      {"unsigned", {"", EPERM, true}, false, {}, "Skelby needs code signing. errorCode: 1", false},
      {"signed, no file", {"", EPERM, false}, true, {}, "macOS Security intervention errorCode: 1", false},
      {"probe refused by privacy", {"", EPERM, true}, true, EPERM, "Security denied Skelby. errorCode: 1", true},
      {"probe refused otherwise", {"", EPERM, true}, true, EACCES, "Unknown errno: 13, errorCode: 1", true},
      {"other number", {"", ENOENT, false}, true, {}, std::string(std::strerror(ENOENT)) + " errorCode: 2", false},
  };
  for (const Case& c : cases) {
    bool asked = false;
    const std::string text = Pelkit::fileErrorExplanation(
        c.facts, kTexts, "Skelby", [&] { return c.signedApp; },
        [&] {
          asked = true;
          return c.probeError;
        });
    EXPECT_EQ(text, c.expected) << c.title;
    EXPECT_EQ(asked, c.probeAsked) << c.title;
  }
}

// A probe whose attribute could be written says nothing about the refusal:
// whatever error number an earlier call left behind must not be reported.
TEST(file_error_explanations, written_probe_does_not_report_a_stale_error_number) {
  errno = ENODATA;
  const std::string text = Pelkit::fileErrorExplanation(
      {"", EPERM, true}, kTexts, "Skelby", [] { return true; }, [] { return std::optional<int>{}; });
  EXPECT_EQ(text, "Unknown (errno=nil). errorCode: 1");
  EXPECT_EQ(text.find(std::to_string(ENODATA)), std::string::npos);
}

}  // namespace
