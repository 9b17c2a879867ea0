#include "macos/SettingsRepairSteps.h"

#include "base/Descriptor.h"
#include "base/DurableFile.h"
#include "macos/SettingsFileOnDisk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace macos {
namespace {

namespace fs = std::filesystem;

std::string repairedFileText(const fs::path& file) { return "The settings file \"" + file.string() + "\""; }

// Kept names of one repair's time: "-2" and on when a file kept in the same
// second has the first.
constexpr int kKeptNamesPerSecond = 100;

std::string timeText(std::time_t now) {
  std::tm parts {};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

std::string keptPrefix(const std::string& domain) { return domain + ".damaged-"; }
std::string olderWritePrefix(const std::string& domain) { return domain + ".older-write-"; }

fs::path keptName(const fs::path& file, const std::string& prefix, std::time_t now, int number) {
  const std::string count = number == 1 ? "" : "-" + std::to_string(number);
  return file.parent_path() / (prefix + timeText(now) + count + ".plist");
}

// Copies `file` to `kept` whole: written under an unfinished write's name
// (which a launch clears when a kill leaves it), flushed, then renamed. 0,
// or the system's error number; EEXIST when `kept` is there already.
int copyWhole(const fs::path& file, const fs::path& kept) {
  struct stat there {};
  if (::lstat(kept.c_str(), &there) == 0) return EEXIST;
  const base::Descriptor from(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (from.get() < 0) return errno;
  std::string temporary = kept.string() + "XXXXXX";
  const base::Descriptor to(::mkostemp(temporary.data(), O_CLOEXEC));
  if (to.get() < 0) return errno;
  ::fchmod(to.get(), S_IRUSR | S_IWUSR);
  int failed = 0;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(from.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      failed = got < 0 ? errno : 0;
      break;
    }
    failed = base::writeAllTo(to.get(), std::string_view(buffer, static_cast<std::size_t>(got)));
    if (failed != 0) break;
  }
  if (failed == 0 && ::fsync(to.get()) != 0) failed = errno;
  if (failed == 0 && ::rename(temporary.c_str(), kept.c_str()) != 0) failed = errno;
  if (failed != 0) ::unlink(temporary.c_str());
  return failed;
}

// Whether a failed link says that the disk keeps no second names, where a
// copy does what the link would have done.
bool linksRefused(int error) {
  return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EMLINK || error == ENOSYS;
}

int linkOrCopy(const fs::path& file, const fs::path& kept, const RepairHooks& hooks) {
  int failed = 0;
  if (hooks.link) {
    failed = hooks.link(file, kept);
  } else if (::link(file.c_str(), kept.c_str()) != 0) {
    failed = errno;
  }
  return linksRefused(failed) ? copyWhole(file, kept) : failed;
}

// The kept name a repair cut short gave `file`: another name of the same
// file beside it.
std::optional<fs::path> keptNameOf(const fs::path& file, const std::string& domain) {
  struct stat facts {};
  if (::lstat(file.c_str(), &facts) != 0 || facts.st_nlink < 2) return std::nullopt;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(file.parent_path(), error)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(keptPrefix(domain)) || !name.ends_with(".plist")) continue;
    struct stat other {};
    if (::lstat(entry.path().c_str(), &other) == 0 && other.st_dev == facts.st_dev && other.st_ino == facts.st_ino) {
      return entry.path();
    }
  }
  return std::nullopt;
}

// Gives the damaged `file` its kept name while it stays in place.
base::Result<fs::path> keepBeside(const fs::path& file, const std::string& domain, std::time_t now,
                                  const RepairHooks& hooks) {
  if (std::optional<fs::path> kept = keptNameOf(file, domain)) return *kept;
  for (int number = 1;; ++number) {
    const fs::path kept = keptName(file, keptPrefix(domain), now, number);
    const int failed = linkOrCopy(file, kept, hooks);
    if (failed == 0) return kept;
    if (failed != EEXIST || number == kKeptNamesPerSecond) {
      return base::Error(repairedFileText(file) + " is damaged and could not be kept aside as \"" + kept.string() + "\"",
                         base::Error::ofSystem(failed));
    }
  }
}

void reach(const RepairHooks& hooks, RepairStep step) {
  if (hooks.reached) hooks.reached(step);
}

}  // namespace

base::Result<fs::path> giveWayToRepair(const fs::path& file, const std::string& domain, std::time_t now,
                                       const std::optional<std::string>& repaired, const RepairHooks& hooks) {
  std::optional<fs::path> written;
  if (repaired) {
    base::Result<fs::path> beside = writeSettingsBeside(file, *repaired);
    if (!beside) {
      return base::Error(repairedFileText(file) + " is damaged, and the settings could not be written in its place",
                         systemReasonOf(beside.error()));
    }
    written = *beside;
    reach(hooks, RepairStep::RepairedWritten);
  }
  base::Result<fs::path> kept = giveWayToWrittenRepair(file, domain, now, written, hooks);
  // The settings it holds are still the program's: nothing is lost with it.
  if (!kept && written) ::unlink(written->c_str());
  return kept;
}

base::Result<fs::path> giveWayToWrittenRepair(const fs::path& file, const std::string& domain, std::time_t now,
                                              const std::optional<fs::path>& written, const RepairHooks& hooks) {
  base::Result<fs::path> kept = keepBeside(file, domain, now, hooks);
  if (!kept) return kept;
  // The kept name lasts before the damaged file's only other name goes.
  if (base::Result<void> flushed = base::flushFolderOf(file); !flushed) {
    return base::Error(repairedFileText(file) + " is damaged and could not be kept aside as \"" + kept->string() + "\"",
                       systemReasonOf(flushed.error()));
  }
  reach(hooks, RepairStep::DamagedKept);
  // Gone already, none to remove: another copy, which could not wait for
  // the settings folder's lock, kept the same damaged file aside meanwhile.
  const bool replaced =
      written ? ::rename(written->c_str(), file.c_str()) == 0 : (::unlink(file.c_str()) == 0 || errno == ENOENT);
  if (!replaced) {
    return base::Error(repairedFileText(file) + " was damaged and is kept as \"" + kept->string() +
                           "\", but the settings could not be written in its place",
                       base::Error::ofSystem(errno));
  }
  // The repair stands whole under the file's name either way; a flush that
  // failed only leaves a power cut the damaged file, kept by both names.
  (void)base::flushFolderOf(file);
  reach(hooks, RepairStep::RepairedInPlace);
  return kept;
}

base::Result<fs::path> keepOlderWriteAside(const fs::path& file, const std::string& domain, std::time_t now,
                                           const fs::path& write) {
  for (int number = 1;; ++number) {
    const fs::path kept = keptName(file, olderWritePrefix(domain), now, number);
    // A second name, never over another file, then the unfinished one goes.
    if (::link(write.c_str(), kept.c_str()) == 0) {
      ::unlink(write.c_str());
      (void)base::flushFolderOf(file);
      return kept;
    }
    const int failed = errno;
    if (failed != EEXIST || number == kKeptNamesPerSecond) {
      return base::Error("The write of the settings \"" + write.string() + "\" that was cut short could not be kept as \"" +
                             kept.string() + "\"",
                         base::Error::ofSystem(failed));
    }
  }
}

std::vector<fs::path> removeOldKeptCopies(const fs::path& folder, const std::string& domain, std::size_t kept) {
  std::vector<fs::path> removed;
  for (const std::string& prefix : {keptPrefix(domain), olderWritePrefix(domain)}) {
    // Named by the time they were kept, then "-2" and on within a second.
    struct Copy {
      std::string time;
      int number = 1;
      fs::path path;
    };
    std::vector<Copy> copies;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
      const std::string name = entry.path().filename().string();
      if (!name.starts_with(prefix) || !name.ends_with(".plist")) continue;
      const std::string rest = name.substr(prefix.size(), name.size() - prefix.size() - 6);
      constexpr std::size_t kTimeLength = 15;  // YYYYmmdd-HHMMSS
      if (rest.size() < kTimeLength) continue;
      Copy copy{rest.substr(0, kTimeLength), 1, entry.path()};
      if (rest.size() > kTimeLength) {
        if (rest[kTimeLength] != '-') continue;
        copy.number = std::atoi(rest.c_str() + kTimeLength + 1);
      }
      struct stat facts {};
      if (::lstat(entry.path().c_str(), &facts) != 0 || !S_ISREG(facts.st_mode) || facts.st_uid != ::geteuid()) continue;
      copies.push_back(std::move(copy));
    }
    if (copies.size() <= kept) continue;
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
      return a.time != b.time ? a.time > b.time : a.number > b.number;
    });
    for (auto old = copies.begin() + static_cast<std::ptrdiff_t>(kept); old != copies.end(); ++old) {
      if (::unlink(old->path.c_str()) == 0) removed.push_back(old->path);
    }
  }
  return removed;
}

}  // namespace macos
