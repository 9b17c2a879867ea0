#include "MessageDialog.h"

#include "ApplicationObject.h"
#include "WindowObject.h"
#include "macos/AlertPanelTitles.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/Alert.h"

#include <vector>

namespace crv {
namespace {

ns::AlertStyle styleFor(MessageDialog::Icon icon) {
  switch (icon) {
    case MessageDialog::Icon::Caution: return ns::AlertStyleWarning;
    case MessageDialog::Icon::Stop: return ns::AlertStyleCritical;
    default: return ns::AlertStyleInformational;
  }
}

}  // namespace

MessageDialog::Result MessageDialog::ShowModal() {
  // A quit under way is not held up by a dialog: it answers Cancel unseen.
  if (const Application* app = Application::current(); app != nullptr && app->quitting()) return Result::Cancel;
  objc::AutoreleasePool pool;
  const objc::Ref owned = ns::Alert::make();
  const ns::Alert alert(owned.get());
  // GNUstep shows an alert's message on one line that it never wraps: a
  // message of several lines, or a long one, without an explanation goes
  // where the panel wraps text to its width.
  const bool wrapMessage = Explanation.empty() && (Message.find('\n') != std::string::npos || Message.size() > 60);
  alert.setMessageText(wrapMessage ? std::string() : Message);
  alert.setInformativeText(wrapMessage ? Message : Explanation);
  alert.setAlertStyle(styleFor(IconKind));
  // Buttons from the right: the action, then cancel, then the alternate.
  std::vector<Result> order;
  auto add = [&](const Button& button, Result result) {
    if (!button.Visible) return;
    alert.addButton(button.Caption);
    order.push_back(result);
  };
  add(ActionButton, Result::Action);
  add(CancelButton, Result::Cancel);
  add(AlternateActionButton, Result::Alternate);
  if (order.empty()) {
    alert.addButton("OK");
    order.push_back(Result::Action);
  }
  // The alert makes its panel when it runs: the title is handed over then.
  const macos::AlertPanelTitle title(Title);
  const long pressed = alert.runModal() - ns::kAlertFirstButtonReturn;
  if (pressed < 0 || pressed >= static_cast<long>(order.size())) return Result::Cancel;
  return order[static_cast<std::size_t>(pressed)];
}

MessageDialog::Result MessageDialog::ShowModalWithin(Window&) {
  // Sheets need a window manager's help on X; the dialog runs as a modal panel.
  return ShowModal();
}

}  // namespace crv
