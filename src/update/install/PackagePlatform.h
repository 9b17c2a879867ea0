#pragma once
// The desktop's side of acting on a release, as the update actions see it:
// the dialogs that choose where a package goes and report on it, the Trash
// and the file manager, the marks of a downloaded file, its type, and the
// hand-off to the desktop's handler of that type followed by the quit. The
// program's is desktopPackagePlatform (DesktopPackagePlatform.h); tests hand
// in their own. Pure: no platform here.

#include "base/Result.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace update {

// The MIME types of the packages that the desktop installs (shared-mime-info
// names); a downloaded package of another type is left to the user.
inline constexpr std::array<std::string_view, 3> kInstallerPackageTypes = {
    "application/vnd.debian.binary-package", "application/x-deb", "application/x-debian-package"};
bool isInstallerPackageType(std::string_view mimeType);

// The desktop's side, on this system's services in the program.
struct PackagePlatform {
  std::function<bool()> optionKeyDown;
  // The save dialog as a sheet: a suggested name and its extension as the
  // filter; none when cancelled.
  std::function<std::optional<std::filesystem::path>(const std::string& name, const std::string& extension)> chooseSaveFile;
  // A message box as a sheet with an action button and Cancel; true for the action.
  std::function<bool(const std::string& message, const std::string& explanation, const std::string& action)> confirm;
  // A message box as a sheet with its standard button only.
  std::function<void(const std::string& message, const std::string& explanation)> inform;
  std::function<void(const std::string& message, const std::string& reason, const std::string& location)> msgBoxError;
  std::function<void(const std::string& url)> openWebPage;
  std::function<void(const std::filesystem::path& item)> reveal;
  std::function<base::Result<std::filesystem::path>(const std::filesystem::path& item)> moveToTrash;
  // Marks a downloaded file with where it came from and who fetched it.
  std::function<base::Result<void>(const std::filesystem::path& file, const std::string& originURL)> quarantine;
  // The file's MIME type from its content and name, and a type's description.
  std::function<std::string(const std::filesystem::path& file)> typeOf;
  std::function<std::string(const std::string& mimeType)> typeDescription;
  // Opens the package with the desktop's default handler for its type and
  // brings the handler's window forward where the desktop allows.
  std::function<base::Result<void>(const std::filesystem::path& package)> openWithDefaultHandler;
  // After a hand-off: brings the handler's window forward where the desktop
  // allows, then runs `done` (at once when not given).
  std::function<void(std::function<void()> done)> bringHandlerForward;
  std::function<void(int exitCode)> quit;
  std::function<std::string()> appName;
};

}  // namespace update
