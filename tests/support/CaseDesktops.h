#pragma once
// The desktops a test case applies on.
//
// skelby_test(... X11 DESKTOPS) runs every case bare, under the window manager
// and under the window manager with a compositor (and those its FLUXBOX
// filter names under fluxbox). A case that checks what is
// the same on every desktop, or what only a window manager or a compositor
// does, says where it applies, at file scope beside it:
//
//   SKELBY_CASE_DESKTOPS(skelby_launch, without_an_x_display_says_so_in_one_line, test::kOnTheBareServer,
//                        "the same on every desktop");
//   SKELBY_SUITE_DESKTOPS(unusable_data_folder, test::kUnderAWindowManager, "...");  // every case of a fixture
//
// Elsewhere the case reports itself skipped with that reason before its
// fixture's set-up. The test main reads the declarations before it starts the
// desktop: a process that runs no case that applies on its desktop (CTest
// runs one case a process) starts no X server, no window manager and no
// compositor, which spares the seconds they cost to start and stop. So a
// fixture that connects to X as it is made asks currentCaseApplies() first.
// A declaration that names no case of its program stops the program before
// any case runs.

#include "DesktopSession.h"

#include <string>
#include <string_view>
#include <vector>

namespace testing {
class TestInfo;
}

namespace skelby::test {

struct Desktops {
  bool bare = false;
  bool windowManager = false;
  bool compositor = false;
  bool fluxbox = false;

  constexpr bool contain(Desktop desktop) const {
    switch (desktop) {
      case Desktop::Bare: return bare;
      case Desktop::WindowManager: return windowManager;
      case Desktop::Compositor: return compositor;
      case Desktop::Fluxbox: return fluxbox;
    }
    return false;
  }
};

inline constexpr Desktops kOnTheBareServer{true, false, false, false};
inline constexpr Desktops kUnderAWindowManager{false, true, true, true};
inline constexpr Desktops kUnderACompositor{false, false, true, false};

// What the macros call; `name` empty: every case of the suite. True, for the
// macros' static variable.
bool declareDesktops(const char* suite, const char* name, Desktops where, const char* why);

// Why the case does not apply on `desktop` (the reason its declaration
// gives), or nullptr when it applies there.
const char* whyNotApplicable(std::string_view suite, std::string_view name, Desktop desktop);
const char* whyNotApplicable(const testing::TestInfo& testCase, Desktop desktop);

// Whether the case that runs now applies on this process's desktop (true
// outside a case).
bool currentCaseApplies();

// The declarations (as "suite.name" or "suite") that name no test case of
// this program: mistyped, or left behind by a renamed case.
std::vector<std::string> declarationsNamingNoCase();

// CTest learns each desktop's cases by listing them (--gtest_list_tests) with
// a filter whose negative part names the desktop ("*-@wm", see
// cmake/SkelbyTesting.cmake): the cases that do not apply there are left out
// of that list, so that no process starts only to report itself skipped
// (half a second of processor time each). Call after GoogleTest has read its
// flags; without a listing or a desktop's mark it changes nothing.
void listOnlyCasesOfTheDesktopNamedInTheFilter();

}  // namespace skelby::test

#define SKELBY_CASE_DESKTOPS(suite, name, where, why)            \
  [[maybe_unused]] static const bool skelby_desktops_##suite##_##name = \
      ::skelby::test::declareDesktops(#suite, #name, where, why)

#define SKELBY_SUITE_DESKTOPS(suite, where, why) \
  [[maybe_unused]] static const bool skelby_desktops_##suite = ::skelby::test::declareDesktops(#suite, "", where, why)
