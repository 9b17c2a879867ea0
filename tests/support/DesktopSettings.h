#pragma once
// The desktop's interface settings (GNOME's "org.gnome.desktop.interface",
// read through GSettings) kept in a settings file of the test's own, so that
// a test can set them and change them while the program watches.

#include <filesystem>
#include <map>
#include <string>

namespace skelby::test {

class DesktopSettings {
 public:
  // Points GSettings at a key file in the test's folder (before anything
  // reads a setting).
  DesktopSettings();

  // Stores a Boolean setting; the file is written anew and renamed into
  // place, as settings tools write it, so watchers see one change.
  void store(const std::string& key, bool value);
  // The folder of the settings file.
  std::filesystem::path folder() const { return file_.parent_path(); }

 private:
  std::filesystem::path file_;
  std::map<std::string, bool> values_;
};

}  // namespace skelby::test
