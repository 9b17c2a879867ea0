// Images of the AppKit module: by name, path and symbol name, and fitted into
// a fixed box.

#include "bridge/AppKit.h"

#include "base/Text.h"
#include "bridge/Diagnostics.h"
#include "bridge/Foundation.h"
#include "bridge/ImageFitting.h"
#include "bridge/ObjectProbe.h"
#include "bridge/ValueConversion.h"
#include "macos/MissingAppKit.h"
#include "objc/ExceptionGuard.h"
#include "objc/NativeGeometry.h"
#include "objc/Strings.h"

#include <optional>
#include <string>

namespace AppKit {
namespace {

using objc::handleOf;
using objc::objectOf;
using objc::send;

id imageClass() { return objc::classObject("NSImage"); }

id imageNamed(id name) { return send<id, id>(imageClass(), "imageNamed:", name); }
id imageNamed(std::string_view name) { return imageNamed(objc::nsString(name)); }

// Steps shared by both lookups by name: an absolute path, or a relative path
// inside the main bundle's resources. Nothing for a name without "/".
std::optional<id> imageFromPathName(std::string_view name) {
  if (name.starts_with('/')) return objectOf(NSImage_withPath(name));
  if (name.find('/') == std::string_view::npos) return std::nullopt;
  id bundle = send(objc::classObject("NSBundle"), "mainBundle");
  std::string resources = objc::toString(send(bundle, "resourcePath"));
  return objectOf(NSImage_withPath(resources + "/" + std::string(name)));
}

// The object an AppKit constant of that name holds, when it is a string.
// Anything else stored there is never sent a message.
id stringConstant(std::string_view name, bool& found) {
  void* address = bridge::constantPointer(name, "AppKit");
  found = address != nullptr;
  return bridge::objectStoredAt(address, objc::classNamed("NSString"));
}

}  // namespace

Handle NSImage_withPath(std::string_view path) {
  return handleOf(objc::guarded([&] {
    id url = send<id, id, BOOL>(objectOf(Foundation::NSURLClass() != 0 ? Foundation::NSURLClass()
                                                                     : handleOf(objc::classObject("NSURL"))),
                                "fileURLWithPath:isDirectory:", objc::nsString(path), NO);
    if (url == nil) return id{nil};
    id image = send<id, id>(send(imageClass(), "alloc"), "initWithContentsOfURL:", url);
    if (image == nil || send<BOOL>(image, "isKindOfClass:", imageClass()) == NO) return id{nil};
    return send(image, "autorelease");
  }));
}

Handle NSImage_withName(std::string_view name) {
  if (base::trimWhitespace(name).empty()) return 0;
  return handleOf(objc::guarded([&]() -> id {
    if (id image = imageNamed(name)) return image;
    if (id image = imageNamed(base::replaceFirst(name, "ImageName", "", base::CaseSensitivity::Insensitive))) return image;
    if (auto fromPath = imageFromPathName(name); fromPath && *fromPath != nil) return *fromPath;
    bool found = false;
    id constant = stringConstant(name, found);
    if (!found) return nil;
    if (constant == nil) {
      id other = bridge::objectStoredAt(bridge::constantPointer(name, "AppKit"), objc::classNamed("NSObject"));
      std::string shown = other != nil ? objc::toString(send(other, "description")) : "(not an object) " + std::string(name);
      bridge::logDiagnostic("AppKit.NSImage_withName object is not a string: " + shown);
      return nil;
    }
    return imageNamed(constant);
  }));
}

Handle NSImageFromName(std::string_view name) {
  return handleOf(objc::guarded([&]() -> id {
    if (id image = imageNamed(name)) return image;
    if (auto fromPath = imageFromPathName(name); fromPath && *fromPath != nil) return *fromPath;
    bool found = false;
    if (id constant = stringConstant(name, found)) return imageNamed(constant);
    return imageNamed(base::replaceFirst(name, "ImageName", "", base::CaseSensitivity::Insensitive));
  }));
}

Handle NSImage_withSymbolNameAndFallBack(std::string_view symbolName, std::string_view accessibilityDescription,
                                         std::string_view fallbackName) {
  static const bool hasSymbols =
      objc::respondsTo(objc::classObject("NSImage"), "imageWithSystemSymbolName:accessibilityDescription:");
  if (!hasSymbols) return NSImage_withName(fallbackName);
  return handleOf(objc::guarded([&] {
    return send<id, id, id>(imageClass(), "imageWithSystemSymbolName:accessibilityDescription:",
                            objc::nsString(symbolName), objc::nsString(accessibilityDescription));
  }));
}

Handle NSImage_scaleAndPadToSize(Handle image, double width, double height) {
  if (image == 0) return 0;
  macos::installMissingAppKit();
  return handleOf(objc::guarded([&]() -> id {
    id source = objectOf(image);
    objc::NSSize size = send<objc::NSSize>(source, "size");
    auto fitted = fitImage(size.width, size.height, width, height, kMenuItemIconSize);
    if (!fitted) return nil;
    id padded = send<id, objc::NSSize>(send(imageClass(), "alloc"), "initWithSize:",
                                       objc::NSSize{fitted->boxWidth, fitted->boxHeight});
    constexpr unsigned long kCompositingOperationCopy = 1;
    send<void>(padded, "lockFocus");
    send<void, objc::NSRect, objc::NSRect, unsigned long, double>(
        source, "drawInRect:fromRect:operation:fraction:",
        objc::makeRect(fitted->x, fitted->y, fitted->width, fitted->height),
        objc::makeRect(0, 0, size.width, size.height), kCompositingOperationCopy, 1.0);
    send<void>(padded, "unlockFocus");
    send<void, BOOL>(padded, "setTemplate:", send<BOOL>(source, "isTemplate"));
    return send(padded, "autorelease");
  }));
}

}  // namespace AppKit
