#include "DesktopSession.h"

#include "PollUntil.h"
#include "XWindows.h"
#include "macos/XQueries.h"
#include "FileContents.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace skelby::test {
namespace {

constexpr auto kStartDeadline = std::chrono::seconds(30);
constexpr auto kStopDeadline = std::chrono::seconds(5);
constexpr auto kCheckInterval = std::chrono::milliseconds(10);

// Two desktops, so that tests can switch between them; nothing animates.
constexpr const char* kOpenboxConfiguration = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <desktops><number>2</number><firstdesk>1</firstdesk><popupTime>0</popupTime></desktops>
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <theme><name>Clearlooks</name><animateIconify>no</animateIconify></theme>
  <margins><top>0</top><bottom>0</bottom><left>0</left><right>0</right></margins>
</openbox_config>
)";

// fluxbox as it comes, with two desktops and without its toolbar, which
// would cover the bottom of the display. It reads its files from a home of
// its own (given another one with -rc, it writes its defaults over it); the
// style's overlay sets no background, which fluxbox would start a program to
// draw that shows a message box of its own when it cannot.
constexpr const char* kFluxboxInit = R"(session.configVersion: 13
session.screen0.workspaces: 2
session.screen0.toolbar.visible: false
session.screen0.focusNewWindows: true
session.screen0.focusModel: ClickFocus
session.screen0.rootCommand: true
)";
constexpr const char* kFluxboxStyleOverlay = "background: none\n";

using DisplayPointer = std::unique_ptr<Display, int (*)(Display*)>;

// A virtual X server resets itself when its last client leaves and turns
// connections away meanwhile: the connection is tried again for a while.
DisplayPointer openDisplay() {
  DisplayPointer display(nullptr, &XCloseDisplay);
  const auto opened = [&] {
    display.reset(XOpenDisplay(nullptr));
    return display != nullptr;
  };
  if (!pollUntil(opened, std::chrono::seconds(10), std::chrono::milliseconds(20))) {
    throw std::runtime_error("desktop session: no X display to run on ($DISPLAY)");
  }
  return display;
}

// A compositing manager owns the screen's compositing selection.
bool compositorAnnounced(Display* display) {
  const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
  return XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != None;
}

bool exited(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == pid;
}

// Started so that it ends with this process, however the process ends: a
// window manager left behind would hold the shared display.
pid_t spawn(const std::vector<std::string>& command, const std::filesystem::path& log) {
  std::vector<std::string> arguments = command;
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (output < 0) throw std::runtime_error("desktop session: cannot write " + log.string());
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    // The test process may block signals it waits for on a thread; the mask
    // would carry over, and fluxbox, unlike openbox, keeps it: SIGTERM would
    // not end it.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(output);
  if (pid < 0) throw std::runtime_error("desktop session: cannot start " + command.front());
  return pid;
}

void stop(pid_t& pid, int signal = SIGTERM) {
  if (pid <= 0) return;
  kill(pid, signal);
  if (!pollUntil([pid] { return exited(pid); }, kStopDeadline, kCheckInterval)) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  pid = -1;
}

// fluxbox's handler of SIGTERM talks to X and deadlocks when the signal comes
// while it is inside Xlib (it did, waiting on Xlib's lock until killed): it
// is killed at once. The X server takes its frames away and gives back its
// windows as it does on a clean exit.
int stopSignalOf(Desktop desktop) { return desktop == Desktop::Fluxbox ? SIGKILL : SIGTERM; }

// Waits until `ready` holds; throws with the program's output when the
// program ended first, or when the deadline passed (saying that it `failed`).
void awaitProgram(pid_t pid, const std::string& program, const std::filesystem::path& log,
                  const std::function<bool()>& ready, const std::string& failed) {
  bool ended = false;
  const bool held = pollUntil(
      [&] {
        if (ready()) return true;
        ended = exited(pid);
        return ended;
      },
      kStartDeadline, kCheckInterval);
  if (ended) throw std::runtime_error("desktop session: " + program + " ended: " + contentOf(log));
  if (!held) throw std::runtime_error("desktop session: " + program + " " + failed + ": " + contentOf(log));
}

void awaitStart(pid_t pid, const std::string& program, const std::filesystem::path& log,
                const std::function<bool(Display*)>& ready) {
  const DisplayPointer display = openDisplay();
  awaitProgram(pid, program, log, [&] { return ready(display.get()); }, "did not take over the screen");
}

// openbox names itself on the root as soon as it holds the screen, before it
// has finished starting; a window mapped in that while is never managed and
// stays unmapped. So a window of the session's own is mapped until openbox
// lists it (each request again: one taken while starting is lost), then goes,
// and the first case finds a window manager that takes its windows.
void awaitManagesNewWindows(pid_t pid, const std::string& program, const std::filesystem::path& log,
                            Display* display) {
  const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XWMHints hints{};
  hints.flags = InputHint;
  hints.input = False;  // never takes the focus from what the cases show
  XSetWMHints(display, probe, &hints);
  int checks = 0;
  const auto listed = [&] {
    if (listedAsClient(display, probe)) return true;
    if (checks++ % 10 == 0) {  // again every tenth check
      XMapWindow(display, probe);
      XSync(display, False);
    }
    return false;
  };
  awaitProgram(pid, program, log, listed, "manages no new window");
  XDestroyWindow(display, probe);
  XSync(display, False);
  awaitProgram(pid, program, log, [&] { return !listedAsClient(display, probe); }, "keeps a window that has gone");
}

}  // namespace

std::optional<Desktop> desktopNamed(std::string_view name) {
  if (name.empty() || name == "bare") return Desktop::Bare;
  if (name == "wm") return Desktop::WindowManager;
  if (name == "compositor") return Desktop::Compositor;
  if (name == "fluxbox") return Desktop::Fluxbox;
  return std::nullopt;
}

const char* desktopName(Desktop desktop) {
  switch (desktop) {
    case Desktop::Bare: return "bare";
    case Desktop::WindowManager: return "wm";
    case Desktop::Compositor: return "compositor";
    case Desktop::Fluxbox: return "fluxbox";
  }
  return "bare";
}

Desktop currentDesktop() {
  const char* name = std::getenv("SKELBY_TEST_DESKTOP");
  const auto desktop = desktopNamed(name == nullptr ? "" : name);
  if (!desktop) throw std::invalid_argument(std::string("SKELBY_TEST_DESKTOP names no desktop: ") + name);
  return *desktop;
}

DesktopSession::DesktopSession(Desktop desktop, const std::filesystem::path& logFolder)
    : desktop_(desktop), connection_(nullptr, &XCloseDisplay) {
  if (desktop == Desktop::Bare) return;
  connection_ = openDisplay();
  {
    // The desktop of a test process that just ended may still be on its way out.
    Display* display = connection_.get();
    if (!pollUntil([display] { return !macos::ewmhWindowManagerRuns(display); }, kStopDeadline, kCheckInterval)) {
      throw std::runtime_error("desktop session: a window manager already runs on this display");
    }
  }
  std::filesystem::create_directories(logFolder);
  try {
    if (desktop == Desktop::Fluxbox) {
      startFluxbox(logFolder);
    } else {
      startOpenbox(logFolder);
    }
    if (desktop == Desktop::Compositor) {
      // No configuration file: no shadows and no fades of its own, so that
      // what the screen shows is what the windows draw.
      const auto compositorLog = logFolder / "picom.log";
      compositor_ = spawn({"picom", "--config", "/dev/null", "--backend", "xrender"}, compositorLog);
      awaitStart(compositor_, "picom", compositorLog, &compositorAnnounced);
    }
  } catch (...) {
    stop(compositor_);
    stop(windowManager_, stopSignalOf(desktop));
    throw;
  }
}

void DesktopSession::startOpenbox(const std::filesystem::path& logFolder) {
  const auto configuration = logFolder / "openbox-rc.xml";
  std::ofstream(configuration) << kOpenboxConfiguration;
  const auto log = logFolder / "openbox.log";
  windowManager_ = spawn({"openbox", "--sm-disable", "--config-file", configuration.string()}, log);
  awaitStart(windowManager_, "openbox", log, &macos::ewmhWindowManagerRuns);
  awaitManagesNewWindows(windowManager_, "openbox", log, connection_.get());
}

void DesktopSession::startFluxbox(const std::filesystem::path& logFolder) {
  const auto home = logFolder / "fluxbox-home";
  std::filesystem::create_directories(home / ".fluxbox");
  std::ofstream(home / ".fluxbox" / "init") << kFluxboxInit;
  std::ofstream(home / ".fluxbox" / "overlay") << kFluxboxStyleOverlay;
  const auto log = logFolder / "fluxbox.log";
  windowManager_ = spawn({"env", "HOME=" + home.string(), "fluxbox"}, log);
  awaitStart(windowManager_, "fluxbox", log, &macos::ewmhWindowManagerRuns);
  awaitManagesNewWindows(windowManager_, "fluxbox", log, connection_.get());
}

DesktopSession::~DesktopSession() {
  stop(compositor_);
  stop(windowManager_, stopSignalOf(desktop_));
}

}  // namespace skelby::test
