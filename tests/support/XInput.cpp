#include "XInput.h"

#include "RunLoop.h"

#include <X11/Xlib.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace skelby::test {
namespace {

// Runs xdotool with the arguments while the event loop goes on, as input
// arrives while a program runs: a control that tracks the mouse sees the
// release arrive during its tracking, a tenth of a second after the press.
void xdotool(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "xdotool");
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start xdotool");
  }
  // GNUstep reaps child processes itself once it has started one of its
  // own (its spelling service), so a child may be gone without a status.
  int status = 0;
  bool reapedElsewhere = false;
  const bool ended = runLoopUntil(
      [&] {
        const pid_t done = waitpid(child, &status, WNOHANG);
        reapedElsewhere = done == -1 && errno == ECHILD;
        return done == child || reapedElsewhere;
      },
      std::chrono::seconds(20));
  if (!ended || (!reapedElsewhere && (!WIFEXITED(status) || WEXITSTATUS(status) != 0))) {
    throw std::runtime_error("xdotool " + arguments.at(1) + " failed");
  }
}

std::string number(int value) { return std::to_string(value); }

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

void buttonDown(int button) { xdotool({"mousedown", number(button)}); }
void buttonUp(int button) { xdotool({"mouseup", number(button)}); }

void pressKeys(const std::string& keys) { xdotool({"key", "--delay", "50", keys}); }
void holdKey(const std::string& key) { xdotool({"keydown", key}); }
void releaseKey(const std::string& key) { xdotool({"keyup", key}); }
void typeText(const std::string& text) { xdotool({"type", "--delay", "30", text}); }

}  // namespace skelby::test
