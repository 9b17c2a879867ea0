#pragma once
// A folder in which no file can be made, renamed or removed while the object
// lives: the immutable attribute, which holds for root as well, unlike the
// permission bits. A watcher process takes the attribute off again when the
// test process ends in any way, so that the folder never outlives the test
// that way.

#include <sys/types.h>

#include <filesystem>

namespace skelby::test {

class ImmutableFolder {
 public:
  explicit ImmutableFolder(const std::filesystem::path& folder);
  ImmutableFolder(const ImmutableFolder&) = delete;
  ImmutableFolder& operator=(const ImmutableFolder&) = delete;
  ~ImmutableFolder() { release(); }

  // False where the file system (tmpfs) or a container without the
  // capability refuses the attribute: the caller skips its case.
  bool made() const { return made_; }

  // Takes the attribute off again.
  void release();

 private:
  int folder_ = -1;
  int flags_ = 0;
  int alive_ = -1;
  pid_t watcher_ = -1;
  bool made_ = false;
};

}  // namespace skelby::test
