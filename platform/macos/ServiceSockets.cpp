#include "macos/ServiceSockets.h"

#include "base/Result.h"
#include "objc/Ref.h"
#include "objc/ns/Process.h"

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

extern char** environ;

namespace macos {
namespace {

// What GNUstep puts after the folder for a port's socket:
// "/NSMessagePort/ports/<process>.<port>", the largest process number included.
constexpr std::size_t kPortNameRoom = std::string_view("/NSMessagePort/ports/4194304.999").size();

std::string quoted(const std::string& folder) { return "\"" + folder + "\""; }

// A folder of this user's alone, as GNUstep wants its temporary folder.
bool ownedAlone(const struct stat& facts) {
  return facts.st_uid == ::geteuid() && ((facts.st_mode & 0777) == 0700 || (facts.st_mode & 0777) == 0600);
}

// The folder GNUstep makes its temporary folder of `named`, as it decides
// (NSTemporaryDirectory): the folder itself when it is the user's alone,
// else a folder of the user's own in it, made when missing; or why there is
// none, with the system's reason.
base::Result<std::string> gnustepFolderIn(std::string named) {
  while (named.size() > 1 && named.back() == '/') named.pop_back();
  struct stat facts {};
  if (::stat(named.c_str(), &facts) != 0) {
    return base::Error("The temporary folder " + quoted(named) + " cannot be used", base::Error::ofSystem(errno));
  }
  if (!S_ISDIR(facts.st_mode)) {
    return base::Error("The temporary folder " + quoted(named) + " is not a folder");
  }
  std::string folder = named;
  if (!ownedAlone(facts)) {
    folder = named + "/GNUstepSecure" + std::to_string(::geteuid());
    if (::stat(folder.c_str(), &facts) == 0) {
      // GNUstep takes it only when it is a folder of this user's.
      if (!S_ISDIR(facts.st_mode) || facts.st_uid != ::geteuid()) {
        return base::Error("The temporary folder " + quoted(folder) + " is not this user's");
      }
    } else if (::access(named.c_str(), W_OK | X_OK) != 0) {
      return base::Error("The temporary folder " + quoted(named) + " cannot be written", base::Error::ofSystem(errno));
    } else {
      return folder;  // GNUstep makes it
    }
  }
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    return base::Error("The temporary folder " + quoted(folder) + " cannot be written", base::Error::ofSystem(errno));
  }
  return folder;
}

// The folder GNUstep keeps its service sockets in when it is given `named`,
// or why it cannot keep them there.
base::Result<std::string> serviceFolderIn(const char* named) {
  base::Result<std::string> folder = gnustepFolderIn(named);
  if (!folder) return folder;
  if (folder->size() + kPortNameRoom >= sizeof(sockaddr_un::sun_path)) {
    return base::Error("The temporary folder " + quoted(*folder) + " is too long a name for GNUstep's service sockets");
  }
  return folder;
}

}  // namespace

std::optional<std::string> keepServiceSocketsReachable(int count, char** arguments) {
  // GNUstep takes TEMP, else TMP, else /tmp.
  const char* temp = std::getenv("TEMP");
  const char* tmp = std::getenv("TMP");
  const base::Result<std::string> taken = serviceFolderIn(temp != nullptr ? temp : tmp != nullptr ? tmp : "/tmp");
  if (taken) return std::nullopt;
  // The user's other temporary folders first, the system's last. TEMP is
  // GNUstep's first choice, and the one variable changed.
  std::string instead = "/tmp";
  const char* const others[] = {tmp, std::getenv("TMPDIR")};
  for (const char* other : others) {
    if (other != nullptr && *other == '/' && serviceFolderIn(other)) {
      instead = other;
      break;
    }
  }
  ::setenv("TEMP", instead.c_str(), 1);
  objc::AutoreleasePool pool;
  ns::ProcessInfo::reinitialize(arguments, count, environ);
  const base::Result<std::string> used = serviceFolderIn(instead.c_str());
  return taken.error().text() + ": GNUstep's service sockets are kept in " +
         quoted(used ? *used : instead) + " instead";
}

}  // namespace macos
