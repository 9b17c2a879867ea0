#pragma once
// The desktop's interface settings (GNOME's "org.gnome.desktop.interface",
// read through GSettings) kept in a settings file of the test's own, so that
// a test can set them and change them while the program watches.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace skelby::test {

class DesktopSettings {
 public:
  // Points GSettings at the key file in the configuration folder the test
  // process started with (GLib reads that folder's name once per process),
  // with nothing stored in it yet.
  DesktopSettings();
  // Takes the key file away again and puts the store GSettings used back.
  ~DesktopSettings();
  DesktopSettings(const DesktopSettings&) = delete;
  DesktopSettings& operator=(const DesktopSettings&) = delete;

  // Stores a Boolean setting; the file is written anew and renamed into
  // place, as settings tools write it, so watchers see one change.
  void store(const std::string& key, bool value);
  // The folder of the settings file.
  std::filesystem::path folder() const { return file_.parent_path(); }

 private:
  std::filesystem::path file_;
  std::map<std::string, bool> values_;
  std::optional<std::string> backend_;  // GSETTINGS_BACKEND as it was
};

}  // namespace skelby::test
