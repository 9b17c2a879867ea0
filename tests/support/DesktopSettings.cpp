#include "DesktopSettings.h"

#include "IsolatedSettings.h"

#include <cstdlib>
#include <fstream>

namespace skelby::test {

DesktopSettings::DesktopSettings() {
  const auto config = testRoot() / "desktop-settings";
  file_ = config / "glib-2.0" / "settings" / "keyfile";
  std::filesystem::create_directories(file_.parent_path());
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("GSETTINGS_BACKEND", "keyfile", 1);
}

void DesktopSettings::store(const std::string& key, bool value) {
  values_[key] = value;
  const auto written = file_.parent_path() / "keyfile.new";
  {
    std::ofstream out(written);
    out << "[org/gnome/desktop/interface]\n";
    for (const auto& [name, on] : values_) out << name << "=" << (on ? "true" : "false") << "\n";
  }
  std::filesystem::rename(written, file_);
}

}  // namespace skelby::test
