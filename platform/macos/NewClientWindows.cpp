/*
 * Implements NewClientWindows over a private X connection. Constructing the State opens that
 * connection, checks for an EWMH window manager and takes a snapshot of the root's
 * _NET_CLIENT_LIST. activateFirstNew reads the list again, picks the first entry missing from the
 * snapshot and asks the window manager to activate it.
 */
#include "NewClientWindows.h"

#include "XDisplays.h"
#include "XQueries.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

namespace macos {
namespace {

std::vector<long> clientWindows(::Display* display) {
  return longProperty(display, DefaultRootWindow(display), "_NET_CLIENT_LIST", XA_WINDOW);
}

}  // namespace

struct NewClientWindows::State {
  // The members start in declaration order: the connection first, then the check, then the
  // snapshot, each using the one before.
  XConnection display{XOpenDisplay(nullptr)};
  bool managed = display && ewmhWindowManagerRuns(display.get());
  std::vector<long> before = managed ? clientWindows(display.get()) : std::vector<long>{};
};

NewClientWindows::NewClientWindows() : state_(std::make_unique<State>()) {}

NewClientWindows::~NewClientWindows() = default;

bool NewClientWindows::managed() const { return state_->managed; }

bool NewClientWindows::activateFirstNew() {
  if (!state_->managed) return false;
  ::Display* display = state_->display.get();
  // X errors from windows that close during the lookup are ignored while this object lives.
  const IgnoringXErrors ignoring(display);
  const std::vector<long> now = clientWindows(display);
  const auto fresh = std::find_if(now.begin(), now.end(), [&](long window) {
    return std::find(state_->before.begin(), state_->before.end(), window) == state_->before.end();
  });
  if (fresh == now.end()) return false;
  askToActivate(display, static_cast<Window>(*fresh), ActivationSource::Application);
  // XSync sends the request and waits for the server, so the request has reached it before the
  // call returns.
  XSync(display, False);
  return true;
}

}  // namespace macos
