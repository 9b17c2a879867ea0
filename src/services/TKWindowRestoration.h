#pragma once
// Window-state saving: every open window that implements TKRestorableWindow
// (and does not ask to be left out) is written to "TKWindowRestoration.json"
// in the application's Application Support folder, atomically and compact.
// The application object calls AutoSave when it is deactivated and
// storeOpenWindows when it is asked to quit.

#include "RestorationDocument.h"
#include "TKRestorableWindow.h"
#include "base/Result.h"

#include <filesystem>
#include <optional>
#include <string>

namespace services::TKWindowRestoration {

// The quit-time store: writes the file when the system keeps windows across
// a quit (AppKit::NSQuitAlwaysKeepsWindows), deletes it otherwise. It never
// starts a quit of its own: the quit under way goes on.
void storeOpenWindows();

// Writes the file now. A failed write, or no Application Support folder, is
// shown in the kit's error box "Unable to store window restoration data".
void AutoSave();

// The window-state file (whether or not it exists), its folder made when
// needed; an error without an Application Support folder.
base::Result<std::filesystem::path> windowDataFile();

// The document of the open windows, as AutoSave writes it.
RestorationDocument openWindowsDocument();

// Writes `document` to `file`; on failure the error names the file and keeps
// the write's own reason as its cause.
base::Result<void> writeDocument(const RestorationDocument& document, const std::filesystem::path& file);

}  // namespace services::TKWindowRestoration
