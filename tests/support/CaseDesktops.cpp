/*
 * Keeps the desktop declarations that the SKELBY_CASE_DESKTOPS and SKELBY_SUITE_DESKTOPS macros
 * register during static initialisation, and answers from them whether a case applies on a
 * desktop. All declarations live in one function-local list; whyNotApplicable scans it, and both
 * currentCaseApplies and the rewrite of the listing filter go through it. declarationsNamingNoCase
 * matches each declaration against every case GoogleTest has registered, so it only gives a useful
 * answer once all cases are registered.
 */
#include "CaseDesktops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace skelby::test {
namespace {

struct Declaration {
  std::string suite;
  std::string name;  // empty: every case of the suite
  Desktops where;
  std::string why;
};

// Filled by static initialisers, in whatever order the files come.
std::vector<Declaration>& declarations() {
  // A function-local static is built on first call, so a declaration made from another file's
  // static initialiser never meets an unconstructed list.
  static std::vector<Declaration> all;
  return all;
}

bool covers(const Declaration& declaration, std::string_view suite, std::string_view name) {
  return declaration.suite == suite && (declaration.name.empty() || declaration.name == name);
}

}  // namespace

bool declareDesktops(const char* suite, const char* name, Desktops where, const char* why) {
  declarations().push_back({suite, name, where, why});
  return true;
}

const char* whyNotApplicable(std::string_view suite, std::string_view name, Desktop desktop) {
  for (const Declaration& declaration : declarations()) {
    // The first covering declaration that excludes the desktop gives the reason; a suite-wide
    // declaration and a case's own both cover the case, so either can exclude it.
    if (covers(declaration, suite, name) && !declaration.where.contain(desktop)) return declaration.why.c_str();
  }
  return nullptr;
}

const char* whyNotApplicable(const testing::TestInfo& testCase, Desktop desktop) {
  return whyNotApplicable(testCase.test_suite_name(), testCase.name(), desktop);
}

bool currentCaseApplies() {
  const testing::TestInfo* testCase = testing::UnitTest::GetInstance()->current_test_info();
  return testCase == nullptr || whyNotApplicable(*testCase, currentDesktop()) == nullptr;
}

std::vector<std::string> declarationsNamingNoCase() {
  const testing::UnitTest& program = *testing::UnitTest::GetInstance();
  std::vector<std::string> unknown;
  for (const Declaration& declaration : declarations()) {
    bool found = false;
    for (int s = 0; s < program.total_test_suite_count() && !found; ++s) {
      const testing::TestSuite& suite = *program.GetTestSuite(s);
      for (int c = 0; c < suite.total_test_count() && !found; ++c) {
        found = covers(declaration, suite.name(), suite.GetTestInfo(c)->name());
      }
    }
    if (!found) unknown.push_back(declaration.name.empty() ? declaration.suite : declaration.suite + "." + declaration.name);
  }
  return unknown;
}

void listOnlyCasesOfTheDesktopNamedInTheFilter() {
  if (!GTEST_FLAG_GET(list_tests)) return;
  const std::string filter = GTEST_FLAG_GET(filter);
  const std::size_t dash = filter.find('-');
  if (dash == std::string::npos) return;
  // The negative patterns, one of them the desktop's mark ("@wm").
  std::string kept;
  std::optional<Desktop> desktop;
  // Walks the ':'-separated patterns after the dash; find's npos is clamped to the end, and the <=
  // condition lets the last pattern through. For "*-@wm:a.b" it takes the desktop from "@wm" and
  // keeps "a.b", and the filter becomes "*-a.b" followed by every case that does not apply on that
  // desktop.
  for (std::size_t at = dash + 1; at <= filter.size();) {
    const std::size_t end = std::min(filter.find(':', at), filter.size());
    const std::string pattern = filter.substr(at, end - at);
    const auto named = pattern.size() > 1 && pattern[0] == '@' ? desktopNamed(std::string_view(pattern).substr(1))
                                                                : std::nullopt;
    if (named) {
      desktop = named;
    } else if (!pattern.empty()) {
      kept += (kept.empty() ? "" : ":") + pattern;
    }
    at = end + 1;
  }
  if (!desktop) return;
  const testing::UnitTest& program = *testing::UnitTest::GetInstance();
  for (int s = 0; s < program.total_test_suite_count(); ++s) {
    const testing::TestSuite& suite = *program.GetTestSuite(s);
    for (int c = 0; c < suite.total_test_count(); ++c) {
      const testing::TestInfo& testCase = *suite.GetTestInfo(c);
      if (whyNotApplicable(testCase, *desktop) != nullptr) {
        kept += (kept.empty() ? "" : ":") + std::string(suite.name()) + "." + testCase.name();
      }
    }
  }
  GTEST_FLAG_SET(filter, filter.substr(0, dash) + (kept.empty() ? "" : "-" + kept));
}

}  // namespace skelby::test
