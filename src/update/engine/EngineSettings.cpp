/*
 * Turns the raw values of the settings store into typed settings and back: each getter reads the
 * store fresh, takes only the alternative its setter writes and falls back to a default otherwise.
 * The readers of the last check date and the downloaded file also delete a malformed value and log
 * why through discard, which is why they are not const.
 */
#include "EngineSettings.h"

#include "update/install/PackageFingerprint.h"
#include "base/FileURL.h"
#include "base/Text.h"
#include "kit/Formatting.h"

#include <cmath>
#include <stdexcept>

namespace update {
namespace {

constexpr char q = '"';

std::optional<StoredNumber> numberOf(const std::optional<StoredValue>& value) {
  if (!value || !std::holds_alternative<StoredNumber>(*value)) return std::nullopt;
  return std::get<StoredNumber>(*value);
}

std::optional<std::string> textOf(const std::optional<StoredValue>& value) {
  if (!value || !std::holds_alternative<std::string>(*value)) return std::nullopt;
  return std::get<std::string>(*value);
}

// Whitespace-only text is blank, so the setters remove the key instead of storing it.
bool isBlank(std::string_view text) { return base::trimWhitespace(text).empty(); }

}  // namespace

// Booleans print through the kit's string form and other numbers through numberText, so a stored
// true and a stored 1 can log differently.
std::string storedValueText(const StoredValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* number = std::get_if<StoredNumber>(&value)) {
    if (number->kind == StoredNumber::Kind::Boolean) return Pelkit::stringValue(number->value != 0);
    return base::numberText(number->value);
  }
  return std::get<StoredOther>(value).description;
}

// Any non-zero number counts, Boolean or not; a string or an absent key reads false.
bool EngineSettings::showPrereleases() const {
  const std::optional<StoredNumber> number = numberOf(store_.value(settingsKeys::kShowPrereleases));
  return number && number->value != 0;
}

void EngineSettings::setShowPrereleases(bool show) {
  store_.setValue(settingsKeys::kShowPrereleases, StoredNumber{show ? 1.0 : 0.0, StoredNumber::Kind::Boolean});
}

checkForUpdateFrequency EngineSettings::frequency() const {
  const std::optional<StoredNumber> number = numberOf(store_.value(settingsKeys::kFrequency));
  // A Boolean is a number to the user defaults, true 1: it is no frequency.
  if (!number || number->kind == StoredNumber::Kind::Boolean || !std::isfinite(number->value) ||
      std::fabs(number->value) >= 9.2e18) {
    return checkForUpdateFrequency::weekly;
  }
  // The 9.2e18 bound above keeps this conversion inside the int64 range; the cast truncates, so a
  // stored 2.7 reads as enum value 2, and the value is not checked against the named frequencies.
  return static_cast<checkForUpdateFrequency>(static_cast<std::int64_t>(number->value));
}

void EngineSettings::setFrequency(checkForUpdateFrequency frequency) {
  store_.setValue(settingsKeys::kFrequency,
                  StoredNumber{static_cast<double>(static_cast<std::int64_t>(frequency)), StoredNumber::Kind::Integer});
}

std::optional<Pelkit::Moment> EngineSettings::lastUpdateCheck() {
  const std::optional<StoredValue> stored = store_.value(settingsKeys::kLastUpdateCheck);
  const std::optional<std::string> text = textOf(stored);
  if (!text) return std::nullopt;
  // Only a text that fails to parse is discarded; a stored number or other non-text value reads as
  // none and stays in the store.
  try {
    return Pelkit::SQLDateTimeLocal(std::string_view(*text));
  } catch (const std::invalid_argument&) {
    discard("YsUpdateEngineV9.lastUpdateCheck", settingsKeys::kLastUpdateCheck, *stored, "a date and time");
    return std::nullopt;
  }
}

void EngineSettings::setLastUpdateCheck(Pelkit::Moment when) {
  store_.setValue(settingsKeys::kLastUpdateCheck, Pelkit::SQLDateTimeLocal(when));
}

std::string EngineSettings::ignoreUpdateID() const {
  return textOf(store_.value(settingsKeys::kIgnoreUpdateID)).value_or("");
}

void EngineSettings::setIgnoreUpdateID(const std::string& value) {
  log_("YsUpdateEngineV9.ignoreUpdateID.Set " + value);
  // Logs before storing, so even a removal shows in the log.
  store_.setValue(settingsKeys::kIgnoreUpdateID, isBlank(value) ? std::nullopt : std::optional<StoredValue>(value));
}

std::string EngineSettings::updateAvailable() const {
  return textOf(store_.value(settingsKeys::kUpdateAvailable)).value_or("");
}

void EngineSettings::storeUpdateAvailable(const std::string& value) {
  store_.setValue(settingsKeys::kUpdateAvailable, isBlank(value) ? std::nullopt : std::optional<StoredValue>(value));
}

std::optional<std::filesystem::path> EngineSettings::lastDownloadedFile(std::string_view operation) {
  const std::optional<StoredValue> stored = store_.value(settingsKeys::kLastDownloadedFile);
  if (!stored) return std::nullopt;
  const std::optional<std::string> text = textOf(stored);
  // An empty text reads as absent and is left alone; a non-text value, or a text that is no file
  // URL, is removed through discard.
  if (text && text->empty()) return std::nullopt;
  std::optional<std::filesystem::path> file = text ? base::pathFromFileURL(*text) : std::nullopt;
  if (!file) discard(operation, settingsKeys::kLastDownloadedFile, *stored, "a file URL");
  return file;
}

void EngineSettings::setLastDownloadedFile(const std::optional<std::filesystem::path>& file) {
  store_.setValue(settingsKeys::kLastDownloadedFile,
                  file ? std::optional<StoredValue>(base::fileURLText(*file)) : std::nullopt);
}

std::string EngineSettings::packageFingerprintKey() const {
  const std::optional<std::string> key = textOf(store_.value(settingsKeys::kPackageFingerprintKey));
  // An empty or over-long stored key, or a non-text value, falls back to the default key text; a
  // key of exactly 1024 bytes is still accepted.
  if (!key || key->empty() || key->size() > kMaximumFingerprintKeyLength) return std::string(kPackageFingerprintKey);
  return *key;
}

void EngineSettings::discard(std::string_view operation, const char* key, const StoredValue& value,
                             std::string_view expected) {
  // Removes the key before logging, giving for example: YsUpdateEngineV9.lastUpdateCheck removed
  // the stored "lastUpdateCheck" value "soon", which is not a date and time.
  store_.setValue(key, std::nullopt);
  log_(std::string(operation) + " removed the stored " + q + key + q + " value " + q + storedValueText(value) + q +
       ", which is not " + std::string(expected) + ".");
}

}  // namespace update
