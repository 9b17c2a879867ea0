#include "macos/SelectionPasteboard.h"

#include "macos/PasteboardDeadline.h"
#include "objc/CallbackGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/ExceptionGuard.h"

namespace macos {
namespace {

IMP originalSelectText = nullptr;
IMP originalCopySelection = nullptr;
IMP originalPasteSelection = nullptr;

// Above zero while a field selects its text as it is entered.
int fieldsBeingEntered = 0;

class EnteringField {
 public:
  EnteringField() { ++fieldsBeingEntered; }
  EnteringField(const EnteringField&) = delete;
  EnteringField& operator=(const EnteringField&) = delete;
  ~EnteringField() { --fieldsBeingEntered; }
};

void selectText(id self, SEL selector, id sender) {
  const EnteringField entering;
  objc::functionCast<void (*)(id, SEL, id)>(originalSelectText)(self, selector, sender);
}

// Runs one of GNUstep's exchanges with the server for the X selection; a
// server that does not answer costs that exchange, noted and written.
void exchange(const char* what, IMP original, id self, SEL selector) {
  if (pasteboardServerResting()) return;
  objc::runGuarded(what, [&] {
    try {
      objc::guarded([&] { objc::functionCast<void (*)(id, SEL)>(original)(self, selector); });
    } catch (...) {
      notePasteboardServerSilent();
      throw;
    }
  });
}

void copySelection(id self, SEL selector) {
  if (fieldsBeingEntered > 0) return;
  exchange("the X selection: offering the selected text", originalCopySelection, self, selector);
}

void pasteSelection(id self, SEL selector) {
  exchange("the X selection: pasting it with the middle button", originalPasteSelection, self, selector);
}

}  // namespace

void installSelectionPasteboard() {
  static const bool installed = [] {
    originalSelectText = objc::replaceMethodKeepingTypes(objc::classNamed("NSTextField"), "selectText:", &selectText);
    Class textView = objc::classNamed("NSTextView");
    originalCopySelection = objc::replaceMethodKeepingTypes(textView, "copySelection", &copySelection);
    originalPasteSelection = objc::replaceMethodKeepingTypes(textView, "pasteSelection", &pasteSelection);
    return true;
  }();
  (void)installed;
}

}  // namespace macos
