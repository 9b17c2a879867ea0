#include "MessageDialog.h"

#include "ApplicationObject.h"
#include "WindowObject.h"
#include "macos/AlertPanelTitles.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/Alert.h"
#include "objc/ns/Font.h"
#include "base/Text.h"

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

// The width of a dialog's text, in points. GNUstep sizes the panel to the
// widest line of the text and wraps it only at most of the screen's width,
// so a long explanation made a panel of its length.
constexpr double kTextWidth = 420;
// GNUstep's alert panels draw their text in the message font at this size.
constexpr double kTextFontSize = 14;

// GNUstep draws the message as the panel's title, on one line in this size.
constexpr double kTitleFontSize = 18;

bool fitsAsTitle(const std::string& message) {
  const ns::Font font = ns::Font::system(kTitleFontSize);
  return !font || font.widthOf(message) <= kTextWidth;
}

std::string wrappedToDialogWidth(const std::string& text) {
  const ns::Font font = ns::Font::message(kTextFontSize);
  if (!font) return text;
  std::string wrapped;
  for (const std::string& line :
       base::wrapLines(text, kTextWidth, [&](std::string_view part) { return font.widthOf(part); })) {
    wrapped += (wrapped.empty() ? "" : "\n") + line;
  }
  return wrapped;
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
  if (wrapMessage) {
    alert.setMessageText(std::string());
    alert.setInformativeText(Message);
  } else if (fitsAsTitle(Message)) {
    alert.setMessageText(Message);
    alert.setInformativeText(wrappedToDialogWidth(Explanation));
  } else {
    // A question longer than the panel's width is read above its explanation.
    alert.setMessageText(std::string());
    alert.setInformativeText(wrappedToDialogWidth(Message + "\n\n" + Explanation));
  }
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
