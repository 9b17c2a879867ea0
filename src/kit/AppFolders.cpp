/*
 * Finds the user's per-application data and cache folders: an XDG base folder (an absolute
 * environment value, else a default under the home folder) joined with the bundle identifier.
 * folderAppSupport keeps its first resolved path in a file-scope optional and reuses it on later
 * calls. folderCaches resolves and creates its folder afresh on each call and reports failure
 * through its error text. Both give no folder when the bundle identifier is empty.
 */
#include "AppFolders.h"

#include "AppInfo.h"
#include "AtomicSave.h"
#include "corvane/SystemLog.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Pelkit {
namespace {

// The first of these that is usable: HOME when set and not empty, then the password database's
// entry for the real user, then the root folder.
fs::path homeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* user = getpwuid(getuid()); user != nullptr) return user->pw_dir;
  return "/";
}

// An XDG base folder: the variable when it holds an absolute path, else the default.
fs::path xdgFolder(const char* variable, const fs::path& fallback) {
  // A relative value is ignored: XDG_DATA_HOME set to "data" still gives the home folder's
  // .local/share.
  if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') return value;
  return homeFolder() / fallback;
}

// Set once a bundle identifier is known, before the folder is checked or made, so a folder that
// could not be created is still kept and returned without another attempt.
std::optional<fs::path> mSupportfolder;

}  // namespace

fs::path userApplicationSupportFolder() { return xdgFolder("XDG_DATA_HOME", ".local/share"); }
fs::path userCachesFolder() { return xdgFolder("XDG_CACHE_HOME", ".cache"); }

std::optional<fs::path> folderAppSupport() {
  // An empty identifier caches nothing, so each later call tries again.
  if (mSupportfolder) return mSupportfolder;
  const std::string identifier = infoBundleIdentifier();
  if (identifier.empty()) {
    crv::systemDebugLog("Pelkit.folderAppSupport Application Support folder is NIL.");
    return std::nullopt;
  }
  mSupportfolder = userApplicationSupportFolder() / identifier;
  std::error_code failed;
  if (fs::is_directory(*mSupportfolder, failed)) return mSupportfolder;
  fs::create_directories(*mSupportfolder, failed);
  if (!fs::is_directory(*mSupportfolder)) {
    crv::systemDebugLog("Pelkit.folderAppSupport Application Support folder, couldn't be created: " +
                        std::to_string(failed.value()));
  }
  return mSupportfolder;
}

std::optional<fs::path> folderCaches(std::string& error) {
  const std::string identifier = infoBundleIdentifier();
  if (identifier.empty()) {
    error = "No bundle identifier: the program does not run from its application bundle";
    return std::nullopt;
  }
  const fs::path folder = userCachesFolder() / identifier;
  std::error_code failed;
  if (fs::is_directory(folder, failed)) return folder;
  fs::create_directories(folder, failed);
  if (failed || !fs::is_directory(folder)) {
    // When creation reported no error code yet the path is still not a directory, ENOTDIR stands
    // in as the reason.
    error = fileErrorDescription(failed ? failed.value() : ENOTDIR, folder);
    return std::nullopt;
  }
  return folder;
}

}  // namespace Pelkit
