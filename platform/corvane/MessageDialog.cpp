#include "MessageDialog.h"

#include "Application.h"
#include "Window.h"
#include "macos/AlertPanelTitles.h"
#include "objc/Ref.h"
#include "objc/Strings.h"

#include <vector>

namespace crv {
namespace {

constexpr long kAlertFirstButtonReturn = 1000;
enum AlertStyle : unsigned long { kWarning = 0, kInformational = 1, kCritical = 2 };

unsigned long styleFor(MessageDialog::Icon icon) {
  switch (icon) {
    case MessageDialog::Icon::Caution: return kWarning;
    case MessageDialog::Icon::Stop: return kCritical;
    default: return kInformational;
  }
}

}  // namespace

MessageDialog::Result MessageDialog::ShowModal() {
  // A quit under way is not held up by a dialog: it answers Cancel unseen.
  if (const Application* app = Application::current(); app != nullptr && app->quitting()) return Result::Cancel;
  objc::AutoreleasePool pool;
  objc::Ref alert = objc::Ref::adopt(objc::allocInit("NSAlert"));
  objc::send<void, id>(alert.get(), "setMessageText:", objc::nsString(Message));
  objc::send<void, id>(alert.get(), "setInformativeText:", objc::nsString(Explanation));
  objc::send<void, unsigned long>(alert.get(), "setAlertStyle:", styleFor(IconKind));
  // Buttons from the right: the action, then cancel, then the alternate.
  std::vector<Result> order;
  auto add = [&](const Button& button, Result result) {
    if (!button.Visible) return;
    objc::send<id, id>(alert.get(), "addButtonWithTitle:", objc::nsString(button.Caption));
    order.push_back(result);
  };
  add(ActionButton, Result::Action);
  add(CancelButton, Result::Cancel);
  add(AlternateActionButton, Result::Alternate);
  if (order.empty()) {
    objc::send<id, id>(alert.get(), "addButtonWithTitle:", objc::nsString("OK"));
    order.push_back(Result::Action);
  }
  // The alert makes its panel when it runs: the title is handed over then.
  const macos::AlertPanelTitle title(Title);
  const long pressed = objc::send<long>(alert.get(), "runModal") - kAlertFirstButtonReturn;
  if (pressed < 0 || pressed >= static_cast<long>(order.size())) return Result::Cancel;
  return order[static_cast<std::size_t>(pressed)];
}

MessageDialog::Result MessageDialog::ShowModalWithin(Window&) {
  // Sheets need a window manager's help on X; the dialog runs as a modal panel.
  return ShowModal();
}

}  // namespace crv
