#include "macos/XQueries.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <array>

namespace macos {
namespace {

// The connections whose errors are dropped now, one entry per live scope.
std::vector<::Display*>& ignoredConnections() {
  static std::vector<::Display*> connections;
  return connections;
}

XErrorHandler& handlerBefore() {
  static XErrorHandler handler = nullptr;
  return handler;
}

int dropOrPassOn(::Display* display, XErrorEvent* error) {
  const std::vector<::Display*>& ignored = ignoredConnections();
  if (std::find(ignored.begin(), ignored.end(), display) != ignored.end()) return 0;
  return handlerBefore() != nullptr ? handlerBefore()(display, error) : 0;
}

// Whether requests sent on the connection may still answer with an error:
// the server is not known to have processed the last one sent. Errors arrive
// in the order of the requests, so once it is known to have, they all have.
bool answersOutstanding(::Display* display) {
  return LastKnownRequestProcessed(display) < NextRequest(display) - 1;
}

}  // namespace

IgnoringXErrors::IgnoringXErrors(::Display* display) : display_(display) {
  // Earlier requests' errors are not ours to drop.
  if (answersOutstanding(display_)) XSync(display_, False);
  if (ignoredConnections().empty()) handlerBefore() = XSetErrorHandler(&dropOrPassOn);
  ignoredConnections().push_back(display_);
}

IgnoringXErrors::~IgnoringXErrors() {
  // The errors of this scope's requests arrive now.
  if (answersOutstanding(display_)) XSync(display_, False);
  std::vector<::Display*>& ignored = ignoredConnections();
  ignored.erase(std::find(ignored.begin(), ignored.end(), display_));
  if (ignored.empty()) XSetErrorHandler(handlerBefore());
}


std::vector<long> longProperty(::Display* display, Window window, Atom property, Atom type) {
  std::vector<long> items;
  if (display == nullptr || property == None) return items;
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &actualFormat, &count,
                         &remaining, &data) == Success &&
      data != nullptr) {
    if (actualType == type && actualFormat == 32) {
      const auto* values = reinterpret_cast<const long*>(data);  // format 32 arrives as longs
      items.assign(values, values + count);
    }
    XFree(data);
  }
  return items;
}

std::vector<long> longProperty(::Display* display, Window window, const char* property, Atom type) {
  return longProperty(display, window, XInternAtom(display, property, False), type);
}

bool ewmhWindowManagerRuns(::Display* display) {
  if (display == nullptr) return false;
  const IgnoringXErrors gone(display);  // the check window of a manager that has gone
  const std::vector<long> check = longProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (check.size() != 1) return false;
  const auto checkWindow = static_cast<Window>(check[0]);
  const std::vector<long> named = longProperty(display, checkWindow, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  return named.size() == 1 && static_cast<Window>(named[0]) == checkWindow;
}

bool isMapped(::Display* display, Window window) {
  XWindowAttributes attributes{};
  return display != nullptr && XGetWindowAttributes(display, window, &attributes) != 0 &&
         attributes.map_state != IsUnmapped;
}

bool isOverrideRedirect(::Display* display, Window window) {
  XWindowAttributes attributes{};
  return display != nullptr && XGetWindowAttributes(display, window, &attributes) != 0 &&
         attributes.override_redirect;
}

namespace {

// A client message about `window` to whoever redirects the root's children:
// the window manager.
void sendToWindowManager(::Display* display, Window window, Atom messageType, const std::array<long, 5>& items) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = messageType;
  event.xclient.format = 32;
  std::copy(items.begin(), items.end(), event.xclient.data.l);
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

}  // namespace

void askWindowManager(::Display* display, Window window, Atom messageType, long first, long second, long third) {
  sendToWindowManager(display, window, messageType,
                      {first, second, third, static_cast<long>(ActivationSource::Application), 0});
}

void askToActivate(::Display* display, Window window, ActivationSource source) {
  // Source, time, the requester's active window (none).
  sendToWindowManager(display, window, XInternAtom(display, "_NET_ACTIVE_WINDOW", False),
                      {static_cast<long>(source), CurrentTime, 0, 0, 0});
}

bool liesWithin(::Display* display, Window window, Window ancestor) {
  if (display == nullptr || ancestor == None) return false;
  const IgnoringXErrors gone(display);  // a window on the way up may go meanwhile
  while (window != None && window != PointerRoot) {
    if (window == ancestor) return true;
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return false;
    if (children != nullptr) XFree(children);
    if (window == root) return false;
    window = parent;
  }
  return false;
}

bool keyboardIsWithin(::Display* display, Window window) {
  if (display == nullptr || window == None) return false;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  return liesWithin(display, focus, window);
}

}  // namespace macos
