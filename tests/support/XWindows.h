#pragma once
// The X display as another program sees it: windows of the program under
// test found by class, the keyboard focus, and plain windows of another
// program that a test maps, raises and focuses as a user would (through the
// window manager when one runs).

#include <memory>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace skelby::test {

using DisplayPointer = std::unique_ptr<Display, int (*)(Display*)>;

// A connection of its own to `name` ($DISPLAY when empty); throws when there
// is none.
DisplayPointer openTestDisplay(const std::string& name = {});

struct WindowInfo {
  unsigned long id = 0;
  std::string name;                      // WM_NAME
  int left = 0, top = 0, width = 0, height = 0;  // on the root, without a frame
};

// Viewable windows whose WM_CLASS instance is `instance` ("Skelby" for the
// program's windows), top-level or inside a window manager's frame, in
// stacking order from the bottom. On `displayName` ($DISPLAY when empty).
std::vector<WindowInfo> viewableWindowsOf(const std::string& instance, const std::string& displayName = {});

// Viewable windows whose WM_CLASS instance is `instance` inside `window`, at
// any depth (another program's view embedded in a window of the program).
std::vector<unsigned long> viewableWindowsInside(unsigned long window, const std::string& instance);

// The window that has the keyboard focus, or its nearest ancestor that has
// a WM_CLASS (a window manager's frame holds the program's window); 0 for none.
unsigned long focusedWindow();
// The WM_CLASS instance of that window; empty for none.
std::string focusedWindowInstance();

// Sets the window's _NET_WM_STATE by hand, as a window manager marks a
// window it made full screen or minimised ({"_NET_WM_STATE_FULLSCREEN"},
// {"_NET_WM_STATE_HIDDEN"}); no states takes the property away.
void setWindowStates(Display* display, unsigned long window, const std::vector<std::string>& states);

// Whether the window manager lists the window among the windows it manages
// (_NET_CLIENT_LIST).
bool listedAsClient(Display* display, unsigned long window);

// The name the window manager gives itself (_NET_WM_NAME of its check
// window: "Openbox", "Fluxbox"); empty without one.
std::string windowManagerName(Display* display);

// The questions about one window below answer "none" for a window that has
// gone meanwhile, as windows of the program under test do when they close.

// The window's _NET_WM_STATE as names ("_NET_WM_STATE_HIDDEN" ...), as its
// window manager set it; empty when it set none.
std::vector<std::string> windowStates(unsigned long window);
// The first item of the window's ICCCM WM_STATE: 1 normal, 3 iconic, 0
// withdrawn; -1 when no window manager set it.
long iccWindowState(unsigned long window);
// The window it is transient for (WM_TRANSIENT_FOR); 0 for none.
unsigned long transientFor(unsigned long window);
// The window's X class (the second item of its WM_CLASS, which a desktop
// entry names in StartupWMClass); empty when it has none.
std::string windowClass(unsigned long window);
// The window that leads its group (WM_HINTS), which names the program to a
// window manager; 0 for none.
unsigned long groupLeaderOf(unsigned long window);
// How far the window manager's frame reaches beyond the window on each side
// (_NET_FRAME_EXTENTS); all 0 without one.
struct FrameExtents {
  int left = 0, right = 0, top = 0, bottom = 0;
};
FrameExtents frameExtents(unsigned long window);

// GNUstep's decoration offsets on the root (_GNUSTEP_FRAME_OFFSETS: left,
// right, top, bottom for each window style from 1 to 15), as GNUstep or the
// program published them; empty when none are.
std::vector<long> publishedFrameOffsets(Display* display);
// The GNUstep window style of a program's window (its _GNUSTEP_WM_ATTR:
// 1 titled, 2 closable, 4 miniaturizable, 8 resizable); -1 when unknown.
long gnustepWindowStyle(unsigned long window);

// A window of another program: a rectangle of one colour that asks to be
// put exactly where given (a window manager still frames it).
class OtherProgramWindow {
 public:
  OtherProgramWindow(int left, int top, int width, int height, unsigned long rgb);
  OtherProgramWindow(const OtherProgramWindow&) = delete;
  OtherProgramWindow& operator=(const OtherProgramWindow&) = delete;
  ~OtherProgramWindow();

  unsigned long id() const { return window_; }
  // Waits until it is shown and, when a window manager runs, listed among
  // its clients (openbox shows a new window before it lists it, and a test
  // that notes the listed windows next must find this one there); false when
  // that was not within the deadline.
  bool awaitViewable();
  // Raises it above every window and gives it the keyboard focus, as a
  // click on it would: the window manager's activation when one runs.
  void activate();
  // Whether it has the keyboard focus.
  bool focused() const;
  // How many keys were pressed in it so far.
  int keysTyped();
  // Above every other window, the keyboard focus staying where it is: its
  // program's own restacking (a window manager may refuse it).
  void raise();
  // Below every other window.
  void lower();
  // Marks it as a window manager would (setWindowStates).
  void setStates(const std::vector<std::string>& states);

 private:
  DisplayPointer display_;
  unsigned long window_ = 0;
  int keysTyped_ = 0;
};

}  // namespace skelby::test
