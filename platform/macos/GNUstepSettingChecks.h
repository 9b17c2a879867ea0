#pragma once
// GNUstep reads some of its own settings from the program's settings domain,
// where a user can store any value under any name ("defaults write
// com.tarnwick.skelby NSWindowResizeTime -1"). A few of them are read as the
// program starts, and a value that no such setting could have stops the
// launch: GNUstep raises, crashes or hangs on it. These are the checks of
// those settings: what each takes, stated once. A value that fails its check
// is treated as absent. Every other setting GNUstep reads is left to it.

#include "base/Result.h"

#include <string>
#include <string_view>
#include <vector>

namespace macos {

// A setting's value, as far as the checks look at it.
struct NativeSettingValue {
  enum class Kind { Number, Text, Dictionary, Other };
  Kind kind = Kind::Other;
  double number = 0;             // of a Number
  std::string text;              // of a Text
  bool onlyTextEntries = false;  // of a Dictionary: every key and value is a text
};

// Whether `key` names one of the checked settings.
bool isCheckedGNUstepSetting(std::string_view key);
// The names of the checked settings.
std::vector<std::string_view> checkedGNUstepSettings();

// Whether `value` can be meant for GNUstep's setting `key`: fine when it is
// plausible or the setting is not checked; otherwise an error that says what
// the setting takes.
base::Result<void> implausibleGNUstepSetting(std::string_view key, const NativeSettingValue& value);

}  // namespace macos
