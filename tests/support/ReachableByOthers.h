#pragma once
// A test's folder opened to another user's way in: a child run as nobody
// (AsAnotherUser.h) or an unprivileged launch reaches its files only when
// every folder above may be entered, as a user's home lies open to others.
// A temporary folder made private (mktemp -d, as a wrapper that runs the
// tests may make it) would stop that user at its door.

#include <sys/stat.h>

#include <filesystem>

namespace skelby::test {

// Adds the right to enter (o+x), and only that, to `folder` and each folder
// above it that lacks it.
inline void letOthersReach(const std::filesystem::path& folder) {
  for (std::filesystem::path up = folder; up.has_relative_path(); up = up.parent_path()) {
    struct stat facts {};
    if (::stat(up.c_str(), &facts) == 0 && (facts.st_mode & S_IXOTH) == 0) ::chmod(up.c_str(), facts.st_mode | S_IXOTH);
  }
}

}  // namespace skelby::test
