#include "macos/ServiceSockets.h"

#include "objc/Ref.h"
#include "objc/ns/Process.h"

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

extern char** environ;

namespace macos {
namespace {

// What GNUstep puts after the folder for a port's socket:
// "/NSMessagePort/ports/<process>.<port>", the largest process number included.
constexpr std::size_t kPortNameRoom = std::string_view("/NSMessagePort/ports/4194304.999").size();

// The folder GNUstep makes of `named` for its sockets: the folder itself when
// it is the user's alone, else a folder of the user's own in it.
std::string gnustepFolderIn(std::string named) {
  while (named.size() > 1 && named.back() == '/') named.pop_back();
  struct stat facts {};
  const bool own = ::stat(named.c_str(), &facts) == 0 && facts.st_uid == ::geteuid() &&
                   ((facts.st_mode & 0777) == 0700 || (facts.st_mode & 0777) == 0600);
  return own ? named : named + "/GNUstepSecure" + std::to_string(::geteuid());
}

bool fitsSockets(const std::string& folder) { return folder.size() + kPortNameRoom < sizeof(sockaddr_un::sun_path); }

}  // namespace

std::optional<std::string> keepServiceSocketsReachable(int count, char** arguments) {
  // GNUstep takes TEMP, else TMP, else /tmp.
  const char* temp = std::getenv("TEMP");
  const char* tmp = std::getenv("TMP");
  const char* taken = temp != nullptr ? temp : tmp != nullptr ? tmp : "/tmp";
  const std::string folder = gnustepFolderIn(taken);
  if (fitsSockets(folder)) return std::nullopt;
  // The user's other temporary folders first, the system's last. TEMP is
  // GNUstep's first choice, and the one variable changed.
  std::string instead = "/tmp";
  const char* const others[] = {tmp, std::getenv("TMPDIR")};
  for (const char* other : others) {
    if (other != nullptr && *other == '/' && fitsSockets(gnustepFolderIn(other))) {
      instead = other;
      break;
    }
  }
  ::setenv("TEMP", instead.c_str(), 1);
  objc::AutoreleasePool pool;
  ns::ProcessInfo::reinitialize(arguments, count, environ);
  return "The temporary folder \"" + folder + "\" is too long a name for GNUstep's service sockets: they are kept in \"" +
         gnustepFolderIn(instead) + "\" instead";
}

}  // namespace macos
