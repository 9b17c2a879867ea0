#include "macos/DamagedSettings.h"

#include "base/DurableFile.h"
#include "base/FileTimes.h"
#include "base/WholeFile.h"
#include "macos/SettingsFileOnDisk.h"
#include "macos/SettingsSalvage.h"
#include "objc/Ref.h"
#include "objc/ns/PropertyList.h"
#include "objc/ns/UserDefaults.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace macos {
namespace {

std::string fileText(const std::filesystem::path& file) { return "The settings file \"" + file.string() + "\""; }

// What a look at the settings file found.
enum class Verdict { NoFile, NotAFile, Sound, Damaged, TooLarge, TooDeep };
struct Inspection {
  Verdict verdict = Verdict::NoFile;
  std::string text;     // the file's bytes, when they were read
  timespec modified{};  // when it last changed, for a file that is there
};
enum class Parse { No, Yes };

// Reads `file` as GNUstep would and says what it is. Only a regular file
// counts: anything else in its place (a folder, a pipe) is never read nor
// replaced, at launch as while the program runs, and a write there fails
// and is reported. A file that cannot be read is no
// damaged file: the error says why, with the system's reason. With
// Parse::No a readable file of a plausible shape counts as sound.
base::Result<Inspection> inspect(const std::filesystem::path& file, Parse parse) {
  struct stat facts {};
  if (::stat(file.c_str(), &facts) != 0) {
    if (errno == ENOENT) return Inspection{};
    return base::Error(fileText(file) + " cannot be read", base::Error::ofSystem(errno));
  }
  if (!S_ISREG(facts.st_mode)) return Inspection{Verdict::NotAFile, {}};
  if (static_cast<std::uintmax_t>(facts.st_size) > kMaxSettingsFileBytes) return Inspection{Verdict::TooLarge, {}};
  base::Result<std::string> text = base::readWholeFile(file, kMaxSettingsFileBytes);
  if (!text) return base::Error(fileText(file) + " cannot be read", systemReasonOf(text.error()));
  Inspection found{Verdict::Sound, std::move(text).value(), facts.st_mtim};
  if (nestsTooDeep(found.text)) {
    found.verdict = Verdict::TooDeep;
  } else if (parse == Parse::Yes) {
    objc::AutoreleasePool parsing;
    if (!ns::PropertyList::dictionaryFrom(found.text)) found.verdict = Verdict::Damaged;
  }
  return found;
}

SettingsRecovery nothingToRepair() { return std::optional<SettingsRepair>(); }

// A repair done: the oldest kept copies beyond the newest few go.
SettingsRecovery repaired(const std::filesystem::path& folder, const std::string& domain, SettingsRepair repair) {
  for (std::filesystem::path& removed : removeOldKeptCopies(folder, domain)) {
    repair.removedCopies.push_back(std::move(removed));
  }
  return std::optional<SettingsRepair>(std::move(repair));
}

std::filesystem::path settingsFile(const std::filesystem::path& folder, const std::string& domain) {
  return folder / (domain + ".plist");
}

// A write of the settings file `file` that was cut short and holds a whole
// settings file.
struct CutShortWrite {
  std::filesystem::path file;
  objc::Ref settings;
  timespec modified{};
};

// Which of two whole writes stamped with one time to take (two writes within
// one tick of the clock): the one that holds every setting of the other, or
// else the one that holds more; then the later name, so that the choice never
// hangs on the order in which the folder lists them.
bool preferredOver(const CutShortWrite& a, const CutShortWrite& b) {
  const ns::Dictionary first(a.settings.get()), second(b.settings.get());
  const bool firstHoldsSecond = holdsEverySettingOf(first, second);
  if (firstHoldsSecond != holdsEverySettingOf(second, first)) return firstHoldsSecond;
  if (first.count() != second.count()) return first.count() > second.count();
  return a.file.filename() > b.file.filename();
}

// The newest whole write of `file`, when there are several. One stamped
// ahead of the clock is no newer for it: it is weighed by what it holds.
std::optional<CutShortWrite> newestWholeWrite(const std::filesystem::path& file) {
  const timespec now = base::fileClockNow();
  std::optional<CutShortWrite> newest;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error)) {
    if (!isUnfinishedWriteOf(entry.path().filename().string(), file.filename().string())) continue;
    struct stat facts {};
    if (::lstat(entry.path().c_str(), &facts) != 0 || !S_ISREG(facts.st_mode) || facts.st_uid != ::geteuid()) continue;
    const base::FileTimeOrder order =
        newest ? base::compareFileTimes(facts.st_mtim, newest->modified, now) : base::FileTimeOrder::Later;
    if (order == base::FileTimeOrder::Earlier) continue;
    const base::Result<std::string> text = base::readWholeFile(entry.path(), kMaxSettingsFileBytes);
    if (!text) continue;
    objc::Ref settings = settingsIn(*text);
    if (!settings) continue;
    CutShortWrite found{entry.path(), std::move(settings), facts.st_mtim};
    if (order == base::FileTimeOrder::Same && !preferredOver(found, *newest)) continue;
    newest = std::move(found);
  }
  return newest;
}

// Whether the whole `write` takes the place of the damaged file last changed
// at `damagedChanged`, whose start reads as `salvaged`. An older write never
// replaces newer settings: a write that holds every setting the salvage
// reads, each with the same value, loses none of them whenever it was made;
// any other must be stamped later than the damaged file, as one stamped with
// the same time may be the older (two changes within one tick of the clock),
// and neither may be stamped ahead of the clock (set ahead once), which
// tells nothing of the order.
bool writeReplacesDamagedFile(const CutShortWrite& write, const timespec& damagedChanged,
                              const ns::Dictionary& salvaged) {
  if (!salvaged || salvaged.count() == 0) return true;
  if (holdsEverySettingOf(ns::Dictionary(write.settings.get()), salvaged)) return true;
  return base::compareFileTimes(write.modified, damagedChanged, base::fileClockNow()) == base::FileTimeOrder::Later;
}

}  // namespace

SettingsRecovery finishCutShortSettingsWrite(const std::filesystem::path& folder, const std::string& domain,
                                             std::time_t now, const std::optional<SettingsRepair>& setAside,
                                             const std::function<void(const std::string&)>& log,
                                             const RepairHooks& hooks) {
  const std::filesystem::path file = settingsFile(folder, domain);
  objc::AutoreleasePool pool;
  const std::optional<CutShortWrite> write = newestWholeWrite(file);
  if (!write) return setAside;
  const ns::Dictionary settings(write->settings.get());
  // One that cannot be read is left to repairDamagedSettingsFile to tell,
  // and the write stays (unfinishedWriteStillNeeded).
  const base::Result<Inspection> found = inspect(file, Parse::Yes);
  if (!found || found->verdict == Verdict::Sound || found->verdict == Verdict::NotAFile) return setAside;
  if (found->verdict == Verdict::Damaged) {
    // A write made before the settings the file held since (a kill within
    // the clearing's wait left it) is not put over those that can be read.
    const objc::Ref salvagedRef = readableStart(found->text);
    if (!writeReplacesDamagedFile(*write, found->modified, ns::Dictionary(salvagedRef.get()))) {
      base::Result<std::filesystem::path> kept = keepOlderWriteAside(file, domain, now, write->file);
      if (log) {
        log(kept ? "A write of the settings that was cut short, not made after the settings file \"" + file.string() +
                       "\" last changed, is kept as \"" + kept->string() + "\"; the settings file's own are read"
                 : kept.error().text());
      }
      return setAside;
    }
  }
  std::optional<SettingsRepair> repair = setAside;
  if (found->verdict == Verdict::NoFile) {
    if (::rename(write->file.c_str(), file.c_str()) != 0) return setAside;
    (void)base::flushFolderOf(file);
    const std::size_t count = settings.count();
    if (!repair && log) {
      log(fileText(file) + " was missing; the " + std::to_string(count) + (count == 1 ? " setting" : " settings") +
          " of a write that was cut short " + (count == 1 ? "is" : "are") + " put in its place");
    }
  } else {
    base::Result<std::filesystem::path> kept = giveWayToWrittenRepair(file, domain, now, write->file, hooks);
    if (!kept) return std::move(kept).error();
    repair = SettingsRepair{.kept = *kept, .tooLarge = found->verdict == Verdict::TooLarge};
  }
  // GNUstep read the file that stood there, or none: it holds these now.
  ns::UserDefaults::standard().setPersistentDomain(settings.get(), domain);
  if (!repair) return nothingToRepair();
  repair->carriedOver = settings.count();
  repair->fromCutShortWrite = true;
  return repaired(folder, domain, *std::move(repair));
}

std::optional<SettingsToStartOn> settingsToStartOnWithoutRepair(const std::filesystem::path& folder,
                                                                const std::string& domain) {
  const std::filesystem::path file = settingsFile(folder, domain);
  objc::AutoreleasePool pool;
  const base::Result<Inspection> found = inspect(file, Parse::Yes);
  if (!found || found->verdict == Verdict::Sound || found->verdict == Verdict::NotAFile) return std::nullopt;
  std::optional<CutShortWrite> write = newestWholeWrite(file);
  objc::Ref salvaged;
  if (found->verdict == Verdict::Damaged) salvaged = readableStart(found->text);
  // As the launch's repair chooses (finishCutShortSettingsWrite).
  if (write && (found->verdict != Verdict::Damaged ||
                writeReplacesDamagedFile(*write, found->modified, ns::Dictionary(salvaged.get())))) {
    return SettingsToStartOn{std::move(write->settings), true};
  }
  if (found->verdict == Verdict::NoFile) return std::nullopt;
  if (!salvaged) salvaged = objc::Ref::retain(ns::MutableDictionary::make().get());
  return SettingsToStartOn{std::move(salvaged), false};
}

bool unfinishedWriteStillNeeded(const std::filesystem::path& unfinished, const std::filesystem::path& settingsFile) {
  objc::AutoreleasePool pool;
  const base::Result<std::string> text = base::readWholeFile(unfinished, kMaxSettingsFileBytes);
  if (!text || !settingsIn(*text)) return false;
  const base::Result<Inspection> found = inspect(settingsFile, Parse::Yes);
  return !found || found->verdict != Verdict::Sound;
}

SettingsRecovery setAsideSettingsFileBeyondParsing(const std::filesystem::path& folder, const std::string& domain,
                                                   std::time_t now, const RepairHooks& hooks) {
  const std::filesystem::path file = settingsFile(folder, domain);
  const base::Result<Inspection> found = inspect(file, Parse::No);
  // One that cannot be read is left to repairDamagedSettingsFile to tell.
  if (!found || (found->verdict != Verdict::TooLarge && found->verdict != Verdict::TooDeep)) return nothingToRepair();
  base::Result<std::filesystem::path> kept = giveWayToRepair(file, domain, now, std::nullopt, hooks);
  if (!kept) return std::move(kept).error();
  return repaired(folder, domain, {.kept = *kept, .tooLarge = found->verdict == Verdict::TooLarge});
}

SettingsRecovery repairDamagedSettingsFile(const std::filesystem::path& folder, const std::string& domain,
                                           std::time_t now, const RepairHooks& hooks) {
  SettingsRecovery setAside = setAsideSettingsFileBeyondParsing(folder, domain, now, hooks);
  if (!setAside || *setAside) return setAside;
  const std::filesystem::path file = settingsFile(folder, domain);
  objc::AutoreleasePool pool;
  base::Result<Inspection> found = inspect(file, Parse::Yes);
  if (!found) return std::move(found).error();
  if (found->verdict != Verdict::Damaged) return nothingToRepair();
  const objc::Ref salvagedRef = readableStart(found->text);
  const ns::Dictionary salvaged(salvagedRef.get());
  const bool any = salvaged && salvaged.count() > 0;
  base::Result<std::filesystem::path> kept =
      giveWayToRepair(file, domain, now, any ? std::optional(settingsFileBytes(salvaged)) : std::nullopt, hooks);
  if (!kept) return std::move(kept).error();
  // GNUstep could not read the file either: what it holds is what it read
  // elsewhere, and it is to be written anew.
  ns::UserDefaults::standard().setPersistentDomain(any ? salvaged.get() : ns::MutableDictionary::make().get(), domain);
  return repaired(folder, domain, {.kept = *kept, .carriedOver = any ? salvaged.count() : 0});
}

RepairWhileRunning keepDamagedSettingsFileAside(const std::filesystem::path& folder, const std::string& domain,
                                                std::time_t now, const ns::Dictionary& held, const RepairHooks& hooks) {
  const std::filesystem::path file = settingsFile(folder, domain);
  objc::AutoreleasePool pool;
  base::Result<Inspection> found = inspect(file, Parse::Yes);
  if (!found) return {std::move(found).error(), RepairRefused::ForTheRun};
  if (found->verdict == Verdict::NoFile || found->verdict == Verdict::NotAFile || found->verdict == Verdict::Sound) {
    return {nothingToRepair()};
  }
  // GNUstep removes the file of a domain that holds nothing.
  const bool any = held && held.count() > 0;
  base::Result<std::filesystem::path> kept =
      giveWayToRepair(file, domain, now, any ? std::optional(settingsFileBytes(held)) : std::nullopt, hooks);
  // Each step that can fail leaves the damaged file whole in its place.
  if (!kept) return {std::move(kept).error(), RepairRefused::ForNow};
  return {repaired(folder, domain,
                   {.kept = *kept,
                    .carriedOver = any ? held.count() : 0,
                    .tooLarge = found->verdict == Verdict::TooLarge,
                    .found = WhenFound::WhileRunning})};
}

std::string settingsRepairText(const SettingsRepair& repair) {
  const std::string kept = "A copy of it is kept as \"" + repair.kept.string() + "\".";
  const std::size_t count = repair.carriedOver;
  const std::string settings = std::to_string(count) + (count == 1 ? " setting" : " settings");
  const std::string are = count == 1 ? "is" : "are";
  // What the file is, in the same words whenever it is found.
  const std::string tooLarge = "It is larger than " + std::to_string(kMaxSettingsFileBytes >> 20) +
                               " MiB, far more than settings take, and was not read";
  if (repair.fromCutShortWrite) {
    return (repair.tooLarge ? tooLarge : std::string("It does not read as settings")) + "; the " + settings +
           " of a write that was cut short " + are + " in its place. " + kept;
  }
  if (repair.found == WhenFound::AtLaunchUnderAnotherCopysLock) {
    const std::string what = repair.tooLarge ? tooLarge : std::string("It does not read as settings");
    return what + ". Another copy of Skelby held the settings folder when Skelby started, so it started with the "
                  "settings it could read and wrote nothing; the " + settings + " Skelby holds " + are +
           " written in its place now. " + kept;
  }
  if (repair.found == WhenFound::WhileRunning) {
    const std::string what = repair.tooLarge ? tooLarge : std::string("It was damaged while Skelby ran");
    if (count == 0) return what + "; Skelby holds no setting to write in its place. " + kept;
    return what + "; the " + settings + " Skelby holds " + are + " written in its place. " + kept;
  }
  if (repair.tooLarge) return tooLarge + "; Skelby starts with its defaults. " + kept;
  if (count == 0) return "None of its settings could be read; Skelby starts with its defaults. " + kept;
  return settings + " could be read and " + are + " kept; the others are back at their defaults. " + kept;
}

std::string settingsLeftAloneText(const base::Error& why, WhenFound found) {
  if (found == WhenFound::AtLaunch) {
    return why.text() + ". Skelby leaves it as it is and starts with its defaults; changes are kept only until Skelby quits.";
  }
  return why.text() + ". Skelby leaves it as it is; its settings and their changes are kept only until Skelby quits.";
}

}  // namespace macos
