#pragma once
// A window: its native window of class CRVWindow with a CRVWindowController as
// delegate, integer geometry in top-left screen coordinates (fractions of
// Doubles dropped), its events and the controls it owns.
//
// Windows are shared objects: make them with makeWindow<W>(...), which keeps
// an open window alive until it closes and raises Opening once the object is
// complete. Deferred work holds a window weakly (weak_from_this) to know
// whether it still exists. Native objects reach their window through an instance variable
// that the window clears when it goes.

#include "BoundsFieldSetters.h"
#include "PackedColor.h"
#include "FrameConversion.h"
#include "objc/Ref.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace crv {

class Control;
class Graphics;
class MenuItem;
class Picture;

class Window : public std::enable_shared_from_this<Window>, public BoundsFieldSetters<Window> {
 public:
  // Floating, borderless and sheet windows never become the main window and
  // stay out of the Window menu's list of windows.
  enum class Kind {
    Document = 0,
    MovableModal = 1,
    ModalDialog = 2,
    Floating = 3,
    PlainBox = 4,     // borderless
    ShadowedBox = 5,  // borderless with a shadow
    Rounded = 6,
    GlobalFloating = 7,  // borderless, above other applications' windows
    Sheet = 8,
    ModelessDialog = 9,
  };

  struct Options {
    Kind kind = Kind::Document;
    base::IntRect bounds{100, 100, 400, 300};  // content rectangle, top-left coordinates
    std::string title;
    bool hasCloseButton = true;
    bool hasMinimizeButton = true;
    bool hasMaximizeButton = true;
    bool resizeable = true;
    // Limits of the content's size that the user's resizing keeps to.
    int minimumWidth = 0, minimumHeight = 0;
    int maximumWidth = 32000, maximumHeight = 32000;
  };

  explicit Window(const Options& options);
  Window() : Window(Options{}) {}
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  virtual ~Window();

  // Whether a close is the window's own or part of the application quitting
  // (CancelClose is told which).
  enum class CloseCause { Window, ApplicationQuitting };

  // Events.
  std::function<void()> Opening;
  std::function<void(Graphics&)> Paint;
  std::function<void()> Moved;
  std::function<void()> Resized;
  std::function<void()> Activated;
  std::function<void()> Deactivated;
  std::function<bool(CloseCause cause)> CancelClose;  // true keeps the window open
  std::function<void()> Closing;
  // Mouse positions are in the window's content, top-left origin. MouseDown
  // answers true to receive the drag and release that follow.
  std::function<bool(int x, int y)> MouseDown;
  std::function<void(int x, int y)> MouseDrag;
  std::function<void(int x, int y)> MouseUp;
  std::function<void(int x, int y)> DoubleClick;
  std::function<bool(const std::string& key)> KeyDown;  // true: handled
  // Raised in each menu-enabling pass while this window is in front.
  std::function<void()> EnableMenuItems;

  Kind FrameType() const { return kind_; }

  // Geometry of the content area (top-left screen coordinates).
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  base::IntRect Bounds() const;
  // A window that keeps its size keeps its pixels: it is not drawn again for
  // a move (what was invalidated is still drawn). One that changes size is
  // drawn at once.
  void setBounds(const base::IntRect& bounds);
  // setLeft, setTop, setWidth, setHeight (fractions dropped): BoundsFieldSetters.
  // Limits of the content's size for the user's resizing (the window
  // manager keeps to them); the program's own sizes are taken as given. A
  // window whose minimum and maximum agree has a fixed size on that axis.
  int MinimumWidth() const;
  int MinimumHeight() const;
  int MaximumWidth() const;
  int MaximumHeight() const;
  void setMinimumSize(double width, double height);
  void setMaximumSize(double width, double height);

  void Show();      // brings the window to the front and makes it key where it can be
  void ShowModal(); // runs it modally until it closes
  // Shows the window as a sheet of `parent`: at the top of the parent's
  // content, centred on it, above it and moving with it, while the parent
  // takes no clicks or keys. Returns at once. `facing` is kept for callers
  // that pass one (-1) and changes nothing. InvalidArgumentException for the
  // window itself or a closed parent.
  void ShowWithin(Window& parent, int facing = -1);
  // The same, and returns once the sheet has closed; the event loop runs
  // meanwhile (timers and other events go on).
  void ShowModalWithin(Window& parent);
  // The window this one is a sheet of, and the sheet shown on this one.
  Window* SheetParent() const { return sheetParent_.lock().get(); }
  Window* Sheet() const { return sheet_.lock().get(); }
  void Hide();
  // Asks CancelClose (the window's own close), raises Closing and closes the
  // native window. Answers false when CancelClose kept it open.
  bool Close();
  bool Visible() const;
  bool IsClosed() const { return closed_; }
  // Asks for a Paint of the whole content (the background erased first).
  void Invalidate();
  void Refresh() { Invalidate(); }

  std::string Title() const;
  void setTitle(const std::string& title);
  bool HasShadow() const;
  void setHasShadow(bool shadow);
  // Opaque windows fill their background with BackgroundColor; a non-opaque
  // window starts clear and shows only what Paint draws.
  bool Opaque() const;
  void setOpaque(bool opaque);
  Color BackgroundColor() const { return background_; }
  void setBackgroundColor(Color color);
  long Level() const;
  void setLevel(long level);
  // Pixels per point of the display the window is on (1 on none).
  double BackingScaleFactor() const;
  // A picture of width by height points at the window's backing scale, for
  // drawing once and then drawing into the window.
  std::unique_ptr<Picture> BitmapForCaching(int width, int height) const;
  bool HasMinimizeButton() const;
  bool HasMaximizeButton() const;
  void Minimize();
  void Maximize();
  bool IsFrontmost() const;
  // Whether its kind can be the main window (floating, borderless and sheet
  // windows cannot).
  bool CanBecomeMain() const;

  // The window's menu bar (none: the application's).
  std::shared_ptr<MenuItem> MenuBar() const { return menuBar_; }
  void setMenuBar(std::shared_ptr<MenuItem> bar);
  // Menu handlers of this window by item name (case-free), tried before the
  // application's while the window is in front.
  void AddMenuHandler(const std::string& itemName, std::function<bool()> handler);
  bool HandleMenuName(const std::string& itemName);
  bool HasMenuHandler(const std::string& itemName) const;

  // Controls are owned by their window.
  template <typename C, typename... Args>
  std::shared_ptr<C> add(Args&&... args) {
    auto control = std::make_shared<C>(*this, std::forward<Args>(args)...);
    adopt(control);
    return control;
  }
  const std::vector<std::shared_ptr<Control>>& Controls() const { return controls_; }
  void removeControl(Control& control);
  // The order in which Tab visits the window's controls, given once, as the
  // window reads: top to bottom, each row left to right. A listed control
  // brings the controls inside it that the list leaves out right after it (a
  // gallery its tiles, in the gallery's own order); controls the list leaves
  // out come after the listed ones, as their tab indices order them.
  // InvalidArgumentException for a control of another window, a control
  // listed twice or none.
  void setTabOrder(std::initializer_list<std::shared_ptr<Control>> readingOrder);
  // The listed controls that are still there, in the order given.
  std::vector<Control*> TabOrder() const;
  // The control of that name (and index, for a control set) among the
  // window's own controls; none when missing.
  Control* controlNamed(const std::string& name, int index = -1) const;

  // The native window (CRVWindow), its delegate (CRVWindowController) and its
  // content view.
  id native() const { return native_.get(); }
  objc::Handle Handle() const { return native_.handle(); }
  id nativeController() const { return controller_.get(); }
  id contentView() const;

  // The program window of a native window (none for other windows).
  static Window* fromNative(id nativeWindow);

  // Opens the controls (in the order they were added), then raises Opening;
  // once. makeWindow calls it, Show calls it when nobody has.
  void open();
  bool IsOpened() const { return opened_; }
  // After a paint of a non-opaque window: its shape follows what was drawn.
  void afterPaint();
  // What the last paints of its content and views left visible (content
  // points, top-left), while the window is not opaque.
  std::vector<base::IntRect> paintedArea() const;

 protected:
  void adopt(std::shared_ptr<Control> control);

 private:
  friend class WindowNative;
  friend class Application;
  friend class ContainerControl;
  // Leaves the list of controls without cutting the control off the window.
  void forgetControl(Control& control);
  class Content;
  void nativeMoved();
  void nativeResized();
  void nativeClosed();
  bool userAskedToClose();
  bool closeWindow(CloseCause cause);
  void checkScreenChange();
  void sheetClosed();
  // Whether the window takes clicks and keys (not while it shows a sheet).
  bool takesInput() const;

  Kind kind_;
  std::unique_ptr<Content> content_;  // the content view's callbacks
  objc::Ref native_;
  objc::Ref controller_;
  objc::Ref contentView_;
  std::vector<std::shared_ptr<Control>> controls_;
  std::vector<std::weak_ptr<Control>> tabOrder_;
  std::shared_ptr<MenuItem> menuBar_;
  std::vector<std::pair<std::string, std::function<bool()>>> menuHandlers_;
  Color background_ = Color::rgb(236, 236, 236);
  id lastScreen_ = nil;  // the NSScreen the window was last on (not retained)
  std::vector<base::IntRect> contentPainted_;  // what the content's last paint left visible
  bool opened_ = false;
  bool closed_ = false;
  bool closing_ = false;
  bool shapePending_ = false;
  std::weak_ptr<Window> sheetParent_;
  std::weak_ptr<Window> sheet_;
};

// Keeps a window alive until it closes (makeWindow does this).
void keepOpenWindow(std::shared_ptr<Window> window);

// Makes a window of class W, keeps it alive while it is open and raises its
// Opening event.
template <typename W, typename... Args>
std::shared_ptr<W> makeWindow(Args&&... args) {
  auto window = std::make_shared<W>(std::forward<Args>(args)...);
  keepOpenWindow(window);
  window->open();
  return window;
}

}  // namespace crv
