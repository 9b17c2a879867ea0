#pragma once
// NSSavePanel: the dialog in which the user names a file to write.

#include "Collections.h"
#include "Object.h"
#include "Resources.h"
#include "String.h"

#include <string>
#include <string_view>
#include <vector>

namespace ns {

// What runModal answers when the user chose a file (NSModalResponseOK).
inline constexpr NSInteger kModalResponseOK = 1;

class SavePanel : public Object {
 public:
  using Object::Object;
  // The shared save panel (autoreleased).
  static SavePanel make() { return SavePanel(sendToClass<"NSSavePanel", id, "savePanel">()); }

  void setNameFieldStringValue(std::string_view name) const {
    send<void, "setNameFieldStringValue:">(String::make(name).get());
  }
  std::string nameFieldStringValue() const { return String(send<id, "nameFieldStringValue">()).text(); }
  // The extensions a name may end in; an empty list allows any.
  void setAllowedFileTypes(const std::vector<std::string>& extensions) const {
    send<void, "setAllowedFileTypes:">(extensions.empty() ? id{nil} : Array::withStrings(extensions).get());
  }
  void setTitle(std::string_view title) const { send<void, "setTitle:">(String::make(title).get()); }
  NSInteger runModal() const { return send<NSInteger, "runModal">(); }
  // runModal with `name` in the name field, in the folder the panel shows:
  // GNUstep's runModal puts the name of the panel's last choice there instead
  // (none the first time), whatever setNameFieldStringValue gave it.
  NSInteger runModalWithName(std::string_view name) const {
    return send<NSInteger, "runModalForDirectory:file:">(send<id, "directory">(), String::make(name).get());
  }
  // The panel's OK and Cancel buttons, as the user presses them.
  void ok() const { send<void, "ok:">(id{nil}); }
  void cancel() const { send<void, "cancel:">(id{nil}); }
  // The chosen file's URL (nil before a choice).
  URL url() const { return URL(send<id, "URL">()); }
};

}  // namespace ns
