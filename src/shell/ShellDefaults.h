#pragma once
// The shell's reads and writes of the application's standard user defaults.
// An absent key reads as false, 0, 0.0 or "". A number is read only by the
// readers that refuse a value of another kind (lengthFor, wholeNumberFor,
// calibrationFor): the store's own would read true as 1.

#include "PlausibleLengths.h"
#include "StoredValues.h"
#include "base/Geometry.h"
#include "objc/ns/UserDefaults.h"

#include <optional>
#include <string>

namespace shell::defaults {

ns::UserDefaults standard();
bool boolFor(const char* key);
std::string stringFor(const char* key);
void setInteger(const char* key, long value);
void setDouble(const char* key, double value);
void setBool(const char* key, bool value);
void setString(const char* key, const std::string& value);

// A stored {"width", "height"} dictionary; nothing when the key holds no
// dictionary. A side that is missing or no number (a Boolean, a text ...)
// reads as 0.
std::optional<base::DoubleSize> sizeFor(const std::string& key);
void setSize(const std::string& key, base::DoubleSize value);
void remove(const std::string& key);

// A stored length of that kind: 0 (the key's "none") or a plausible length;
// anything else, a value that is no number included, reads as 0, with one
// system-log line naming the key.
double lengthFor(const char* key, LengthKind kind);
// A stored whole number within `range`; 0 when there is none or the value
// there is no whole number (a Boolean, a text, 1.5 ...) or lies outside, with
// one system-log line naming the key, the value as stored and why.
long wholeNumberFor(const char* key, WholeNumberRange range = {});
// A stored calibration that is a plausible panel for a display of `points`;
// nothing when none is stored or the one stored is not plausible (one
// system-log line names the key).
std::optional<base::DoubleSize> calibrationFor(const std::string& key, base::DoubleSize points);

}  // namespace shell::defaults
