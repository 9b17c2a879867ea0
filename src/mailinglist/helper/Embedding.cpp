#include "Embedding.h"

#include "HelperOptions.h"

#include <gdk/gdkx.h>
#include <gtk/gtkx.h>

namespace mailinglist {
namespace {

// Keys wait for the page to take a click no longer than this.
constexpr guint kLongestKeyHoldMs = 1000;

constexpr int kKeyMasks = GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK;

}  // namespace

Embedding::Embedding(const HelperOptions& options, std::function<void()> gone)
    : x_(options.x), y_(options.y), width_(options.width), height_(options.height), gone_(std::move(gone)) {
  plug_ = gtk_plug_new(static_cast<::Window>(options.parent));
  gtk_window_set_default_size(GTK_WINDOW(plug_), width_, height_);
  g_signal_connect(plug_, "key-press-event", G_CALLBACK(keyEvent), this);
  g_signal_connect(plug_, "key-release-event", G_CALLBACK(keyEvent), this);
  g_signal_connect(plug_, "destroy", G_CALLBACK(plugGone), this);
  // Its X window exists from here on, for the window to pass its keys to.
  gtk_widget_realize(plug_);
  selectNoKeys();
}

Embedding::~Embedding() {
  if (holdTimeout_ != 0) g_source_remove(holdTimeout_);
  if (plug_ == nullptr) return;  // the view went with it
  g_signal_handlers_disconnect_by_data(plug_, this);
  if (view_ != nullptr) g_signal_handlers_disconnect_by_data(view_, this);
}

unsigned long Embedding::xWindow() const {
  GdkWindow* window = plugWindow();
  return window != nullptr ? GDK_WINDOW_XID(window) : 0;
}

void Embedding::selectNoKeys() {
  if (GdkWindow* window = plugWindow()) {
    gdk_window_set_events(window, static_cast<GdkEventMask>(gdk_window_get_events(window) & ~kKeyMasks));
  }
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
  selectNoKeys();
  // The view is what takes the keys that the window passes on to the plug.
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

// A click in the view makes the window key, as a click in any of its
// controls would; the window then tells the plug that it has the keys.
void Embedding::clicked(std::uint32_t time) {
  if (clickPressed_) clickPressed_(time);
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

// Keys typed while a click is on its way wait for it. (Escape, Close's key
// and the menus' shortcuts never reach the view: the window keeps them.)
gboolean Embedding::keyEvent(GtkWidget*, GdkEventKey* event, gpointer self) {
  Embedding& embedding = *static_cast<Embedding*>(self);
  if (!embedding.holdingKeys_) return FALSE;
  embedding.heldKeys_.emplace_back(gdk_event_copy(reinterpret_cast<GdkEvent*>(event)), &gdk_event_free);
  return TRUE;
}

gboolean Embedding::buttonPressed(GtkWidget*, GdkEventButton* event, gpointer self) {
  static_cast<Embedding*>(self)->clicked(event->time);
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
