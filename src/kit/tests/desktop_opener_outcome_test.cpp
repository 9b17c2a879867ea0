/*
 * Checks how Pelkit turns the wait status of the xdg-open process into a result, and which
 * addresses count as web addresses. Each table row goes through the function under test, and a
 * failing row streams its status or address into the message so the row can be found.
 */
#include "kit/DesktopOpenerOutcome.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>

namespace {

// W_EXITCODE(n, 0) is a normal exit with status n, while a raw status equal to SIGKILL reads as
// death by signal 9. Each known status has its own reason, and 127 gets the general one.
TEST(desktop_opener_outcome, failures_by_exit_status_and_signal) {
  const struct {
    int waitStatus;
    const char* reasonStart;  // null: no failure
  } cases[] = {
      {W_EXITCODE(0, 0), nullptr},
      {W_EXITCODE(1, 0), "The desktop's opener did not accept the address (xdg-open ended with status 1)."},
      {W_EXITCODE(2, 0), "The item to open does not exist (xdg-open ended with status 2)."},
      {W_EXITCODE(3, 0), "The desktop has no program set up to open it (xdg-open ended with status 3)."},
      {W_EXITCODE(4, 0), "The program that opens it reported a failure (xdg-open ended with status 4)."},
      {W_EXITCODE(127, 0), "The desktop's opener failed (xdg-open ended with status 127)."},
      {SIGKILL, "The desktop's opener (xdg-open) was stopped by signal 9."},
  };
  // A null reason expects success; otherwise the whole error text must equal the row's reason.
  for (const auto& c : cases) {
    const base::Result<void> opened = Pelkit::desktopOpenerOutcome(c.waitStatus);
    if (c.reasonStart == nullptr) {
      EXPECT_TRUE(opened) << c.waitStatus;
    } else {
      // ASSERT ends the test at once, so the error text is only read when the result holds an
      // error.
      ASSERT_FALSE(opened) << c.waitStatus;
      EXPECT_EQ(opened.error().text(), c.reasonStart) << c.waitStatus;
    }
  }
}

// The rows show that the scheme matches in any case and that a host must follow it. Spaces, a
// newline, other schemes, an option-like text and the empty text are refused.
TEST(desktop_opener_outcome, web_addresses) {
  const struct {
    const char* url;
    bool web;
  } cases[] = {
      {"https://tarnwick.example/skelby", true},
      {"HTTP://tarnwick.example", true},
      {"https://tarnwick.example/a?b=$(reboot)&c='d'", true},  // one argument, never read by a shell
      {"https://", false},
      {"https:///path", false},
      {"https://tarnwick.example/a b", false},
      {"https://tarnwick.example/\n", false},
      {"file:///etc/passwd", false},
      {"mailto:someone@tarnwick.example", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Pelkit::isWebAddress(c.url), c.web) << c.url;
}

}  // namespace
