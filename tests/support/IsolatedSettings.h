#pragma once
// Gives a test process a private home: its own GNUstep settings store, user
// folders and temporary folder, removed again when the process ends, once
// every process that inherited the temporary folder (GNUstep's services,
// launched programs) has ended.
//
// GNUstep reads its configuration from the environment the process started
// with, so the folder is made first, before anything asks GNUstep for a
// setting, and GNUstep takes the environment again that points into it; then
// an IsolatedSettings takes the folder over.

#include <filesystem>

namespace skelby::test {

// Makes the folder and points the environment (this process's and
// GNUstep's, with the arguments `argv`) at it; true when this process runs
// isolated now or already did, false when the folder cannot be made.
bool startIsolated(char** argv);

class IsolatedSettings {
 public:
  // Takes over the folder that startIsolated() made for this process.
  IsolatedSettings();
  IsolatedSettings(const IsolatedSettings&) = delete;
  IsolatedSettings& operator=(const IsolatedSettings&) = delete;
  ~IsolatedSettings();

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path home() const { return root_ / "home"; }

 private:
  std::filesystem::path root_;
};

// Keeps the folder when the process ends, and says where it is: a failed
// test's logs and files help to find out why.
void keepFilesOfFailedTest();

// Removes every setting stored so far in this process's private store, so
// that a test case starts as it does in a process of its own, whichever
// cases ran before it in this one.
void forgetStoredSettings();

// The isolated root of this test process.
const std::filesystem::path& testRoot();

}  // namespace skelby::test
