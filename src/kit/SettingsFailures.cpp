#include "SettingsFailures.h"

#include "ErrorMessageBox.h"
#include "corvane/SystemLog.h"
#include "macos/UserDefaultsPersistence.h"

#include <string>

namespace Pelkit {
namespace {

constexpr const char* kLocation = "Settings";
constexpr const char* kDamaged = "Your settings file was damaged";
constexpr const char* kLeftAlone = "Your settings file could not be used";

void showRepair(const macos::SettingsRepair& repair) {
  for (const std::filesystem::path& removed : repair.removedCopies) {
    crv::systemDebugLog("Removed the kept copy of the settings \"" + removed.string() + "\": only the newest " +
                        std::to_string(macos::kKeptSettingsCopies) + " are kept");
  }
  msgBoxError(kDamaged, macos::settingsRepairText(repair), kLocation, repair.kept);
}

void showLeftAlone(const base::Error& why, macos::WhenFound found, const std::filesystem::path& file) {
  msgBoxError(kLeftAlone, macos::settingsLeftAloneText(why, found), kLocation, file);
}

// Changes made while the box is up fail the same way: logged, one box is enough.
OperationErrorBox& writeFailureBox() {
  static OperationErrorBox box("Your settings could not be saved", kLocation);
  return box;
}

// What becomes of the changes: a failed write (or a repair the disk refused,
// the damaged file left whole in its place) is made again, whole, at the
// next change and as Skelby quits.
constexpr const char* kWrittenAgain =
    " Skelby writes its settings again at the next change and when it quits; changes it cannot write by then are "
    "lost.";

void showWriteFailure(std::string reason) {
  // The reason as a sentence: the system's own words end in no full stop.
  if (!reason.ends_with('.')) reason += '.';
  writeFailureBox().failed(reason + kWrittenAgain);
}

}  // namespace

void showSettingsWriteFailures() {
  macos::onUserDefaultsWrites(showWriteFailure, [] { writeFailureBox().succeeded(); },
                              [](const std::string& line) { crv::systemDebugLog(line); });
}

void showSettingsRecovery(const macos::SettingsRecovery& recovery, const std::filesystem::path& file) {
  if (!recovery) {
    showLeftAlone(recovery.error(), macos::WhenFound::AtLaunch, file);
  } else if (*recovery) {
    showRepair(**recovery);
  }
}

macos::SettingsFileEvents settingsFileEventsShown(const std::filesystem::path& file) {
  return {
      .repaired = showRepair,
      .leftAlone = [file](const base::Error& why) { showLeftAlone(why, macos::WhenFound::WhileRunning, file); },
      // The repair is made at the next write, as a failed write is made again.
      .repairHeldBack = [](const base::Error& why) { showWriteFailure(why.text()); },
  };
}

}  // namespace Pelkit
