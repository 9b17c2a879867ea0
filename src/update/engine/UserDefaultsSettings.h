#pragma once
// The engine's settings dictionary in the standard user defaults, under
// "YsUpdateEngineV9": read again on every access, rewritten whole on every
// change, with the keys of others kept as they are.

#include "EngineSettings.h"

namespace update {

class UserDefaultsSettings : public EngineSettingsStore {
 public:
  std::optional<StoredValue> value(std::string_view key) const override;
  void setValue(std::string_view key, const std::optional<StoredValue>& value) override;
};

}  // namespace update
