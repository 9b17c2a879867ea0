#include "Embedding.h"

#include "HelperOptions.h"

#include <gdk/gdkx.h>
#include <gtk/gtkx.h>
#include <X11/Xlib.h>

namespace mailinglist {
namespace {

// Keys wait for the page to take a click no longer than this.
constexpr guint kLongestKeyHoldMs = 1000;

// XEmbed's own messages, which an embedder sends a plug: the view then knows
// whether its window is active and whether it has the keyboard.
constexpr long kWindowActivate = 1, kWindowDeactivate = 2, kFocusIn = 4, kFocusOut = 5, kFocusCurrent = 0;

// Whether the X focus is in `window` or a window inside it.
bool focusIsWithin(Display* display, ::Window window) {
  ::Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  while (focus != None && focus != PointerRoot) {
    if (focus == window) return true;
    ::Window root = None, parent = None;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, focus, &root, &parent, &children, &count) == 0) return false;
    if (children != nullptr) XFree(children);
    if (focus == root) return false;
    focus = parent;
  }
  return false;
}

}  // namespace

Embedding::Embedding(const HelperOptions& options, std::function<void()> gone)
    : parent_(options.parent),
      x_(options.x),
      y_(options.y), width_(options.width), height_(options.height), gone_(std::move(gone)) {
  plug_ = gtk_plug_new(static_cast<::Window>(options.parent));
  gtk_window_set_default_size(GTK_WINDOW(plug_), width_, height_);
  g_signal_connect(plug_, "key-press-event", G_CALLBACK(keyEvent), this);
  g_signal_connect(plug_, "key-release-event", G_CALLBACK(keyEvent), this);
  g_signal_connect(plug_, "destroy", G_CALLBACK(plugGone), this);
}

Embedding::~Embedding() {
  if (holdTimeout_ != 0) g_source_remove(holdTimeout_);
  if (plug_ == nullptr) return;  // the view went with it
  g_signal_handlers_disconnect_by_data(plug_, this);
  if (view_ != nullptr) g_signal_handlers_disconnect_by_data(view_, this);
}

void Embedding::show(GtkWidget* view) {
  if (plug_ == nullptr) return;
  if (view_ != nullptr) {
    g_signal_handlers_disconnect_by_data(view_, this);
    gtk_container_remove(GTK_CONTAINER(plug_), view_);
  }
  view_ = view;
  gtk_container_add(GTK_CONTAINER(plug_), view_);
  g_signal_connect(view_, "button-press-event", G_CALLBACK(buttonPressed), this);
  g_signal_connect(view_, "button-release-event", G_CALLBACK(buttonReleased), this);
  gtk_widget_show_all(plug_);
  // The view is what takes the keys that reach the plug.
  gtk_widget_grab_focus(view_);
  if (mapped_) return;
  mapped_ = true;
  // No embedder maps a plug in a foreign window: it maps itself, where the
  // window asked for it.
  GdkWindow* window = gtk_widget_get_window(plug_);
  gdk_window_move_resize(window, x_, y_, width_, height_);
  gdk_window_show(window);
}

GdkWindow* Embedding::plugWindow() const { return plug_ != nullptr ? gtk_widget_get_window(plug_) : nullptr; }

// Synced, so that the view is gone from the display before the program
// hears why: the window's own buttons show where it was, and no click meant
// for them reaches a page that is going.
void Embedding::withdraw() {
  holdingKeys_ = false;
  heldKeys_.clear();
  GdkWindow* window = plugWindow();
  if (window == nullptr) return;
  gdk_window_hide(window);
  gdk_display_sync(gdk_window_get_display(window));
}

void Embedding::sendXEmbed(long message, long detail) {
  GdkWindow* window = plugWindow();
  if (window == nullptr) return;
  Display* display = GDK_WINDOW_XDISPLAY(window);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = GDK_WINDOW_XID(window);
  event.xclient.message_type = XInternAtom(display, "_XEMBED", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = message;
  event.xclient.data.l[2] = detail;
  XSendEvent(display, GDK_WINDOW_XID(window), False, NoEventMask, &event);
  XFlush(display);
}

void Embedding::setActive(bool active) {
  if (active) {
    sendXEmbed(kWindowActivate, 0);
    sendXEmbed(kFocusIn, kFocusCurrent);
  } else {
    sendXEmbed(kFocusOut, 0);
    sendXEmbed(kWindowDeactivate, 0);
  }
}

bool Embedding::hasTheKeyboard() const {
  GdkWindow* window = plugWindow();
  if (window == nullptr) return false;
  ::Window focus = None;
  int revert = 0;
  XGetInputFocus(GDK_WINDOW_XDISPLAY(window), &focus, &revert);
  return focus == GDK_WINDOW_XID(window);
}

// Its program counts the window inactive once the view has taken the
// keyboard from it: the view stays active then, until the keyboard leaves it.
void Embedding::windowActive(bool active) {
  if (active || !hasTheKeyboard()) setActive(active);
}

// Only while the keyboard is still in the window that asked: a window shown
// while the request was on its way (the program's next window, another
// program's) keeps it. (The server is not grabbed for the look: a helper
// stopped or held up while grabbing it would freeze the whole display.)
void Embedding::takeTheKeyboard() {
  GdkWindow* window = plugWindow();
  if (window == nullptr) return;
  GdkDisplay* display = gdk_window_get_display(window);
  Display* x = GDK_WINDOW_XDISPLAY(window);
  // A window unmapped meanwhile refuses it (BadMatch), which changes nothing.
  gdk_x11_display_error_trap_push(display);
  const bool inTheWindow = focusIsWithin(x, parent_);
  if (inTheWindow) XSetInputFocus(x, GDK_WINDOW_XID(window), RevertToParent, CurrentTime);
  XFlush(x);
  gdk_x11_display_error_trap_pop_ignored(display);
  if (inTheWindow) setActive(true);
}

// A click in the view gives it the keyboard, as a click in any text field of
// the window would.
void Embedding::clicked() {
  if (GdkWindow* window = plugWindow()) {
    XSetInputFocus(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), RevertToParent, CurrentTime);
    setActive(true);
  }
  holdingKeys_ = true;
  ++clicks_;
  if (holdTimeout_ != 0) g_source_remove(holdTimeout_);
  holdTimeout_ = g_timeout_add(kLongestKeyHoldMs, holdTimedOut, this);
}

void Embedding::releaseHeldKeys() {
  holdingKeys_ = false;
  if (holdTimeout_ != 0) g_source_remove(holdTimeout_);
  holdTimeout_ = 0;
  const std::vector<HeldKey> held = std::move(heldKeys_);
  heldKeys_.clear();
  for (const HeldKey& key : held) gtk_main_do_event(key.get());
}

void Embedding::plugGone(GtkWidget*, gpointer self) {
  Embedding& embedding = *static_cast<Embedding*>(self);
  embedding.plug_ = nullptr;  // nothing left to withdraw
  if (embedding.gone_) embedding.gone_();
}

// Keys typed while a click is on its way wait for it. (Escape and the menu
// bar's Close never reach the view: the window keeps them for itself.)
gboolean Embedding::keyEvent(GtkWidget*, GdkEventKey* event, gpointer self) {
  Embedding& embedding = *static_cast<Embedding*>(self);
  if (!embedding.holdingKeys_) return FALSE;
  embedding.heldKeys_.emplace_back(gdk_event_copy(reinterpret_cast<GdkEvent*>(event)), &gdk_event_free);
  return TRUE;
}

gboolean Embedding::buttonPressed(GtkWidget*, GdkEventButton*, gpointer self) {
  static_cast<Embedding*>(self)->clicked();
  return FALSE;
}

gboolean Embedding::buttonReleased(GtkWidget*, GdkEventButton*, gpointer self) {
  Embedding& embedding = *static_cast<Embedding*>(self);
  if (embedding.clickReleased_) embedding.clickReleased_();
  return FALSE;
}

gboolean Embedding::holdTimedOut(gpointer self) {
  Embedding& embedding = *static_cast<Embedding*>(self);
  embedding.holdTimeout_ = 0;
  embedding.releaseHeldKeys();
  return G_SOURCE_REMOVE;
}

}  // namespace mailinglist
