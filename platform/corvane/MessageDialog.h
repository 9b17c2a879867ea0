#pragma once
// A message dialog over NSAlert: message, explanation, icon, up to three
// buttons, run modally.

#include <string>

namespace crv {

class Window;

class MessageDialog {
 public:
  enum class Icon { None = -1, Note = 0, Caution = 1, Stop = 2, Question = 3 };
  enum class Result { Action, Cancel, Alternate };

  struct Button {
    std::string Caption;
    bool Visible = false;
  };

  std::string Title;
  std::string Message;
  std::string Explanation;
  Icon IconKind = Icon::Note;
  Button ActionButton{"OK", true};
  Button CancelButton{"Cancel", false};
  Button AlternateActionButton{"", false};

  // Runs the dialog until a button is pressed (timers keep running). A quit
  // request ends it with Cancel; while the application quits it is not shown
  // and answers Cancel at once.
  Result ShowModal();
  // The same, attached to a window where the platform can.
  Result ShowModalWithin(Window& parent);
};

}  // namespace crv
