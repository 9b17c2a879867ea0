#include "macos/ForeignDragPasteboard.h"

#include "macos/ForeignDragOffer.h"
#include "objc/ClassBuilder.h"
#include "objc/ExceptionGuard.h"
#include "objc/Ref.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Pasteboard.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <optional>

namespace macos {
namespace {

using PasteboardGetter = id (*)(id, SEL);
bool installed = false;
constexpr objc::NSUInteger kDragOperationAll = 15;  // copy, link, generic and private
PasteboardGetter originalPasteboard = nullptr;

// What the source of the drag under way offers, read as the drag entered and
// not yet put on a pasteboard; and the pasteboard of the drag before, let go
// in the pasteboard server once the next one has its own.
std::optional<ForeignDragOffer>& pendingOffer() {
  static std::optional<ForeignDragOffer> offer;
  return offer;
}
objc::Ref& currentPasteboard() {
  static objc::Ref pasteboard;
  return pasteboard;
}

ns::Pasteboard filledPasteboard(const ForeignDragOffer& offer) {
  const ns::Pasteboard pasteboard = ns::Pasteboard::unique();
  std::vector<std::string> types;
  if (!offer.files.empty()) types.emplace_back(ns::kFilesPasteboardType);
  if (offer.text) types.emplace_back(ns::kTextPasteboardType);
  pasteboard.declareTypes(types);
  if (!offer.files.empty()) pasteboard.setPropertyList(ns::Array::withStrings(offer.files).get(), ns::kFilesPasteboardType);
  if (offer.text) pasteboard.setString(*offer.text, ns::kTextPasteboardType);
  return pasteboard;
}

void logFailure() {
  std::fprintf(stderr, "foreign drags: the drag carries nothing: %s\n", objc::currentExceptionText().c_str());
}

// GNUstep's drag view sets up a drag entering from another client, inside
// its handling of X events. It would ask the pasteboard server for its shared
// drag pasteboard there, and waiting for the answer runs the loop, which
// handles the drag's next X events inside this one: the window then heard of
// the drag's first move before it entered, and of the entry last. Here the
// source's offer is read on a connection of our own, and nothing is asked of
// the pasteboard server until a window wants to know what the drag carries.
void setupDragInfoFromXEvent(id dragView, SEL, void* xEvent) {
  objc::setIvar<id>(dragView, "dragSource", nil);
  objc::setIvar<objc::BOOL>(dragView, "destExternal", YES);
  objc::setIvar<objc::NSUInteger>(dragView, "operationMask", kDragOperationAll);
  pendingOffer() = ForeignDragOffer{};
  const auto* event = static_cast<const XEvent*>(xEvent);
  if (event == nullptr || event->type != ClientMessage) return;
  try {
    pendingOffer() = readForeignDragOffer(event->xclient, std::chrono::milliseconds(1000));
  } catch (...) {
    logFailure();  // the drag carries nothing
  }
}

// The first time a window asks what the drag carries, the offer goes onto a
// pasteboard of its own, in place of the one GNUstep chose.
id draggingPasteboard(id dragView, SEL selector) {
  // A drag of the program's own (it has a source) keeps its pasteboard.
  if (objc::ivarPointer(dragView, "dragSource") != nullptr) pendingOffer().reset();
  if (pendingOffer()) {
    const ForeignDragOffer offer = std::move(*pendingOffer());
    pendingOffer().reset();
    try {
      objc::AutoreleasePool pool;
      objc::guarded([&] {
        objc::Ref filled = objc::Ref::retain(filledPasteboard(offer).get());
        if (currentPasteboard()) ns::Pasteboard(currentPasteboard().get()).releaseGlobally();
        // The drag view holds its pasteboard retained: it takes a retain of its own.
        id previous = static_cast<id>(objc::ivarPointer(dragView, "dragPasteboard"));
        objc::setIvarPointer(dragView, "dragPasteboard", objc::Ref::retain(filled.get()).release());
        const objc::Ref releasedWithThisScope = objc::Ref::adopt(previous);
        currentPasteboard() = std::move(filled);
      });
    } catch (...) {
      logFailure();
    }
  }
  return originalPasteboard(dragView, selector);
}

}  // namespace

bool installForeignDragPasteboard() {
  if (installed) return true;
  Class dragView = objc::classNamed("XGDragView");
  if (dragView == Nil) return false;
  originalPasteboard = objc::functionCast<PasteboardGetter>(
      objc::replaceMethodKeepingTypes(dragView, "draggingPasteboard", &draggingPasteboard));
  if (originalPasteboard == nullptr) return false;
  objc::replaceMethodKeepingTypes(dragView, "setupDragInfoFromXEvent:", &setupDragInfoFromXEvent);
  installed = true;
  return true;
}

}  // namespace macos
