#pragma once
// The update feed and the choice of the release to offer. The feed is the
// signed wrapper around one JSON object: "bundleIdentifier" (must be this
// application's), "f" (format 9) and "items", the releases in the order they
// are considered. Every item runs every test, each failure logged as
// "Item <n> ..."; the items that pass are the candidates. The result is a
// copy of the first candidate, key order kept, whose "i" holds the notes of
// all candidates joined. Pure: no platform here.

#include "UpdateEngineTypes.h"
#include "bridge/OperatingSystemVersion.h"
#include "kit/DateFormatting.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace update {

// The line end inside release notes, at which the notes are split again for
// display, and the separator between the notes of two candidates.
inline constexpr std::string_view kNotesLineEnd = "\n";
inline constexpr std::string_view kNotesSeparator = "\n---\n";

// Everything the choice depends on, the running build and the time included.
struct FeedMatchInputs {
  // The signed-data check (the fetcher's): true with the content, or false
  // with the reason.
  std::function<bool(const Bytes& data, Bytes& content, std::string& message)> validateSignedData;
  std::string appBundleIdentifier;
  std::string systemCPUArchitecture;
  Foundation::NSOperatingSystemVersion systemOperatingVersion;
  // The running build's date in seconds since 1970 (GMT).
  double buildDateTotalSeconds = 0;
  updateOperationModeValue mode = updateOperationModeValue::interactive;
  bool showPrereleases = false;
  std::string ignoreUpdateID;
  // Now, for the notes' "Available" dates.
  Pelkit::Moment now;
};

struct FeedError {
  std::string title;
  std::string message;
};

struct FeedMatch {
  std::optional<nlohmann::ordered_json> release;
  // Messages for the engine's log, in order.
  std::vector<std::string> log;
  // A failure of the feed itself, to show after the log.
  std::optional<FeedError> error;
};

// Never throws: a feed or item of any shape ends in a result, an error or a
// logged rejection.
FeedMatch findMatchingRecord(std::string_view updateData, const FeedMatchInputs& inputs);

}  // namespace update
