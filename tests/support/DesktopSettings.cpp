/*
 * Gives each test a GSettings key file of its own. The constructor deletes any file left in
 * XDG_CONFIG_HOME (or in the test root's home when that variable is unset) and switches
 * GSETTINGS_BACKEND to keyfile. store rewrites every value stored so far, and the destructor
 * removes the file and restores the variable.
 */
#include "DesktopSettings.h"

#include "IsolatedSettings.h"

#include <cstdlib>
#include <fstream>

namespace skelby::test {

DesktopSettings::DesktopSettings() {
  const char* configured = std::getenv("XDG_CONFIG_HOME");
  const std::filesystem::path config = configured != nullptr ? configured : testRoot() / "home" / ".config";
  file_ = config / "glib-2.0" / "settings" / "keyfile";
  std::filesystem::create_directories(file_.parent_path());
  // What an earlier case of the process stored is not this case's.
  std::filesystem::remove(file_);
  // The earlier value is remembered, with unset kept as none, so the destructor can set it back or
  // unset it as it was.
  if (const char* backend = std::getenv("GSETTINGS_BACKEND")) backend_ = backend;
  setenv("GSETTINGS_BACKEND", "keyfile", 1);
}

DesktopSettings::~DesktopSettings() {
  std::error_code ignored;
  std::filesystem::remove(file_, ignored);
  if (backend_) {
    setenv("GSETTINGS_BACKEND", backend_->c_str(), 1);
  } else {
    unsetenv("GSETTINGS_BACKEND");
  }
}

void DesktopSettings::store(const std::string& key, bool value) {
  values_[key] = value;
  const auto written = file_.parent_path() / "keyfile.new";
  {
    std::ofstream out(written);
    out << "[org/gnome/desktop/interface]\n";
    // Every key stored so far is written each time, in the map's key order, so the file always
    // holds all values and not only the newest one.
    for (const auto& [name, on] : values_) out << name << "=" << (on ? "true" : "false") << "\n";
  }
  std::filesystem::rename(written, file_);
}

}  // namespace skelby::test
