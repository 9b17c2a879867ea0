#pragma once
// NSBundle, NSURL, NSImage and NSError: the application's resources, file and
// web addresses, pictures and errors.

#include "Collections.h"
#include "Object.h"
#include "String.h"
#include "objc/Ref.h"

#include <string>
#include <string_view>
#include <vector>

namespace ns {

// The Library folders of every GNUstep domain (user, local, network,
// system), in the order GNUstep searches them.
std::vector<std::string> libraryDirectories();

class Bundle : public Object {
 public:
  using Object::Object;
  static Bundle main() { return Bundle(sendToClass<"NSBundle", id, "mainBundle">()); }
  // Nil when there is no bundle at that path.
  static Bundle withPath(std::string_view path) {
    return Bundle(sendToClass<"NSBundle", id, "bundleWithPath:">(String::make(path).get()));
  }
  // Loads the bundle's code; false when it could not be loaded.
  bool load() const { return send<BOOL, "loadAndReturnError:">(static_cast<id*>(nullptr)) != NO; }
  std::string resourcePath() const { return String(send<id, "resourcePath">()).text(); }
  // The text for `key` in the user's languages, in their order; `value` when
  // none has it.
  std::string localizedString(std::string_view key, std::string_view value) const {
    return String(send<id, "localizedStringForKey:value:table:">(String::make(key).get(), String::make(value).get(),
                                                                  id{nil}))
        .text();
  }
  std::string bundleIdentifier() const { return String(send<id, "bundleIdentifier">()).text(); }
  // The Info property list with the user's language's values in place.
  Dictionary localizedInfoDictionary() const { return Dictionary(send<id, "localizedInfoDictionary">()); }
  id objectForInfoDictionaryKey(std::string_view key) const {
    return send<id, "objectForInfoDictionaryKey:">(String::make(key).get());
  }
  // The path of the resource `name` of `type` (empty: the name as given);
  // empty when the bundle has none.
  std::string pathForResource(std::string_view name, std::string_view type) const {
    return String(send<id, "pathForResource:ofType:">(String::make(name).get(),
                                                      type.empty() ? id{nil} : String::make(type).get()))
        .text();
  }
};

class URL : public Object {
 public:
  using Object::Object;
  // Autoreleased; nil for text that is no URL.
  static URL withString(std::string_view text) {
    return URL(sendToClass<"NSURL", id, "URLWithString:">(String::make(text).get()));
  }
  static URL fileURL(std::string_view path) {
    return URL(sendToClass<"NSURL", id, "fileURLWithPath:">(String::make(path).get()));
  }
  static URL fileURL(std::string_view path, bool isDirectory) {
    return URL(sendToClass<"NSURL", id, "fileURLWithPath:isDirectory:">(String::make(path).get(),
                                                                        objc::toBOOL(isDirectory)));
  }
  std::string absoluteString() const { return String(send<id, "absoluteString">()).text(); }
  std::string path() const { return String(send<id, "path">()).text(); }
  bool isFileURL() const { return send<BOOL, "isFileURL">() != NO; }
};

class Image : public Object {
 public:
  using Object::Object;
  // The shared picture of that name (nil when there is none).
  static Image named(std::string_view name) {
    return Image(sendToClass<"NSImage", id, "imageNamed:">(String::make(name).get()));
  }
  // A picture read from a file, owned by the caller; empty when unreadable.
  static objc::Ref fromFile(std::string_view path) {
    id allocated = sendToClass<"NSImage", id, "alloc">();
    return objc::Ref::adopt(objc::send<id>(allocated, objc::selector<"initWithContentsOfFile:">(),
                                           String::make(path).get()));
  }
  // A picture read from the file at `url` (an NSURL), owned by the caller;
  // empty when unreadable.
  static objc::Ref fromURL(id url) {
    id allocated = sendToClass<"NSImage", id, "alloc">();
    return objc::Ref::adopt(objc::send<id>(allocated, objc::selector<"initWithContentsOfURL:">(), url));
  }
  // The system's symbol picture of that name (nil when there is none);
  // answered only where the class has symbols: check respondsTo first.
  static Image withSystemSymbolName(std::string_view name, std::string_view accessibilityDescription) {
    return Image(sendToClass<"NSImage", id, "imageWithSystemSymbolName:accessibilityDescription:">(
        String::make(name).get(), String::make(accessibilityDescription).get()));
  }
  // An empty picture of that size to draw into, owned by the caller.
  static objc::Ref make(const base::DoubleSize& size) {
    id allocated = sendToClass<"NSImage", id, "alloc">();
    return objc::Ref::adopt(objc::send<id>(allocated, objc::selector<"initWithSize:">(), objc::toNative(size)));
  }
  // A picture that reads `path` when first drawn, owned by the caller.
  static objc::Ref referencingFile(std::string_view path) {
    id allocated = sendToClass<"NSImage", id, "alloc">();
    return objc::Ref::adopt(objc::send<id>(allocated, objc::selector<"initByReferencingFile:">(),
                                           String::make(path).get()));
  }
  // Registers the picture under `name` for named(); false when another
  // picture has the name already.
  bool setName(std::string_view name) const { return send<BOOL, "setName:">(String::make(name).get()) != NO; }
  // Frees the picture's name: named() no longer finds it by that name.
  void clearName() const { send<BOOL, "setName:">(id{nil}); }
  std::string name() const { return String(send<id, "name">()).text(); }
  base::DoubleSize size() const { return objc::fromNative(send<objc::NSSize, "size">()); }
  void setFlipped(bool flipped) const { send<void, "setFlipped:">(objc::toBOOL(flipped)); }
  // A template image is a mask that its context tints.
  bool isTemplate() const { return send<BOOL, "isTemplate">() != NO; }
  // The picture as TIFF bytes (an autoreleased NSData).
  id TIFFRepresentation() const { return send<id, "TIFFRepresentation">(); }
  void setTemplate(bool isTemplate) const { send<void, "setTemplate:">(objc::toBOOL(isTemplate)); }
  // Adds a representation (an NSImageRep) the picture draws from.
  void addRepresentation(id representation) const { send<void, "addRepresentation:">(representation); }
  // Drawing goes into the picture between these two.
  void lockFocus() const { send<void, "lockFocus">(); }
  void unlockFocus() const { send<void, "unlockFocus">(); }
  // Draws the whole picture into `rect` of the current context, laid over
  // what is there at `fraction` opacity, respecting a flipped context.
  void drawOver(const base::DoubleRect& rect, double fraction) const {
    send<void, "drawInRect:fromRect:operation:fraction:respectFlipped:hints:">(
        objc::toNative(rect), objc::NSRect{}, kCompositeSourceOver, fraction, YES, id{nil});
  }
  // Draws the part `from` of the picture (its own bottom-left coordinates)
  // into `rect` of the current context with an NSCompositingOperation.
  void drawInRect(const base::DoubleRect& rect, const base::DoubleRect& from, NSUInteger operation,
                  double fraction) const {
    send<void, "drawInRect:fromRect:operation:fraction:">(objc::toNative(rect), objc::toNative(from), operation,
                                                          fraction);
  }

 private:
  static constexpr NSUInteger kCompositeSourceOver = 2;
};

// A uniform type (UTType), where the system has them.
class UniformType : public Object {
 public:
  using Object::Object;
  std::string identifier() const { return String(send<id, "identifier">()).text(); }
};

class Error : public Object {
 public:
  using Object::Object;
  // An autoreleased error of `domain` with `code`; `userInfo` (a dictionary
  // or nil) holds its description and the rest.
  static Error make(std::string_view domain, NSInteger code, id userInfo) {
    return Error(sendToClass<"NSError", id, "errorWithDomain:code:userInfo:">(String::make(domain).get(), code, userInfo));
  }
  std::string localizedDescription() const { return String(send<id, "localizedDescription">()).text(); }
  NSInteger code() const { return send<NSInteger, "code">(); }
  std::string domain() const { return String(send<id, "domain">()).text(); }
};

}  // namespace ns
