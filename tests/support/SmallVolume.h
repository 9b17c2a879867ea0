#pragma once
// A folder on a file system of its own that holds only a few kilobytes, for
// tests of what a full disk does to a program, without privileges: a child
// process makes a user and mount namespace of its own and mounts a small
// tmpfs there, which this process and the programs it starts reach through
// the child's view of the files (/proc/<child>/root/...). The file system
// goes with the child, which ends with the object or with the test process.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace skelby::test {

class SmallVolume {
 public:
  // A volume of `bytes` (rounded up to whole pages by the system).
  explicit SmallVolume(std::size_t bytes);
  SmallVolume(const SmallVolume&) = delete;
  SmallVolume& operator=(const SmallVolume&) = delete;
  ~SmallVolume();

  // False where the system lets no user make namespaces of their own (a
  // container, a hardened kernel): the caller skips its case, saying why.
  bool made() const { return made_; }
  const std::string& whyNot() const { return whyNot_; }
  // The volume's top folder, as this process reaches it.
  const std::filesystem::path& folder() const { return folder_; }

 private:
  pid_t holder_ = -1;
  int alive_ = -1;
  bool made_ = false;
  std::string whyNot_;
  std::filesystem::path folder_;
};

}  // namespace skelby::test
