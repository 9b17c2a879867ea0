#include "SettingsFailures.h"

#include "ErrorMessageBox.h"
#include "macos/UserDefaultsPersistence.h"

namespace Pelkit {

void showSettingsWriteFailures() {
  static OperationErrorBox box("Your settings could not be saved", "Settings");
  macos::onUserDefaultsWrites(
      [](const std::string& reason) {
        // Changes made while the box is up fail the same way; one box is enough.
        if (box.showing()) return;
        box.failed(reason + " Changes are kept only until Skelby quits.");
      },
      [] { box.succeeded(); });
}

}  // namespace Pelkit
