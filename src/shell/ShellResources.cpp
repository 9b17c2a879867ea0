/*
 * Finds the shell's files inside the application bundle's resource folder and reads the ones that
 * need reading. Each path joins the folder from resourceFolder with a fixed relative name, so
 * every function here depends on the bundle's resource path. The readers turn a failed read into
 * an empty result (nullptr, "" or nil), logging the reason where one is given.
 */
#include "ShellResources.h"

#include "NotchSettings.h"
#include "corvane/Exceptions.h"
#include "corvane/Picture.h"
#include "base/Text.h"
#include "base/WholeFile.h"
#include "corvane/SystemLog.h"
#include "objc/ns/Resources.h"

#include <filesystem>

namespace shell::resources {
namespace {

// picturePath resolves relative picture values against the folder of this file, "Displays" inside
// the resources.
constexpr const char* kDatabase = "Displays/Icons.plist";
constexpr const char* kIconFolder = "DisplayIcons";
constexpr const char* kIconType = ".png";
constexpr const char* kUpdateSigningKey = "UpdateSigningKey.txt";
// A public key in hexadecimal: about 2,100 characters for the largest key.
constexpr std::size_t kUpdateSigningKeyMaxBytes = 16 << 10;

}  // namespace

std::string resourceFolder() {
  return ns::Bundle::main().resourcePath();
}

std::shared_ptr<crv::Picture> cameraPicture() {
  const std::filesystem::path path = std::filesystem::path(resourceFolder()) / kCameraPictureName;
  try {
    return crv::Picture::Open(path.string());
  } catch (const crv::RuntimeException& error) {
    // Only crv::RuntimeException is caught here; the caller then gets nullptr and draws without
    // the picture.
    crv::systemDebugLog(std::string("notchWindow.Open no camera picture: ") + error.what());
    return nullptr;
  }
}

std::string displayDatabasePath() { return (std::filesystem::path(resourceFolder()) / kDatabase).string(); }

std::string picturePath(const std::string& value) {
  // A value starting with '/' is used as it stands; any other, such as "Monitors/x.png", becomes
  // <resources>/Displays/Monitors/x.png.
  if (!value.empty() && value.front() == '/') return value;
  return (std::filesystem::path(displayDatabasePath()).parent_path() / value).string();
}

std::string iconResourcePath(const std::string& name) {
  // A name holding a slash is refused, so a name from the database stays inside the icon folder.
  // "LCD" gives <resources>/DisplayIcons/LCD.png, returned only when a regular file is there; an
  // error from the check also reads as "".
  if (name.empty() || name.find('/') != std::string::npos) return "";
  const std::filesystem::path path = std::filesystem::path(resourceFolder()) / kIconFolder / (name + kIconType);
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored) ? path.string() : "";
}

std::string updateSigningKey() {
  const std::filesystem::path path = std::filesystem::path(resourceFolder()) / kUpdateSigningKey;
  // The read is capped at kUpdateSigningKeyMaxBytes and reports failure as an error value, which
  // is logged and turned into "".
  const auto text = base::readWholeFile(path, kUpdateSigningKeyMaxBytes);
  if (!text) {
    crv::systemDebugLog("App.Open no update signing key: " + text.error().text());
    return "";
  }
  // Surrounding whitespace, such as a trailing newline in the file, does not become part of the
  // key.
  return std::string(base::trimWhitespace(*text));
}

id imageAtPath(const std::string& path) {
  if (path.empty()) return nil;
  // Autoreleased: the caller does not own it.
  return ns::Image::fromFile(path).autorelease();
}

}  // namespace shell::resources
