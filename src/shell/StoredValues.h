#pragma once
// Stored settings read as the kind of value they must be. The settings
// store's own readers turn a Boolean, any text or a date into a number where
// one is asked for (true reads 1, "35 mm" reads 35): here such a value is no
// number at all. It counts as absent, as a number outside its plausible range
// does, and one log line names the key. A text that is a number and nothing
// else ("35", "-1.5e2") is that number: the defaults tool stores a number
// typed on its command line as text.

#include "bridge/Value.h"

#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

// A stored value where a number belongs: the number when it is one (of any
// numeric kind but a Boolean, or a text that is a number whole); nothing
// otherwise, with the log line unless
// nothing was stored.
struct StoredNumber {
  std::optional<double> value;
  std::optional<std::string> log;
};
StoredNumber storedNumber(std::string_view key, const bridge::Value& stored);

// The whole numbers a setting can plausibly hold, both ends included.
struct WholeNumberRange {
  long least = std::numeric_limits<long>::min();
  long most = std::numeric_limits<long>::max();
};

// A stored value where a whole number belongs (a display's index): a number
// that is whole and within `range`, or nothing, as above. Its log line says
// the value as it is stored (an integer to its last digit, a text as it
// stands) and why it is refused.
struct StoredWholeNumber {
  std::optional<long> value;
  std::optional<std::string> log;
};
StoredWholeNumber storedWholeNumber(std::string_view key, const bridge::Value& stored, WholeNumberRange range = {});

}  // namespace shell
