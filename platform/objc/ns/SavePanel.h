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
  // The extensions a name may end in; an empty list allows any.
  void setAllowedFileTypes(const std::vector<std::string>& extensions) const {
    send<void, "setAllowedFileTypes:">(extensions.empty() ? id{nil} : Array::withStrings(extensions).get());
  }
  void setTitle(std::string_view title) const { send<void, "setTitle:">(String::make(title).get()); }
  NSInteger runModal() const { return send<NSInteger, "runModal">(); }
  // The chosen file's URL (nil before a choice).
  URL url() const { return URL(send<id, "URL">()); }
};

}  // namespace ns
