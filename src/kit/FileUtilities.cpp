/*
 * Connects paths to the platform: file URLs, immediate removal, revealing items in the desktop's
 * file manager, home-shortened paths, type identifiers and the kit's save-failure handlers.
 * Revealing goes first through the freedesktop FileManager1 interface on the session bus and falls
 * back to opening the enclosing folder with the desktop's opener. Its failures are only logged,
 * except a null item, of which the user is told in an alert.
 */
#include "FileUtilities.h"

#include "ChildProcess.h"
#include "DesktopOpener.h"
#include "ErrorMessageBox.h"
#include "FileNames.h"
#include "TypeIdentifiers.h"
#include "bridge/Foundation.h"
#include "corvane/SystemLog.h"
#include "corvane/WindowObject.h"
#include "objc/Strings.h"
#include "objc/ns/Resources.h"
#include "objc/ns/Window.h"

#include <chrono>
#include <cstdlib>

namespace fs = std::filesystem;

namespace Pelkit {

id NSURL(const fs::path& item) { return objc::objectOf(Foundation::NSURL_withPath(item)); }

bool deleteViaNSWorkspace(const fs::path& item, std::string& error) {
  std::error_code failed;
  // An item that is not there was not removed: the caller hears so.
  if (!fs::exists(fs::symlink_status(item, failed))) {
    error = "\u201c" + item.filename().string() + "\u201d couldn\u2019t be removed because it doesn\u2019t exist.";
    return false;
  }
  fs::remove_all(item, failed);
  if (failed) {
    error = "\u201c" + item.filename().string() + "\u201d couldn\u2019t be removed: " + failed.message() + ".";
    return false;
  }
  return true;
}

void showInFinder(const std::optional<fs::path>& item) {
  if (!item) {
    msgBoxError("Cannot show the file",
                "The file reference is null and broken, we don't even know what it is called at this point :(",
                "Pelkit.showInFinder");
    return;
  }
  std::error_code ignored;
  const bool exists = fs::exists(*item, ignored);
  // A missing item is replaced by its parent folder, whose URL is then built marked as a folder.
  const fs::path shown = exists ? fs::absolute(*item) : fs::absolute(*item).parent_path();
  const ns::URL url = exists ? ns::URL(NSURL(shown)) : ns::URL::fileURL(shown.string(), true);
  const std::string uri = url.absoluteString();
  // Without a URL nothing is shown and the user gets no alert, only the log line.
  if (uri.empty()) {
    crv::systemDebugLog("Pelkit.showInFinder failed to get a NSURL for the file at " + item->string());
    return;
  }
  // The desktop's file manager selects the item through its shared interface;
  // without one, the folder opens in whatever the desktop uses for folders.
  const base::Result<std::string> shownByFileManager =
      runAndCapture("dbus-send",
                    {"--session", "--print-reply", "--reply-timeout=2000", "--dest=org.freedesktop.FileManager1",
                     "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1.ShowItems",
                     "array:string:" + withoutListCommas(uri), "string:"},
                    std::chrono::seconds(5));
  if (!shownByFileManager) {
    crv::systemDebugLog("Pelkit.showInFinder no file manager showed it: " + shownByFileManager.error().text());
    // A file opens its enclosing folder; a folder, or the parent already chosen for a missing
    // item, opens itself.
    const fs::path folder = exists && !fs::is_directory(shown, ignored) ? shown.parent_path() : shown;
    openWithDesktop(folder.string(), "Cannot show the file", "Pelkit.showInFinder");
  }
}

std::string shortpath(std::string_view path) {
  // Looked up once, as the home folder does not move while the program runs.
  static const std::string homepath = [] {
    // With HOME unset the home text is empty, and the two-argument shortpath then returns every
    // path unchanged.
    const char* home = std::getenv("HOME");
    return home != nullptr ? std::string(home) : std::string();
  }();
  return shortpath(path, homepath);
}

std::string UTI(const fs::path& item) {
  std::error_code ignored;
  // An error while checking counts as not a folder, so the name's extension decides.
  if (fs::is_directory(item, ignored)) return "public.folder";
  return UTIForExtension(nameExtension(item.filename().string()));
}

bridge::SaveFailureHandling saveFailureHandling() {
  return {[](const crv::IOException& failure, const fs::path& file) { return IOExceptionMessageMake(failure, file); },
          [](const fs::path& item) { showInFinder(item); }};
}

std::optional<fs::path> representedFolderitem(const crv::Window& window) {
  const ns::URL url(ns::Window(window.native()).representedURL());
  if (!url) return std::nullopt;
  return fs::path(url.path());
}

}  // namespace Pelkit
