// Every X test runs on an X server of its own, which admits only the clients
// holding its cookie, and GNUstep's services it starts are its own too.
#include "CaseDesktops.h"
#include "IsolatedSettings.h"

#include <gtest/gtest.h>
// After GoogleTest: Xlib's macros (None, Bool) would break its headers.
#include <X11/Xlib.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace skelby::test;

namespace {

using DisplayPointer = std::unique_ptr<Display, int (*)(Display*)>;

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

TEST(private_x_server, the_test_runs_on_a_server_of_its_own_that_wants_its_cookie) {
  const std::string authority = variable("XAUTHORITY");
  ASSERT_EQ(authority.rfind(testRoot().string(), 0), 0u) << "the cookie lies in the test's own folder: " << authority;
  DisplayPointer withCookie(XOpenDisplay(nullptr), &XCloseDisplay);
  ASSERT_TRUE(withCookie);

  setenv("XAUTHORITY", (testRoot() / "no-such-authority").c_str(), 1);
  DisplayPointer withoutCookie(XOpenDisplay(nullptr), &XCloseDisplay);
  setenv("XAUTHORITY", authority.c_str(), 1);
  EXPECT_FALSE(withoutCookie) << "a client without the cookie is turned away";
}

SKELBY_CASE_DESKTOPS(private_x_server, gnustep_keeps_its_service_names_in_the_tests_own_folder, kOnTheBareServer,
                     "the test's folders are made alike on every desktop");
TEST(private_x_server, gnustep_keeps_its_service_names_in_the_tests_own_folder) {
  // GNUstep reads TMP (or TEMP) and uses the folder itself only when no one
  // else may enter it.
  const std::string temporary = variable("TMP");
  EXPECT_EQ(temporary, (testRoot() / "tmp").string());
  const auto permissions = std::filesystem::status(temporary).permissions();
  EXPECT_EQ(permissions & std::filesystem::perms::all, std::filesystem::perms::owner_all);
}

}  // namespace
