/*
 * Checks the settings file and its folder on disk and writes settings there. Settings are turned
 * into XML property-list bytes, written by replacement or beside the file, and each failure is
 * wrapped with the system's reason as its cause. settingsFileHolds compares the file with the
 * settings the program holds. When they differ, it probes the folder with a trial file first, so
 * the message names a refusal the user can act on (read-only, no permission, full) before falling
 * back to a general one.
 */
#include "macos/SettingsFileOnDisk.h"

#include "base/Descriptor.h"
#include "base/DurableFile.h"
#include "base/WholeFile.h"
#include "objc/Ref.h"
#include "objc/ns/Data.h"
#include "objc/ns/PropertyList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>

namespace macos {
namespace {

constexpr objc::NSUInteger kXmlFormat = 100;  // NSPropertyListXMLFormat_v1_0, as GNUstep writes settings

std::string folderText(const std::filesystem::path& folder) { return "The settings folder \"" + folder.string() + "\""; }
std::string wholeFileText(const std::filesystem::path& file) { return "The settings file \"" + file.string() + "\""; }

// Why the folder takes no new file, in words a user can act on, with the
// system's reason kept as the cause.
base::Error refusedBy(const std::filesystem::path& folder, int error) {
  // Later checks win over earlier ones, and an error number not listed keeps the general words;
  // EDQUOT, for example, reads as a full disk.
  const char* why = "cannot be written";
  if (error == EROFS) why = "is on a read-only disk";
  if (error == EACCES || error == EPERM) why = "does not let this user write in it";
  if (error == ENOSPC || error == EDQUOT) why = "is on a disk that is full";
  return base::Error(folderText(folder) + " " + why, base::Error::ofSystem(error));
}

}  // namespace

// An error number of zero means the failure carries no system reason, so the failure itself
// becomes the cause.
base::Error systemReasonOf(const base::Error& failure) {
  const int number = failure.errorNumber();
  return number != 0 ? base::Error::ofSystem(number) : failure;
}

base::Result<void> settingsFolderWritable(const std::filesystem::path& folder) {
  struct stat facts {};
  if (::stat(folder.c_str(), &facts) != 0) {
    const int error = errno;
    return base::Error(folderText(folder) + " cannot be reached", base::Error::ofSystem(error));
  }
  if (!S_ISDIR(facts.st_mode)) return base::Error(folderText(folder) + " is a file, not a folder.");
  // A trial file says what the system answers for a new file there.
  std::string trial = (folder / (std::string(kSettingsWriteTrialPrefix) + "XXXXXX")).string();
  // Readable by this user alone, whatever the umask, and never inherited.
  const base::Descriptor fd(::mkostemp(trial.data(), O_CLOEXEC));
  if (fd.get() < 0) return refusedBy(folder, errno);
  ::fchmod(fd.get(), S_IRUSR | S_IWUSR);
  // A page of zeros is written, because creating an empty file may succeed on a disk that is full
  // or over quota.
  const char probe[4096] = {};
  // writeAllTo answers an error number, zero on success, which refusedBy turns into words.
  const int written = base::writeAllTo(fd.get(), std::string_view(probe, sizeof probe));
  ::unlink(trial.c_str());
  if (written != 0) return refusedBy(folder, written);
  return {};
}

base::Error whySettingsFolderCannotBeWritten(const std::filesystem::path& folder) {
  base::Result<void> writable = settingsFolderWritable(folder);
  if (!writable) return writable.error();
  // The folder takes new files, so the cause lies with the file or the write itself, and no system
  // reason can be named.
  return base::Error(folderText(folder) + " or the settings file in it could not be written.");
}

std::string settingsFileBytes(const ns::Dictionary& settings) {
  objc::AutoreleasePool pool;
  id error = nil;
  return ns::Data(ns::PropertyList::dataWithPropertyList(settings.get(), kXmlFormat, &error)).text();
}

base::Result<std::filesystem::path> writeSettingsBeside(const std::filesystem::path& file, std::string_view bytes) {
  base::Result<std::filesystem::path> written = base::writeBeside(file, bytes);
  if (!written) return base::Error(wholeFileText(file) + " could not be written", systemReasonOf(written.error()));
  return written;
}

// True for the settings file's name followed by exactly six letters or digits. For example,
// "a.plistAb12Cd" matches, while "a.plist.tmp1" does not, because of the dot.
bool isUnfinishedWriteOf(std::string_view name, std::string_view settingsFile) {
  if (name.size() != settingsFile.size() + 6 || !name.starts_with(settingsFile)) return false;
  return std::all_of(name.end() - 6, name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

base::Result<void> replaceSettingsFile(const std::filesystem::path& file, std::string_view bytes) {
  const base::Result<void> replaced = base::replaceFileDurably(file, bytes);
  if (!replaced) return base::Error(wholeFileText(file) + " could not be written", systemReasonOf(replaced.error()));
  return {};
}

base::Result<void> settingsFileHolds(const std::filesystem::path& file, const ns::Dictionary& settings) {
  objc::AutoreleasePool pool;
  // A nil dictionary and an empty one count alike as no settings.
  const bool none = !settings || settings.count() == 0;
  struct stat facts {};
  if (::stat(file.c_str(), &facts) != 0) {
    const int error = errno;
    // With no settings, a missing file is what a write leaves, so it counts as holding them.
    if (error == ENOENT && none) return {};
    if (error != ENOENT) return base::Error(wholeFileText(file) + " cannot be reached", base::Error::ofSystem(error));
    base::Result<void> folder = settingsFolderWritable(file.parent_path());
    if (!folder) return folder;
    return base::Error(wholeFileText(file) + " was not written.");
  }
  if (S_ISDIR(facts.st_mode)) return base::Error(wholeFileText(file) + " is a folder, not a file.");
  if (!S_ISREG(facts.st_mode)) return base::Error(wholeFileText(file) + " is not a plain file.");
  const base::Result<std::string> text = base::readWholeFile(file, kMaxSettingsFileBytes);
  if (text) {
    // Byte for byte what GNUstep writes; or, for a file that has not been
    // written since someone else laid it out, the same settings.
    if (!none && *text == settingsFileBytes(settings)) return {};
    const ns::Dictionary stored = ns::PropertyList::dictionaryFrom(*text);
    if (stored && (none ? stored.count() == 0 : stored.isEqual(settings.get()))) return {};
  }
  // The file could not be read, was too large or held other settings: the folder's own refusal, if
  // any, is the more useful reason.
  base::Result<void> folder = settingsFolderWritable(file.parent_path());
  if (!folder) return folder;
  return base::Error(wholeFileText(file) + " could not be replaced with the settings just written.");
}

}  // namespace macos
