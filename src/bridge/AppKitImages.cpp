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
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/GraphicsContext.h"
#include "objc/ns/Resources.h"

#include <optional>
#include <string>

namespace AppKit {
namespace {

using objc::handleOf;
using objc::objectOf;

id imageNamed(std::string_view name) { return ns::Image::named(name).get(); }
// The native string is turned into text, and the lookup runs on that text.
id imageNamed(id name) { return imageNamed(ns::String(name).text()); }

// Steps shared by both lookups by name: an absolute path, or a relative path
// inside the main bundle's resources. Nothing for a name without "/".
std::optional<id> imageFromPathName(std::string_view name) {
  // The optional is engaged even when no image loads, so callers check for both nullopt and nil.
  if (name.starts_with('/')) return objectOf(NSImage_withPath(name));
  // A bare name without any slash gives nullopt, so callers skip this step.
  if (name.find('/') == std::string_view::npos) return std::nullopt;
  const std::string resources = ns::Bundle::main().resourcePath();
  // For example, "icons/a.png" becomes "<resourcePath>/icons/a.png".
  return objectOf(NSImage_withPath(resources + "/" + std::string(name)));
}

// The object an AppKit constant of that name holds, when it is a string.
// Anything else stored there is never sent a message.
id stringConstant(std::string_view name, bool& found) {
  void* address = bridge::constantPointer(name, "AppKit");
  // found only reports whether the symbol exists; a symbol whose value is not a string still sets
  // it.
  found = address != nullptr;
  return bridge::objectStoredAt(address, objc::classNamed("NSString"));
}

}  // namespace

Handle NSImage_withPath(std::string_view path) {
  return handleOf(objc::guarded([&] {
    const ns::URL url = ns::URL::fileURL(path, false);
    // A path that no file URL can be made from gives nil.
    if (!url) return id{nil};
    objc::Ref image = ns::Image::fromURL(url.get());
    // A loaded object that is not an NSImage is dropped and the answer is nil.
    if (!image || !ns::Object(image.get()).isKindOf("NSImage")) return id{nil};
    // The image is autoreleased, so the handle stays valid until the current pool drains.
    return image.autorelease();
  }));
}

Handle NSImage_withName(std::string_view name) {
  // A blank or whitespace-only name answers 0 without any native call.
  if (base::trimWhitespace(name).empty()) return 0;
  return handleOf(objc::guarded([&]() -> id {
    if (id image = imageNamed(name)) return image;
    // Second try, with the first "ImageName" removed whatever its case: "NSImageNameFolder"
    // becomes "NSFolder".
    if (id image = imageNamed(base::replaceFirst(name, "ImageName", "", base::CaseSensitivity::Insensitive))) return image;
    if (auto fromPath = imageFromPathName(name); fromPath && *fromPath != nil) return *fromPath;
    bool found = false;
    id constant = stringConstant(name, found);
    if (!found) return nil;
    if (constant == nil) {
      // The same address is read again with NSObject as the class, only to describe the value in
      // the log line.
      id other = bridge::objectStoredAt(bridge::constantPointer(name, "AppKit"), objc::classNamed("NSObject"));
      std::string shown = other != nil ? ns::Object(other).description() : "(not an object) " + std::string(name);
      bridge::logDiagnostic("AppKit.NSImage_withName object is not a string: " + shown);
      return nil;
    }
    // The constant's string value is the image name that gets looked up.
    return imageNamed(constant);
  }));
}

// Unlike NSImage_withName, there is no blank check, constants are tried before the "ImageName"
// strip, and a constant that is not a string writes no log but falls through to the strip.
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
  // The check runs once per process, on the first call.
  static const bool hasSymbols =
      objc::respondsTo(objc::classObject("NSImage"), "imageWithSystemSymbolName:accessibilityDescription:");
  // The fallback goes through NSImage_withName, so a blank fallback name answers 0.
  if (!hasSymbols) return NSImage_withName(fallbackName);
  return handleOf(
      objc::guarded([&] { return ns::Image::withSystemSymbolName(symbolName, accessibilityDescription).get(); }));
}

Handle NSImage_scaleAndPadToSize(Handle image, double width, double height) {
  // A null image answers 0 without touching AppKit.
  if (image == 0) return 0;
  macos::installMissingAppKit();
  return handleOf(objc::guarded([&]() -> id {
    const ns::Image source(objectOf(image));
    const base::DoubleSize size = source.size();
    // fitImage gives the box size and the rectangle inside it that the source fills; with no fit,
    // the result is nil.
    auto fitted = fitImage(size.width, size.height, width, height, kMenuItemIconSize);
    if (!fitted) return nil;
    objc::Ref made = ns::Image::make({fitted->boxWidth, fitted->boxHeight});
    const ns::Image padded(made.get());
    // Between lockFocus and unlockFocus, drawing goes into the new image. The whole source is
    // copied into the fitted rectangle at full opacity, and the rest of the box is not drawn into.
    padded.lockFocus();
    source.drawInRect({fitted->x, fitted->y, fitted->width, fitted->height}, {0, 0, size.width, size.height},
                      ns::CompositeCopy, 1.0);
    padded.unlockFocus();
    // The template flag is copied, so a template source stays a template after padding.
    padded.setTemplate(source.isTemplate());
    return made.autorelease();
  }));
}

}  // namespace AppKit
