#include "TextActions.h"

#include "MessageDialog.h"
#include "macos/PasteboardDeadline.h"
#include "objc/ExceptionGuard.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/Application.h"
#include "objc/ns/Menu.h"
#include "objc/ns/TextView.h"

#include <string>
#include <unordered_map>

namespace crv {
namespace {

// GNUstep's pasteboard raises the first when its server does not answer; a
// request that times out before it gets that far raises the second.
bool clipboardFailed(const objc::ObjcException& failure) {
  const std::string& name = failure.name();
  return name == "NSPasteboardCommunicationException" || name == "NSPortTimeoutException";
}

// Paste's validation asks the clipboard what it holds.
bool asksTheClipboard(std::string_view action) { return action.rfind("paste", 0) == 0; }

bool usesTheClipboard(std::string_view action) { return action == "cut:" || action == "copy:" || asksTheClipboard(action); }

SEL selectorOf(std::string_view action) { return objc::sel(std::string(action).c_str()); }

void tellClipboardFailed(std::string_view action) {
  MessageDialog dialog;
  dialog.IconKind = MessageDialog::Icon::Caution;
  constexpr const char* kLater = "The clipboard did not answer in time. Try again in a moment.";
  if (action == "cut:") {
    dialog.Message = "Nothing was cut";
    dialog.Explanation = "The clipboard did not answer in time, so the text stays where it was. Try again in a moment.";
  } else if (action == "copy:") {
    dialog.Message = "Nothing was copied";
    dialog.Explanation = kLater;
  } else if (action == "paste:") {
    dialog.Message = "Nothing was pasted";
    dialog.Explanation = kLater;
  } else {
    dialog.Message = "The clipboard did not answer";
    dialog.Explanation = "Try again in a moment.";
  }
  dialog.ShowModal();
}

}  // namespace

// The responder that would take the action now (the field editor of the
// focused text field ...) is asked with an item of its own that sends the
// action, since validation looks at the item's action.
bool textActionAvailable(std::string_view action) {
  static std::unordered_map<std::string, objc::Ref> probes;
  const SEL selector = selectorOf(action);
  const ns::Application app = ns::Application::shared();
  const ns::ItemValidator target(app.targetForAction(selector));
  if (!target || target.get() == app.get()) return false;
  // A text's Paste would ask the clipboard what it holds, on every key and
  // every menu the user opens; an editable text takes Paste whatever it holds
  // (an empty one pastes nothing).
  if (asksTheClipboard(action) && target.isKindOf("NSTextView")) return ns::TextView(target.get()).isEditable();
  objc::Ref& probe = probes[std::string(action)];
  if (!probe) probe = ns::MenuItem::make(objc::nsString(std::string(action)), selector, "");
  try {
    return objc::guarded([&] { return target.validates(ns::MenuItem(probe.get())); });
  } catch (const objc::ObjcException& failure) {
    if (!clipboardFailed(failure)) throw;
  }
  macos::notePasteboardServerSilent();
  return true;
}

bool performTextAction(std::string_view action, id sender) {
  const ns::Application app = ns::Application::shared();
  try {
    const bool taken = objc::guarded([&] { return app.sendAction(selectorOf(action), nil, sender); });
    if (usesTheClipboard(action)) macos::notePasteboardServerAnswered();
    return taken;
  } catch (const objc::ObjcException& failure) {
    if (!clipboardFailed(failure)) throw;
  }
  macos::notePasteboardServerSilent();
  tellClipboardFailed(action);
  return true;
}

}  // namespace crv
