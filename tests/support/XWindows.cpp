/*
 * Reads and changes the X display from connections of the test's own. Most query functions open a
 * fresh connection with openTestDisplay, guard it with macos::IgnoringXErrors, read one window's
 * properties and close it on return; the functions that take a Display* use the caller's
 * connection instead. The unnamed-namespace helpers (class instance, name, children, viewability,
 * polling) are shared by both kinds. OtherProgramWindow keeps one connection for its lifetime, and
 * each of its changes ends with XSync so the server has the request before the call returns.
 */
#include "XWindows.h"

#include "macos/XQueries.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

namespace skelby::test {
namespace {

// Returns the first WM_CLASS string (res_name), or empty when the window has no class hint;
// XGetClassHint allocates both strings, so both are freed.
std::string instanceOf(Display* display, Window window) {
  XClassHint hint{};
  if (XGetClassHint(display, window, &hint) == 0) return {};
  std::string instance = hint.res_name != nullptr ? hint.res_name : "";
  if (hint.res_name != nullptr) XFree(hint.res_name);
  if (hint.res_class != nullptr) XFree(hint.res_class);
  return instance;
}

// _NET_WM_NAME (UTF-8), else WM_NAME as it is stored.
std::string nameOf(Display* display, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  std::string name;
  // The length 1024 is counted in 32-bit units, so names longer than 4096 bytes are cut there.
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &remaining,
                         &data) == Success &&
      data != nullptr) {
    // Only 8-bit data is taken as text; for format 8 the count is in bytes.
    if (format == 8) name.assign(reinterpret_cast<const char*>(data), count);
    XFree(data);
  }
  // An absent or empty _NET_WM_NAME falls back to WM_NAME.
  if (!name.empty()) return name;
  XTextProperty text{};
  if (XGetWMName(display, window, &text) != 0 && text.value != nullptr) {
    // WM_NAME bytes are kept as stored, with no conversion from their encoding.
    if (text.format == 8) name.assign(reinterpret_cast<const char*>(text.value), text.nitems);
    XFree(text.value);
  }
  return name;
}

std::vector<Window> childrenOf(Display* display, Window window) {
  Window root = None, parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> found;
  // XQueryTree lists children from the bottom of the stack to the top, which gives
  // viewableWindowsOf its bottom-first order; a failed query or no children gives an empty list.
  if (XQueryTree(display, window, &root, &parent, &children, &count) != 0 && children != nullptr) {
    found.assign(children, children + count);
    XFree(children);
  }
  return found;
}

bool viewable(Display* display, Window window, XWindowAttributes& attributes) {
  // IsViewable needs the window and all its ancestors mapped; a failed attribute query, as for a
  // window that has gone, counts as not viewable.
  return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}


// Polls every 10 ms and gives up after 20 seconds; it returns true as soon as the condition holds,
// even on the first check.
bool waitFor(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace

DisplayPointer openTestDisplay(const std::string& name) {
  // An empty name passes null so Xlib uses $DISPLAY; XCloseDisplay runs when the pointer goes out
  // of scope.
  DisplayPointer display(XOpenDisplay(name.empty() ? nullptr : name.c_str()), &XCloseDisplay);
  if (!display) throw std::runtime_error("no X display");
  return display;
}

std::vector<WindowInfo> viewableWindowsOf(const std::string& instance, const std::string& displayName) {
  const DisplayPointer display = openTestDisplay(displayName);
  Display* x = display.get();
  const macos::IgnoringXErrors tolerant(x);
  std::vector<WindowInfo> found;
  // Returns whether the window was taken, which decides whether the loops below stop descending.
  const auto consider = [&](Window window) {
    XWindowAttributes attributes{};
    if (!viewable(x, window, attributes) || instanceOf(x, window) != instance) return false;
    WindowInfo info;
    info.id = window;
    info.name = nameOf(x, window);
    Window child = None;
    // Translating the window's origin to the root gives the position of its inside, without a
    // frame; the child result is unused.
    XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &info.left, &info.top, &child);
    info.width = attributes.width;
    info.height = attributes.height;
    found.push_back(info);
    return true;
  };
  // Searches three levels: top-level windows, their children and their grandchildren. For a frame
  // F holding a wrapper W that holds a client C, consider(F) and consider(W) fail, consider(C)
  // succeeds, and the search of F stops.
  for (Window top : childrenOf(x, DefaultRootWindow(x))) {
    if (consider(top)) continue;
    // A window manager's frame holds the window one or two levels down.
    for (Window inner : childrenOf(x, top)) {
      // At most one window is taken from each top-level window.
      if (consider(inner)) break;
      bool taken = false;
      for (Window innermost : childrenOf(x, inner)) {
        if ((taken = consider(innermost))) break;
      }
      if (taken) break;
    }
  }
  return found;
}

std::vector<unsigned long> viewableWindowsInside(unsigned long window, const std::string& instance) {
  const DisplayPointer display = openTestDisplay();
  Display* x = display.get();
  const macos::IgnoringXErrors tolerant(x);
  std::vector<unsigned long> found;
  // A depth-first walk from the back of the list, so the result is not in stacking order; a
  // matching window's children are searched too.
  std::vector<Window> toVisit = childrenOf(x, window);
  while (!toVisit.empty()) {
    const Window inner = toVisit.back();
    toVisit.pop_back();
    XWindowAttributes attributes{};
    if (viewable(x, inner, attributes) && instanceOf(x, inner) == instance) found.push_back(inner);
    const std::vector<Window> children = childrenOf(x, inner);
    toVisit.insert(toVisit.end(), children.begin(), children.end());
  }
  return found;
}

unsigned long focusedWindow() {
  const DisplayPointer display = openTestDisplay();
  const macos::IgnoringXErrors tolerant(display.get());
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display.get(), &focus, &revert);
  // Walks up from the focus to the first window that has a class instance; it stops at None, at
  // PointerRoot and at the root.
  for (Window window = focus; window != None && window != PointerRoot && window != DefaultRootWindow(display.get());) {
    if (!instanceOf(display.get(), window).empty()) return window;
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    // XQueryTree is used only for the parent; a failed query, as for a window that has gone, ends
    // the walk with None.
    if (XQueryTree(display.get(), window, &root, &parent, &children, &count) == 0) break;
    if (children != nullptr) XFree(children);
    window = parent;
  }
  return None;
}

std::string focusedWindowInstance() {
  // Two separate connections: if the focused window goes in between, the instance read is empty.
  const unsigned long focused = focusedWindow();
  if (focused == None) return {};
  const DisplayPointer display = openTestDisplay();
  const macos::IgnoringXErrors tolerant(display.get());
  return instanceOf(display.get(), focused);
}

bool listedAsClient(Display* display, unsigned long window) {
  const std::vector<long> clients =
      macos::longProperty(display, DefaultRootWindow(display), "_NET_CLIENT_LIST", XA_WINDOW);
  // Xlib returns 32-bit items as longs, so window ids are compared as long.
  return std::find(clients.begin(), clients.end(), static_cast<long>(window)) != clients.end();
}

std::string windowManagerName(Display* display) {
  if (!macos::ewmhWindowManagerRuns(display)) return {};
  const std::vector<long> check =
      macos::longProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  // A proper check property names exactly one window; any other count gives an empty name.
  if (check.size() != 1) return {};
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  // The guard covers only the read of the check window, which the root names but which may no
  // longer exist.
  const macos::IgnoringXErrors gone(display);
  // 64 units of 32 bits allow a name of up to 256 bytes.
  XGetWindowProperty(display, static_cast<Window>(check[0]), XInternAtom(display, "_NET_WM_NAME", False), 0, 64, False,
                     XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &remaining, &data);
  std::string name = data != nullptr && format == 8 ? std::string(reinterpret_cast<const char*>(data), count) : "";
  if (data != nullptr) XFree(data);
  return name;
}

void setWindowStates(Display* display, unsigned long window, const std::vector<std::string>& states) {
  std::vector<Atom> atoms;
  // Interning with only_if_exists False creates unknown atoms, so any state name is accepted.
  for (const std::string& state : states) atoms.push_back(XInternAtom(display, state.c_str(), False));
  const Atom property = XInternAtom(display, "_NET_WM_STATE", False);
  if (atoms.empty()) {
    // An empty list removes the property instead of writing zero items.
    XDeleteProperty(display, window, property);
  } else {
    // Xlib takes format-32 data as an array of long, the size of an Atom, so the atom vector is
    // passed as it is.
    XChangeProperty(display, window, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
  }
  XSync(display, False);
}

std::vector<std::string> windowStates(unsigned long window) {
  const DisplayPointer display = openTestDisplay();
  const macos::IgnoringXErrors tolerant(display.get());
  std::vector<std::string> names;
  for (const long atom : macos::longProperty(display.get(), window, "_NET_WM_STATE", XA_ATOM)) {
    // A null name, for an atom the server does not know, is skipped; the comma frees the name
    // after it is copied.
    if (char* name = XGetAtomName(display.get(), static_cast<Atom>(atom))) names.emplace_back(name), XFree(name);
  }
  return names;
}

long iccWindowState(unsigned long window) {
  const DisplayPointer display = openTestDisplay();
  const macos::IgnoringXErrors tolerant(display.get());
  const std::vector<long> state =
      macos::longProperty(display.get(), window, "WM_STATE", XInternAtom(display.get(), "WM_STATE", False));
  // The property's type is the WM_STATE atom itself; an absent or unreadable property gives -1.
  return state.empty() ? -1 : state[0];
}

unsigned long transientFor(unsigned long window) {
  const DisplayPointer display = openTestDisplay();
  const macos::IgnoringXErrors tolerant(display.get());
  Window owner = None;
  return XGetTransientForHint(display.get(), window, &owner) != 0 ? owner : 0;
}

std::string windowClass(unsigned long window) {
  const DisplayPointer display = openTestDisplay();
  const macos::IgnoringXErrors tolerant(display.get());
  XClassHint hint{};
  if (XGetClassHint(display.get(), window, &hint) == 0) return {};
  // The second WM_CLASS string (res_class), unlike instanceOf, which takes the first.
  std::string name = hint.res_class != nullptr ? hint.res_class : "";
  if (hint.res_name != nullptr) XFree(hint.res_name);
  if (hint.res_class != nullptr) XFree(hint.res_class);
  return name;
}

unsigned long groupLeaderOf(unsigned long window) {
  const DisplayPointer display = openTestDisplay();
  const macos::IgnoringXErrors tolerant(display.get());
  XWMHints* hints = XGetWMHints(display.get(), window);
  if (hints == nullptr) return 0;
  // window_group holds a value only when WindowGroupHint is set in the flags.
  const unsigned long leader = (hints->flags & WindowGroupHint) != 0 ? hints->window_group : 0;
  XFree(hints);
  return leader;
}

FrameExtents frameExtents(unsigned long window) {
  const DisplayPointer display = openTestDisplay();
  const macos::IgnoringXErrors tolerant(display.get());
  const std::vector<long> e = macos::longProperty(display.get(), window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  // Items come as left, right, top, bottom, the order of FrameExtents; any other count gives all
  // zeros.
  if (e.size() != 4) return {};
  return {static_cast<int>(e[0]), static_cast<int>(e[1]), static_cast<int>(e[2]), static_cast<int>(e[3])};
}

std::vector<long> publishedFrameOffsets(Display* display) {
  std::vector<long> offsets;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  const Atom property = XInternAtom(display, "_GNUSTEP_FRAME_OFFSETS", False);
  // The length 60 is counted in 32-bit units, room for 120 sixteen-bit items.
  if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 60, False, XA_CARDINAL, &type, &format,
                         &count, &remaining, &data) == Success &&
      data != nullptr) {
    // Sixteen-bit items arrive as shorts.
    if (format == 16) {
      // Other formats are not read, so they give an empty result.
      const auto* values = reinterpret_cast<const unsigned short*>(data);
      offsets.assign(values, values + count);
    }
    XFree(data);
  }
  return offsets;
}

long gnustepWindowStyle(unsigned long window) {
  const DisplayPointer display = openTestDisplay();
  const macos::IgnoringXErrors tolerant(display.get());
  const Atom attributes = XInternAtom(display.get(), "_GNUSTEP_WM_ATTR", False);
  // The property's type is the attribute atom itself.
  const std::vector<long> items = macos::longProperty(display.get(), window, attributes, attributes);
  // flags, then the style; the style counts once its flag (1) is set.
  if (items.size() < 2 || (items[0] & 1) == 0) return -1;
  // For example, items {1, 3} give style 3 (titled and closable), and items {0, 3} give -1.
  return items[1];
}

OtherProgramWindow::OtherProgramWindow(int left, int top, int width, int height, unsigned long rgb)
    : display_(openTestDisplay()) {
  Display* x = display_.get();
  XSetWindowAttributes attributes{};
  attributes.background_pixel = rgb;  // a true-colour default visual takes the colour as its pixel
  // Key presses are selected on this connection, so keysTyped can count them.
  attributes.event_mask = KeyPressMask;
  window_ = XCreateWindow(x, DefaultRootWindow(x), left, top, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                          CWBackPixel | CWEventMask, &attributes);
  XSizeHints hints{};
  // USPosition and USSize mark the geometry as given by the user, so a window manager keeps it
  // instead of placing the window itself.
  hints.flags = USPosition | USSize;
  hints.x = left;
  hints.y = top;
  hints.width = width;
  hints.height = height;
  XSetWMNormalHints(x, window_, &hints);
  // Instance "otherprogram", so a search by the program's instance does not match this window.
  XClassHint classHint{const_cast<char*>("otherprogram"), const_cast<char*>("OtherProgram")};
  XSetClassHint(x, window_, &classHint);
  XStoreName(x, window_, "Another program");
  XMapRaised(x, window_);
  // Waits until the server has created and mapped the window before the constructor returns.
  XSync(x, False);
}

OtherProgramWindow::~OtherProgramWindow() {
  // display_ is closed only after this body runs, so the destroy request goes out on a connection
  // that is still open.
  XDestroyWindow(display_.get(), window_);
  XSync(display_.get(), False);
}

bool OtherProgramWindow::awaitViewable() {
  // Checked once, before polling, and captured for every check.
  const bool managed = macos::ewmhWindowManagerRuns(display_.get());
  return waitFor([this, managed] {
    XWindowAttributes attributes{};
    // Reads the root's client list again on every poll.
    return viewable(display_.get(), window_, attributes) && (!managed || listedAsClient(display_.get(), window_));
  });
}

void OtherProgramWindow::activate() {
  Display* x = display_.get();
  if (macos::ewmhWindowManagerRuns(x)) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(x, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // from a pager: the window manager always obeys
    event.xclient.data.l[1] = CurrentTime;
    // Sent to the root with the substructure masks, as a window manager listens there for client
    // requests.
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  } else {
    // With no window manager, the window is raised and focused directly.
    XRaiseWindow(x, window_);
    XSetInputFocus(x, window_, RevertToParent, CurrentTime);
  }
  XSync(x, False);
}

void OtherProgramWindow::raise() {
  XRaiseWindow(display_.get(), window_);
  XSync(display_.get(), False);
}

void OtherProgramWindow::lower() {
  XLowerWindow(display_.get(), window_);
  XSync(display_.get(), False);
}

void OtherProgramWindow::setStates(const std::vector<std::string>& states) {
  setWindowStates(display_.get(), window_, states);
}

int OtherProgramWindow::keysTyped() {
  XEvent event{};
  while (XCheckTypedWindowEvent(display_.get(), window_, KeyPress, &event)) ++keysTyped_;
  return keysTyped_;
}

bool OtherProgramWindow::focused() const {
  Window focus = None;
  int revert = 0;
  // True only when the focus is exactly this window, not a frame or a child of it.
  XGetInputFocus(display_.get(), &focus, &revert);
  return focus == window_;
}

}  // namespace skelby::test
