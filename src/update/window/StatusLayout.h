#pragma once
// Where the update window's status and preferences panels put their controls
// for the width they have. Only left edges and widths change (and the
// caution image follows the wheel). Each pass starts from what the last one
// left, as a live resize runs many passes. Pure: no platform here.

namespace update::window {

enum class TitleAlignment { left, centre };

// The status panel's controls as a pass reads and writes them.
struct StatusGeometry {
  int windowWidth = 0;
  int pageLeft = 0, pageWidth = 0;
  bool alertVisible = false;  // the error state
  bool wheelVisible = false;  // the busy state (when not in error)
  int wheelLeft = 0, wheelTop = 0, wheelWidth = 0;
  int titleLeft = 0, titleWidth = 0;
  int messageLeft = 0, messageWidth = 0;
  int alertLeft = 0, alertTop = 0;
  TitleAlignment titleAlignment = TitleAlignment::left;
  // Whether the title follows the window's width (locked left and right).
  bool titleStretches = false;

  friend bool operator==(const StatusGeometry&, const StatusGeometry&) = default;
};

// One layout pass of the status panel: the error layout while the caution
// image shows, else the busy layout while the wheel turns, else the result.
StatusGeometry statusLayout(StatusGeometry status);

// The layout the passes settle on: a pass sizes the title from where it
// stood before the pass moved it, which after a change of state is where the
// last state put it, so one pass alone can leave the title cut short until
// the next resize (a window manager resizes with one event).
StatusGeometry settledStatusLayout(StatusGeometry status);

// The preferences panel: a column of captions and a column of values,
// centred together, and its two buttons centred under them.
struct PreferencesGeometry {
  int pageLeft = 0, pageWidth = 0;
  int labelWidth = 0, menuWidth = 0, buttonWidth = 0;
  // Results.
  int labelLeft = 0, valueLeft = 0, buttonLeft = 0;

  friend bool operator==(const PreferencesGeometry&, const PreferencesGeometry&) = default;
};

PreferencesGeometry preferencesLayout(PreferencesGeometry preferences);

// The gap between the wheel (or the caution image) and the title, and
// between the two preference columns.
inline constexpr int kColumnGap = 12;

}  // namespace update::window
