/*
 * Out-of-line members of the Foundation and AppKit wrappers: listing Library folders, describing
 * objects, building strings and arrays, and creating windows. Window::make returns an owning Ref
 * to a window that closing does not free.
 */
#include "Collections.h"
#include "Resources.h"
#include "String.h"
#include "Window.h"
#include "objc/Strings.h"

// Foundation's C function (NSPathUtilities).
extern "C" id NSSearchPathForDirectoriesInDomains(ns::NSUInteger directory, ns::NSUInteger domains, BOOL expandTilde);

namespace ns {
namespace {
constexpr NSUInteger kLibraryDirectory = 5;    // NSLibraryDirectory
constexpr NSUInteger kAllDomainsMask = 0x0ffff;  // NSAllDomainsMask
}  // namespace

std::vector<std::string> libraryDirectories() {
  std::vector<std::string> folders;
  // Each domain's Library folder comes back as a native string path with the tilde expanded, in
  // the order Foundation returns them.
  for (id folder : Array(NSSearchPathForDirectoriesInDomains(kLibraryDirectory, kAllDomainsMask, YES))) {
    folders.push_back(objc::toString(folder));
  }
  return folders;
}

std::string Object::description() const { return objc::toString(send<id, "description">()); }
std::string Object::debugDescription() const { return objc::toString(send<id, "debugDescription">()); }

String String::make(std::string_view text) { return String(objc::nsString(text)); }
std::string String::text() const { return objc::toString(get()); }

Array Array::withObjects(const std::vector<id>& objects) {
  return Array(sendToClass<"NSArray", id, "arrayWithObjects:count:">(objects.data(),
                                                                      NSUInteger{objects.size()}));
}

Array Array::withStrings(const std::vector<std::string>& texts) {
  std::vector<id> strings;
  strings.reserve(texts.size());
  // Each text becomes a native string first, because arrayWithObjects:count: takes object
  // pointers.
  for (const auto& text : texts) strings.push_back(String::make(text).get());
  return withObjects(strings);
}

objc::Ref Window::make(const base::DoubleRect& content, NSUInteger styleMask, bool deferred, Class cls) {
  // Nil allocates a plain NSWindow; any other class is allocated in its place, so a subclass can
  // be made.
  id allocated = cls == Nil ? sendToClass<"NSWindow", id, "alloc">()
                            : objc::send<id>(reinterpret_cast<id>(cls), objc::selector<"alloc">());
  objc::Ref window = objc::Ref::adopt(objc::send<id>(allocated, objc::selector<"initWithContentRect:styleMask:backing:defer:">(),
                                                     objc::toNative(content), styleMask, NSUInteger{BackingStoreBuffered},
                                                     objc::toBOOL(deferred)));
  // The Ref owns the window, so closing it must not release it too, or the Ref would hold a freed
  // object.
  Window(window.get()).setReleasedWhenClosed(false);
  return window;
}

}  // namespace ns
