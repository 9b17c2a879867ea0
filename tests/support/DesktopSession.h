#pragma once
// The desktop an X test runs on: the bare virtual X server, a window manager
// that follows the EWMH conventions (openbox), that window manager with a
// compositing manager (picom), or another window manager (fluxbox) that
// frames, types and focuses windows its own way, as users' desktops run.
//
// A test executable registered with skelby_test(... X11 DESKTOPS) runs every
// test case three times (and the cases its FLUXBOX filter names a fourth
// time, under fluxbox); the test main reads SKELBY_TEST_DESKTOP and starts
// the desktop for the test process before anything connects to X, and stops
// it when the process ends. Tests that must know where they run ask
// currentDesktop().

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

typedef struct _XDisplay Display;

namespace skelby::test {

enum class Desktop { Bare, WindowManager, Compositor, Fluxbox };

// "bare", "wm", "compositor", "fluxbox": the names SKELBY_TEST_DESKTOP takes.
std::optional<Desktop> desktopNamed(std::string_view name);
const char* desktopName(Desktop desktop);

// The desktop of this test process (Bare when SKELBY_TEST_DESKTOP is unset).
// An unknown name throws.
Desktop currentDesktop();

inline bool underWindowManager() { return currentDesktop() != Desktop::Bare; }
inline bool underCompositor() { return currentDesktop() == Desktop::Compositor; }

// Runs the window manager (and the compositor) on $DISPLAY for its lifetime.
// The constructor returns once they have taken over the screen and throws
// when they cannot (another window manager already runs, a program is
// missing); their output goes to files in `logFolder`.
class DesktopSession {
 public:
  DesktopSession(Desktop desktop, const std::filesystem::path& logFolder);
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;
  ~DesktopSession();

  Desktop desktop() const { return desktop_; }

 private:
  Desktop desktop_;
  // Held open for the session: a virtual X server resets itself (and turns
  // connections away) whenever its last client leaves.
  std::unique_ptr<Display, int (*)(Display*)> connection_;
  pid_t windowManager_ = -1;
  pid_t compositor_ = -1;

  void startOpenbox(const std::filesystem::path& logFolder);
  void startFluxbox(const std::filesystem::path& logFolder);
};

}  // namespace skelby::test
