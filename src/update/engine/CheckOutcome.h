#pragma once
// How an update check ends, decided from what it found: the retry on the
// program's own architecture, the one ending of the check, and the texts of
// the update panel. The window applies the decision through its
// presentation hooks (UpdateWindow). Pure: no platform here.

#include "UpdateEngineTypes.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace update {

inline constexpr std::string_view kNoUpdatesTitle = "No updates available at this time";

// What a check found, and of whom it was asked.
struct CheckFindings {
  bool releaseFound = false;
  // The feed could not be brought in (an error of the synchronisation) or
  // was refused (signature, format, bundle identifier): that failure is on
  // the status panel already.
  bool failed = false;
  updateOperationModeValue mode = updateOperationModeValue::interactive;
  bool showIfUpdatesFoundWhileOnSilent = false;
  // The found release is the one the user chose to ignore.
  bool ignored = false;
};

enum class CheckEnding {
  closeSilently,   // the window closes without being seen
  noUpdates,       // the status panel says kNoUpdatesTitle
  failureStands,   // the failure already shown stays as the check's outcome
  showUpdate,      // the window shows the update panel
};

struct CheckOutcome {
  CheckEnding ending = CheckEnding::noUpdates;
  // Remember the found release as the pending update.
  bool storePending = false;
  // For the engine's log; "" for none.
  std::string logLine;

  friend bool operator==(const CheckOutcome&, const CheckOutcome&) = default;
};

CheckOutcome checkOutcome(const CheckFindings& findings);

// When nothing fitted the running architecture and the feed itself was
// sound, the log line of the one retry with the program's own architecture;
// none when the two names are equal (or a retry cannot help).
std::optional<std::string> architectureRetryLog(std::string_view systemArchitecture,
                                                std::string_view programArchitecture, bool feedFailed);

// The update panel's texts for a release: "<v> is available for this Mac.",
// the size and version line, and the notes markup ("i").
struct UpdatePresentation {
  std::string title;
  std::string subTitle;
  std::string notes;

  friend bool operator==(const UpdatePresentation&, const UpdatePresentation&) = default;
};

// `currentVersion`: the running program's "<version> (<build>)".
UpdatePresentation updatePresentation(const nlohmann::ordered_json& release, std::string_view currentVersion);

}  // namespace update
