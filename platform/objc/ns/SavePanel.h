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
  // The text of the panel's name field.
  std::string nameFieldStringValue() const { return String(send<id, "nameFieldStringValue">()).text(); }
  // The folder the panel shows (an NSString; nil before it has one).
  id directory() const { return send<id, "directory">(); }
  // The extensions a name may end in; an empty list allows any.
  void setAllowedFileTypes(const std::vector<std::string>& extensions) const {
    send<void, "setAllowedFileTypes:">(extensions.empty() ? id{nil} : Array::withStrings(extensions).get());
  }
  void setTitle(std::string_view title) const { send<void, "setTitle:">(String::make(title).get()); }
  NSInteger runModal() const { return send<NSInteger, "runModal">(); }
  // Runs the panel in `directory` (nil: its own) with `name` in the name field.
  NSInteger runModalForDirectory(id directory, std::string_view name) const {
    return send<NSInteger, "runModalForDirectory:file:">(directory, String::make(name).get());
  }
  // The panel's OK and Cancel buttons, as the user presses them.
  void ok() const { send<void, "ok:">(id{nil}); }
  void cancel() const { send<void, "cancel:">(id{nil}); }
  // The chosen file's URL (nil before a choice).
  URL url() const { return URL(send<id, "URL">()); }
};

}  // namespace ns
