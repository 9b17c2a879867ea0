#pragma once
// NSPasteboard: the named stores that carry what is copied or dragged, each
// entry under a pasteboard type ("NSStringPboardType", "NSFilenamesPboardType").

#include "Collections.h"
#include "Object.h"
#include "String.h"

#include <string>
#include <string_view>
#include <vector>

namespace ns {

class Pasteboard : public Object {
 public:
  using Object::Object;
  // The pasteboard of that name (GNUstep's drag pasteboard is "NSDragPboard").
  static Pasteboard named(std::string_view name) {
    return Pasteboard(sendToClass<"NSPasteboard", id, "pasteboardWithName:">(String::make(name).get()));
  }
  // A pasteboard of its own, until releaseGlobally().
  static Pasteboard unique() { return Pasteboard(sendToClass<"NSPasteboard", id, "pasteboardWithUniqueName">()); }

  // Empties it and announces the types it is going to hold.
  void declareTypes(const std::vector<std::string>& types) const {
    send<int, "declareTypes:owner:">(Array::withStrings(types).get(), id{nil});
  }
  void addType(std::string_view type) const {
    send<int, "addTypes:owner:">(Array::withObjects({String::make(type).get()}).get(), id{nil});
  }
  bool hasType(std::string_view type) const { return Array(send<id, "types">()).containsObject(String::make(type).get()); }

  bool setString(std::string_view text, std::string_view type) const {
    return send<BOOL, "setString:forType:">(String::make(text).get(), String::make(type).get()) != NO;
  }
  // nil when it holds no text of that type.
  String string(std::string_view type) const { return String(send<id, "stringForType:">(String::make(type).get())); }
  bool setPropertyList(id list, std::string_view type) const {
    return send<BOOL, "setPropertyList:forType:">(list, String::make(type).get()) != NO;
  }
  id propertyList(std::string_view type) const { return send<id, "propertyListForType:">(String::make(type).get()); }
  bool setData(id data, std::string_view type) const {
    return send<BOOL, "setData:forType:">(data, String::make(type).get()) != NO;
  }
  id data(std::string_view type) const { return send<id, "dataForType:">(String::make(type).get()); }

  // Lets a unique pasteboard go in the pasteboard server too.
  void releaseGlobally() const { send<void, "releaseGlobally">(); }
};

// What a drop target is told of a drag in progress (NSDraggingInfo).
class DraggingInfo : public Object {
 public:
  using Object::Object;
  id draggingPasteboard() const { return send<id, "draggingPasteboard">(); }
  // The operations the source allows (NSDragOperation bits).
  NSUInteger draggingSourceOperationMask() const { return send<NSUInteger, "draggingSourceOperationMask">(); }
};

// The pasteboard types of what drags carry.
inline constexpr const char* kTextPasteboardType = "NSStringPboardType";
inline constexpr const char* kFilesPasteboardType = "NSFilenamesPboardType";

}  // namespace ns
