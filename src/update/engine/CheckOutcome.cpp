/*
 * Turns what an update check found into how it ends, builds the log line for retrying on the
 * program's own architecture, and derives the update panel's texts from a release's feed fields
 * "v", "c" and "i". The functions keep no state of their own; the caller applies what they return.
 */
#include "CheckOutcome.h"

#include "update/install/FeedFields.h"
#include "base/Text.h"
#include "kit/Formatting.h"

namespace update {

CheckOutcome checkOutcome(const CheckFindings& findings) {
  const bool silent = findings.mode == updateOperationModeValue::silent;
  // With no release, a silent check closes unseen whatever went wrong; otherwise a failure stays
  // shown and only a sound, empty feed reports no updates.
  if (!findings.releaseFound) {
    if (silent) return {CheckEnding::closeSilently, false, "YsUpdateEngineV9.Closeing due to no update and silent check."};
    // A failed check says so; "no updates" only when a sound feed held none.
    return {findings.failed ? CheckEnding::failureStands : CheckEnding::noUpdates, false, ""};
  }
  // A found release becomes pending unless it is the ignored one, in both the silent and the shown
  // ending.
  const bool storePending = !findings.ignored;
  if (silent && !findings.showIfUpdatesFoundWhileOnSilent) {
    return {CheckEnding::closeSilently, storePending, "YsUpdateEngineV9.Closeing due to update while silently checking."};
  }
  return {CheckEnding::showUpdate, storePending, ""};
}

std::optional<std::string> architectureRetryLog(std::string_view systemArchitecture,
                                                std::string_view programArchitecture, bool feedFailed) {
  // A refused feed offers nothing to any architecture.
  if (feedFailed || base::equals(systemArchitecture, programArchitecture, base::CaseSensitivity::Insensitive)) return std::nullopt;
  const std::string q = "\"";
  return "YsUpdateEngineV9.No records found for " + q + std::string(systemArchitecture) + q + ", trying " + q +
         std::string(programArchitecture) + q + ".";
}

UpdatePresentation updatePresentation(const nlohmann::ordered_json& release, std::string_view currentVersion) {
  UpdatePresentation shown;
  const feed::Json* version = feed::member(release, "v");
  shown.title = (version != nullptr ? feed::displayText(*version) : std::string()) + " is available for this Mac.";
  const std::string versionLine = "Current version is " + std::string(currentVersion) + ".";
  const feed::Json* size = feed::member(release, "c");
  // A size that is absent, not an integer, or zero or less drops the size phrase, so with 0 the
  // subtitle is just the version line.
  const std::int64_t bytes = size != nullptr ? feed::integerOf(*size).value_or(0) : 0;
  shown.subTitle = bytes > 0 ? Pelkit::formatBytes(static_cast<std::uint64_t>(bytes)) + " download. " + versionLine
                             : versionLine;
  const feed::Json* notes = feed::member(release, "i");
  shown.notes = notes != nullptr ? feed::textOf(*notes).value_or("") : "";
  return shown;
}

}  // namespace update
