#include "XInput.h"

#include "RunLoopUntil.h"
#include "objc/Runtime.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

extern id NSApp;

namespace skelby::test {
namespace {

enum class EventLoop { GoesOn, HeldUp };

// Waits for xdotool to end; with an application in this process, its event
// loop goes on meanwhile unless held up.
bool waitFor(pid_t child, int& status, bool& reapedElsewhere, EventLoop loop) {
  // GNUstep reaps child processes itself once it has started one of its
  // own (its spelling service), so a child may be gone without a status.
  const auto ended = [&] {
    const pid_t done = waitpid(child, &status, NSApp != nil ? WNOHANG : 0);
    reapedElsewhere = done == -1 && errno == ECHILD;
    return done == child || reapedElsewhere;
  };
  if (NSApp == nil) return ended();  // a test of a launched program: nothing to keep going
  constexpr auto kLongest = std::chrono::seconds(20);
  if (loop == EventLoop::GoesOn) return runLoopUntil(ended, kLongest);
  const auto deadline = std::chrono::steady_clock::now() + kLongest;
  while (!ended()) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void runXdotool(std::vector<std::string> arguments, EventLoop loop) {
  arguments.insert(arguments.begin(), "xdotool");
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start xdotool");
  }
  int status = 0;
  bool reapedElsewhere = false;
  const bool ended = waitFor(child, status, reapedElsewhere, loop);
  if (!ended || (!reapedElsewhere && (!WIFEXITED(status) || WEXITSTATUS(status) != 0))) {
    throw std::runtime_error("xdotool " + arguments.at(1) + " failed");
  }
}

std::string number(int value) { return std::to_string(value); }

}  // namespace

// Input arrives while a program runs: in a test that runs the application
// itself, a control that tracks the mouse sees the release arrive during its
// tracking, a tenth of a second after the press.
void xdotool(std::vector<std::string> arguments) { runXdotool(std::move(arguments), EventLoop::GoesOn); }

namespace {

// Where the pointer is now on the X root.
bool pointerIsAt(int x, int y) {
  static Display* const display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  ::Window root, child;
  int rootX = 0, rootY = 0, winX = 0, winY = 0;
  unsigned int mask = 0;
  XQueryPointer(display, XDefaultRootWindow(display), &root, &child, &rootX, &rootY, &winX, &winY, &mask);
  return rootX == x && rootY == y;
}

}  // namespace

// A synchronous move waits for the pointer to move, so it is not asked to
// move where it already is.
void pointerTo(int x, int y) {
  if (!pointerIsAt(x, y)) xdotool({"mousemove", "--sync", number(x), number(y)});
}

void clickAt(int x, int y, int button) {
  pointerTo(x, y);
  xdotool({"mousedown", number(button), "sleep", "0.1", "mouseup", number(button)});
}

void quickClickAt(int x, int y, int button) {
  pointerTo(x, y);
  xdotool({"click", number(button)});
}

void dragBy(int x, int y, int dx, int dy, int steps) { dragThrough({{x, y}, {x + dx, y + dy}}, steps); }

void dragThrough(const std::vector<std::pair<int, int>>& points, int steps) {
  if (points.empty()) return;
  pointerTo(points.front().first, points.front().second);
  std::vector<std::string> chain{"mousedown", "1"};
  for (std::size_t leg = 1; leg < points.size(); ++leg) {
    const auto [fromX, fromY] = points[leg - 1];
    const auto [toX, toY] = points[leg];
    for (int i = 1; i <= steps; ++i) {
      chain.insert(chain.end(), {"sleep", "0.05", "mousemove", number(fromX + (toX - fromX) * i / steps),
                                 number(fromY + (toY - fromY) * i / steps)});
    }
    chain.insert(chain.end(), {"sleep", "0.2"});
  }
  chain.insert(chain.end(), {"mouseup", "1"});
  xdotool(chain);
}

void doubleClickAt(int x, int y) {
  pointerTo(x, y);
  xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
}

void buttonDown(int button) { xdotool({"mousedown", number(button)}); }
void buttonUp(int button) { xdotool({"mouseup", number(button)}); }

void pressKeys(const std::string& keys) { xdotool({"key", "--delay", "50", keys}); }
void typeText(const std::string& text) { xdotool({"type", "--delay", "30", text}); }

void typeTextAtOnce(const std::string& text) { runXdotool({"type", "--delay", "0", text}, EventLoop::HeldUp); }

}  // namespace skelby::test
