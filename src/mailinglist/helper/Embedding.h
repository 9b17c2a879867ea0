#pragma once
// The view's place in the sign-up window: a plug in the window's X window
// that shows one view at a time, and the keys typed while a click is on its
// way to the page, which wait for the page to have taken the click.
//
// The X keyboard focus never comes to the plug: it stays with the window,
// which is key like any other window of the program, and which passes on to
// the plug, as an embedder does, whether it is active and has the keys, and
// the keys typed in it that are the page's. The plug selects no keys of its
// own, so that every key typed over it reaches the window first.

#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace mailinglist {

struct HelperOptions;

class Embedding {
 public:
  // The plug in the window's X window that `options` name, at the place and
  // size they give; `gone` runs when the plug is destroyed from outside (its
  // window went).
  Embedding(const HelperOptions& options, std::function<void()> gone);
  Embedding(const Embedding&) = delete;
  Embedding& operator=(const Embedding&) = delete;
  ~Embedding();

  // The plug's X window, where the window passes its keys on; 0 once the
  // plug has gone.
  unsigned long xWindow() const;

  // Shows `view` (the plug takes it) in place of the one shown, which goes,
  // and gives it the keys that reach the plug. The first view shown maps the
  // plug where the window asked for it.
  void show(GtkWidget* view);
  // The view shown; none before the first or once the plug has gone.
  GtkWidget* view() const { return plug_ != nullptr ? view_ : nullptr; }
  // A click in the view was pressed (at its X time: the window takes the
  // keyboard), and released (the page is about to take it).
  void onClickPressed(std::function<void(std::uint32_t time)> pressed) { clickPressed_ = std::move(pressed); }
  void onClickReleased(std::function<void()> released) { clickReleased_ = std::move(released); }

  // Takes the view off the window at once, ahead of the engine's slower
  // teardown, and drops the keys it held.
  void withdraw();

  // Keys typed since the last click wait until the page has taken it (or a
  // time limit has passed): whether they still wait, for which click, and
  // their release.
  bool holdingKeys() const { return holdingKeys_; }
  unsigned clicks() const { return clicks_; }
  void releaseHeldKeys();

 private:
  using HeldKey = std::unique_ptr<GdkEvent, decltype(&gdk_event_free)>;

  GdkWindow* plugWindow() const;
  // The plug's own X window selects no keys (GTK asks for them as it
  // realizes the plug): a key typed over the page goes to the window, which
  // passes it on unless it is the window's or the program's.
  void selectNoKeys();
  void clicked(std::uint32_t time);

  static void plugGone(GtkWidget* plug, gpointer self);
  static gboolean keyEvent(GtkWidget* plug, GdkEventKey* event, gpointer self);
  static gboolean buttonPressed(GtkWidget* view, GdkEventButton* event, gpointer self);
  static gboolean buttonReleased(GtkWidget* view, GdkEventButton* event, gpointer self);
  static gboolean holdTimedOut(gpointer self);

  GtkWidget* plug_ = nullptr;
  GtkWidget* view_ = nullptr;
  int x_, y_, width_, height_;
  bool mapped_ = false;
  std::function<void()> gone_;
  std::function<void(std::uint32_t)> clickPressed_;
  std::function<void()> clickReleased_;
  // From a click until the page has taken it: the engine would hand keys
  // typed meanwhile to the page ahead of the click, before the click chose
  // the field they were meant for.
  bool holdingKeys_ = false;
  std::vector<HeldKey> heldKeys_;
  unsigned clicks_ = 0;
  guint holdTimeout_ = 0;
};

}  // namespace mailinglist
