#pragma once
// Gives this process a private home: its own GNUstep settings store, user
// folders and temporary folder, removed again when the process ends.

#include <filesystem>

namespace skelby::test {

class IsolatedSettings {
 public:
  IsolatedSettings();
  IsolatedSettings(const IsolatedSettings&) = delete;
  IsolatedSettings& operator=(const IsolatedSettings&) = delete;
  ~IsolatedSettings();

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path home() const { return root_ / "home"; }

 private:
  std::filesystem::path root_;
};

// The isolated root of this test process.
const std::filesystem::path& testRoot();

}  // namespace skelby::test
