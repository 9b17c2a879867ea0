/*
 * Keeps the engine's settings dictionary in a map and counts whole rewrites: each setValue copies
 * the map, changes the copy and assigns it back, so `rewrites` rises once per call, even when it
 * removes a key that was absent.
 */
#pragma once
// The engine's settings dictionary in memory, with a count of whole rewrites.

#include "update/engine/EngineSettings.h"

#include <map>
#include <string>

namespace update::test {

class MemorySettings : public EngineSettingsStore {
 public:
  std::optional<StoredValue> value(std::string_view key) const override {
    const auto found = values.find(std::string(key));
    return found == values.end() ? std::nullopt : std::optional<StoredValue>(found->second);
  }
  void setValue(std::string_view key, const std::optional<StoredValue>& value) override {
    std::map<std::string, StoredValue> copy = values;
    if (value) {
      copy[std::string(key)] = *value;
    } else {
      copy.erase(std::string(key));
    }
    values = copy;
    ++rewrites;
  }

  std::map<std::string, StoredValue> values;
  int rewrites = 0;
};

}  // namespace update::test
