/*
 * Checks how fileErrorExplanation picks its text from the error facts, the signing state and a
 * write probe. Signing and probe are passed as callbacks, so each row can fix their answers and
 * see whether the probe was called. kTexts holds the six templates in FileErrorTexts' field order.
 * The <appName> and <errorCode> placeholders are filled in, and every expected text ends with the
 * error code.
 */
#include "kit/FileErrorExplanations.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Pelkit::SigningSystem;

const Pelkit::FileErrorTexts kTexts{
    "<appName> needs code signing.", "<appName> was not permitted.", "Permissions stop <appName>.",
    "Security denied <appName>.",    "Unknown (errno=nil).",         "Unknown errno: <errorCode>,"};

// One row holds the facts given, the signing state and probe result to answer, the expected text,
// and whether the probe must be called.
struct ExplanationCase {
  const char* title;
  Pelkit::FileErrorFacts facts;
  SigningSystem signing;
  std::optional<int> probeError;
  std::string expected;
  bool probeAsked;
};

// The rows trace the choice. The exception's own message wins, EACCES gives the permissions text,
// EPERM is split by signing state, and the probe is asked only when the system is signed and a
// file is concerned. Any other number uses strerror.
TEST(file_error_explanations, choice_by_message_error_number_signing_and_probe) {
  const std::vector<ExplanationCase> cases = {
      {"own message wins", {"Disk <appName> full", 28, false}, SigningSystem::Signed, {},
       "Disk Skelby full errorCode: 28", false},
      {"permissions", {"", EACCES, true}, SigningSystem::Signed, {}, "Permissions stop Skelby. errorCode: 13", false},
      {"no signing, with a file", {"", EPERM, true}, SigningSystem::NotAvailable, EPERM,
       "Skelby was not permitted. errorCode: 1", false},
      {"no signing, no file", {"", EPERM, false}, SigningSystem::NotAvailable, {},
       "Skelby was not permitted. errorCode: 1", false},
      {"unsigned", {"", EPERM, true}, SigningSystem::Unsigned, {}, "Skelby needs code signing. errorCode: 1", false},
      {"signed, no file", {"", EPERM, false}, SigningSystem::Signed, {}, "macOS Security intervention errorCode: 1",
       false},
      {"probe refused by privacy", {"", EPERM, true}, SigningSystem::Signed, EPERM,
       "Security denied Skelby. errorCode: 1", true},
      {"probe refused otherwise", {"", EPERM, true}, SigningSystem::Signed, EACCES, "Unknown errno: 13, errorCode: 1",
       true},
      {"other number", {"", ENOENT, false}, SigningSystem::Signed, {},
       std::string(std::strerror(ENOENT)) + " errorCode: 2", false},
  };
  for (const ExplanationCase& c : cases) {
    // asked records whether the probe lambda ran, which checks that the probe is skipped where it
    // cannot matter.
    bool asked = false;
    const std::string text = Pelkit::fileErrorExplanation(
        c.facts, kTexts, "Skelby", [&] { return c.signing; },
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
  // ENODATA left in errno must not appear; a probe that answers nothing gives the nil text.
  errno = ENODATA;
  const std::string text = Pelkit::fileErrorExplanation(
      {"", EPERM, true}, kTexts, "Skelby", [] { return SigningSystem::Signed; }, [] { return std::optional<int>{}; });
  EXPECT_EQ(text, "Unknown (errno=nil). errorCode: 1");
  EXPECT_EQ(text.find(std::to_string(ENODATA)), std::string::npos);
}

}  // namespace
