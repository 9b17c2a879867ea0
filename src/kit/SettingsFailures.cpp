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

void showWriteFailure(std::string reason) {
  // The reason as a sentence: the system's own words end in no full stop.
  if (!reason.ends_with('.')) reason += '.';
  writeFailureBox().failed(reason + " Changes are kept only until Skelby quits.");
}

}  // namespace

void showSettingsWriteFailures() {
  macos::onUserDefaultsWrites(showWriteFailure, [] { writeFailureBox().succeeded(); });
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
