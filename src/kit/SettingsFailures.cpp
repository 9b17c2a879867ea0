#include "SettingsFailures.h"

#include "ErrorMessageBox.h"
#include "macos/UserDefaultsPersistence.h"

namespace Pelkit {
namespace {

constexpr const char* kLocation = "Settings";
constexpr const char* kDamaged = "Your settings file was damaged";
constexpr const char* kLeftAlone = "Your settings file could not be used";

void showRepair(const macos::SettingsRepair& repair) {
  msgBoxError(kDamaged, macos::settingsRepairText(repair), kLocation, repair.kept);
}

void showLeftAlone(const base::Error& why, macos::WhenFound found, const std::filesystem::path& file) {
  msgBoxError(kLeftAlone, macos::settingsLeftAloneText(why, found), kLocation, file);
}

}  // namespace

void showSettingsWriteFailures() {
  static OperationErrorBox box("Your settings could not be saved", kLocation);
  macos::onUserDefaultsWrites(
      // Changes made while the box is up fail the same way: logged, one box is enough.
      [](const std::string& reason) { box.failed(reason + " Changes are kept only until Skelby quits."); },
      [] { box.succeeded(); });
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
  };
}

}  // namespace Pelkit
