#pragma once
// The engine's stored settings: one dictionary in the user defaults under
// "YsUpdateEngineV9", read again on every access and rewritten whole on every
// change, keys the engine does not know kept. Each read takes only the type
// the engine writes; anything else reads as the default. Pure: no platform here.

#include "UpdateEngineTypes.h"
#include "kit/DateFormatting.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace update {

inline constexpr const char* kSettingsKey = "YsUpdateEngineV9";
inline constexpr std::size_t kMaximumFingerprintKeyLength = 1024;

namespace settingsKeys {
inline constexpr const char* kUpdateAvailable = "updateAvailable";
inline constexpr const char* kLastDownloadedFile = "lastDownloadedFile";
inline constexpr const char* kFrequency = "frequency";
inline constexpr const char* kLastUpdateCheck = "lastUpdateCheck";
inline constexpr const char* kIgnoreUpdateID = "ignoreUpdateID";
// Without the "re" of the property's name.
inline constexpr const char* kShowPrereleases = "showPreleases";
// The key text of the packages' fingerprints, when the publisher changed it.
inline constexpr const char* kPackageFingerprintKey = "packageFingerprintKey";
}  // namespace settingsKeys

// A stored value, as far as the engine tells types apart.
struct StoredNumber {
  enum class Kind { Integer, Real, Boolean };
  double value = 0;
  Kind kind = Kind::Integer;
  friend bool operator==(const StoredNumber&, const StoredNumber&) = default;
};
// Any other stored type (dates, data, collections): its description.
struct StoredOther {
  std::string description;
  friend bool operator==(const StoredOther&, const StoredOther&) = default;
};
using StoredValue = std::variant<std::string, StoredNumber, StoredOther>;

// The dictionary under "YsUpdateEngineV9".
class EngineSettingsStore {
 public:
  EngineSettingsStore() = default;
  EngineSettingsStore(const EngineSettingsStore&) = delete;
  EngineSettingsStore& operator=(const EngineSettingsStore&) = delete;
  virtual ~EngineSettingsStore() = default;

  // The value under `key`; none when the key, or the whole dictionary, is absent.
  virtual std::optional<StoredValue> value(std::string_view key) const = 0;
  // Reads the dictionary, sets (or, for none, removes) the one key in a copy
  // and writes the whole copy back.
  virtual void setValue(std::string_view key, const std::optional<StoredValue>& value) = 0;
};

// A stored value as a log line shows it.
std::string storedValueText(const StoredValue& value);

// Typed reads and writes of the stored settings. Where a value of the wrong
// form would stop the engine, it is removed and the removal logged instead.
class EngineSettings {
 public:
  using Log = std::function<void(const std::string& message)>;
  EngineSettings(EngineSettingsStore& store, Log log) : store_(store), log_(std::move(log)) {}

  bool showPrereleases() const;
  void setShowPrereleases(bool show);

  // The stored number as it is (a stored 5 reads as 5); weekly otherwise.
  checkForUpdateFrequency frequency() const;
  void setFrequency(checkForUpdateFrequency frequency);

  // When the last scheduled check started (stored as local time). A stored
  // text that is no date and time is removed and logged; it reads as none.
  std::optional<Pelkit::Moment> lastUpdateCheck();
  void setLastUpdateCheck(Pelkit::Moment when);

  std::string ignoreUpdateID() const;
  // Logs the value; a blank value removes the key, others are stored as given.
  void setIgnoreUpdateID(const std::string& value);

  // The pending release's build date text; "" unless a text is stored.
  std::string updateAvailable() const;
  // Stores the text as given, or removes the key when it is blank.
  void storeUpdateAvailable(const std::string& value);

  // The downloaded package's path. A stored value that is not a file URL
  // text is removed and logged (with `operation` as the log's source); it
  // reads as none, like an absent one.
  std::optional<std::filesystem::path> lastDownloadedFile(std::string_view operation);
  void setLastDownloadedFile(const std::optional<std::filesystem::path>& file);

  // The key text of the packages' fingerprints: the stored text of 1 to
  // kMaximumFingerprintKeyLength bytes; the format's marker text otherwise.
  std::string packageFingerprintKey() const;

  // Removes a stored value whose form the engine cannot use, and says why in the log.
  void discard(std::string_view operation, const char* key, const StoredValue& value, std::string_view expected);

 private:
  EngineSettingsStore& store_;
  Log log_;
};

}  // namespace update
