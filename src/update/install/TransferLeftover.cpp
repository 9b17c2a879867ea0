/*
 * Removes the folder an interrupted transfer left behind, but only when it is empty or holds just
 * the partial file. The parent is opened first, then the folder through it with O_NOFOLLOW. The
 * owner is checked with fstat, and the folder is listed through a duplicate descriptor. The
 * partial file is unlinked relative to the folder, and the folder is removed relative to the
 * parent. Refusals return through left and system failures through failed, which keeps errno.
 */
#include "TransferLeftover.h"

#include "base/Descriptor.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

namespace update {
namespace {

// A closedir deleter, so the listing is closed on every return path.
struct FolderListingEnd {
  void operator()(DIR* listing) const { ::closedir(listing); }
};
using FolderListing = std::unique_ptr<DIR, FolderListingEnd>;

std::string quotedPath(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

base::Result<void> removeTransferLeftover(const std::filesystem::path& folder,
                                          const std::filesystem::path& destination) {
  const auto left = [&folder](const std::string& why) {
    return base::Error("The folder " + quotedPath(folder.string()) + " is left as it is: " + why);
  };
  const auto failed = [&folder](const char* what, int error) {
    return base::Error("The folder " + quotedPath(folder.string()) + " " + what, base::Error::ofSystem(error));
  };
  // Everything below goes through the folder it looked at, not its name
  // again, so that nothing put in its place meanwhile is what goes.
  const std::filesystem::path above = folder.has_parent_path() ? folder.parent_path() : ".";
  const base::Descriptor parent(::open(above.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A missing parent means there is nothing to remove, which is not an error.
  if (parent.get() < 0) return errno == ENOENT ? base::Result<void>() : failed("cannot be looked at", errno);
  const std::string name = folder.filename().string();
  // With O_NOFOLLOW a symbolic link fails with ELOOP or ENOTDIR, and the folder is then left as
  // "not a folder".
  const base::Descriptor inside(
      ::openat(parent.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (inside.get() < 0) {
    const int error = errno;
    if (error == ENOENT) return {};
    if (error == ELOOP || error == ENOTDIR) return left("it is not a folder.");
    return failed("cannot be looked at", error);
  }
  struct stat status {};
  if (::fstat(inside.get(), &status) != 0) return failed("cannot be looked at", errno);
  // The owner is compared with the real user ID of the process.
  if (status.st_uid != ::getuid()) return left("it belongs to another user.");

  const std::string partial = destination.filename().string();
  bool holdsPartial = false;
  // fdopendir takes over the descriptor it is given and closedir closes it, so a duplicate is
  // listed and inside stays open for fstatat and unlinkat.
  base::Descriptor listed(::dup(inside.get()));
  const FolderListing listing(listed.get() < 0 ? nullptr : ::fdopendir(listed.get()));
  if (!listing) return failed("cannot be read", errno);
  // Ownership passes to the listing only after fdopendir has succeeded; if it fails, listed still
  // closes the duplicate.
  listed.release();  // the listing closes it
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string item = entry->d_name;
    if (item == "." || item == "..") continue;
    // The first unexpected entry stops the scan before anything is removed.
    if (item != partial) return left("it holds " + quotedPath(item) + ", which no download leaves.");
    struct stat itemStatus {};
    // AT_SYMLINK_NOFOLLOW makes a link that bears the partial file's name count as a link and be
    // refused, instead of being followed.
    if (::fstatat(inside.get(), item.c_str(), &itemStatus, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(itemStatus.st_mode)) {
      return left("its " + quotedPath(item) + " is not a file a download writes.");
    }
    holdsPartial = true;
  }
  // ENOENT is accepted because the partial file may have been removed in the meantime.
  if (holdsPartial && ::unlinkat(inside.get(), partial.c_str(), 0) != 0 && errno != ENOENT) {
    return failed("cannot be emptied", errno);
  }
  // Removing a folder takes only an empty one: whatever was put in it since
  // it was looked at stays, and the folder with it.
  if (::unlinkat(parent.get(), name.c_str(), AT_REMOVEDIR) != 0) {
    const int error = errno;
    if (error == ENOENT) return {};
    // A folder that is not empty can fail with either ENOTEMPTY or EEXIST, depending on the
    // system.
    if (error == ENOTEMPTY || error == EEXIST) return left("something was put in it meanwhile.");
    return failed("cannot be removed", error);
  }
  return {};
}

}  // namespace update
