#include "macos/DamagedSettings.h"

#include "base/WholeFile.h"
#include "macos/SettingsFileOnDisk.h"
#include "objc/Ref.h"
#include "objc/ns/PropertyList.h"
#include "objc/ns/UserDefaults.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

namespace macos {
namespace {

// Deeper than any settings, and far less deep than GNUstep's parsers, which
// descend once a level, can go before the stack runs out.
constexpr int kMaxNesting = 512;
// The salvage reads the entries in runs of about this many bytes: each byte
// is parsed about once, and a damaged run is searched in a few parses of
// its own size.
constexpr std::size_t kRunBytes = std::size_t{64} << 10;

// Whether lists and dictionaries in `text` nest deeper than kMaxNesting: as
// XML tags, or as the brackets of the text format outside quoted texts.
// Binary property lists are not looked into.
bool nestsTooDeep(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  if (first == std::string_view::npos || text.substr(first, 6) == "bplist") return false;
  int depth = 0;
  if (text[first] == '<') {
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
      const std::string_view tag = text.substr(at, 8);
      if (tag.starts_with("<dict>") || tag.starts_with("<array>")) {
        if (++depth > kMaxNesting) return true;
      } else if (tag.starts_with("</dict>") || tag.starts_with("</array>")) {
        --depth;
      }
    }
    return false;
  }
  bool quoted = false, escaped = false;
  for (const char c : text) {
    if (escaped) {
      escaped = false;
    } else if (quoted) {
      escaped = c == '\\';
      quoted = c != '"';
    } else if (c == '"') {
      quoted = true;
    } else if (c == '(' || c == '{') {
      if (++depth > kMaxNesting) return true;
    } else if (c == ')' || c == '}') {
      --depth;
    }
  }
  return false;
}

// Where the entries of an XML property list's outer dictionary lie: the
// first begins at the first cut, and each cut after it follows a complete
// entry (its value's closing tag). One pass over the text.
std::vector<std::size_t> entryCuts(std::string_view text) {
  std::vector<std::size_t> cuts;
  const auto startsWith = [&](std::size_t at, std::string_view what) { return text.substr(at, what.size()) == what; };
  int depth = 0;  // open dictionaries and arrays
  std::size_t at = text.find('<');
  while (at != std::string_view::npos) {
    std::string_view close = ">";
    if (startsWith(at, "<!--")) {
      close = "-->";
    } else if (startsWith(at, "<![CDATA[")) {
      close = "]]>";
    } else if (startsWith(at, "<?")) {
      close = "?>";
    }
    const std::size_t closed = text.find(close, at + 1);
    if (closed == std::string_view::npos) break;
    const std::size_t after = closed + close.size();
    const bool ending = startsWith(at, "</");
    if (close == ">" && !cuts.empty() && depth == 1 && text[closed - 1] == '/') {
      cuts.push_back(after);  // <true/>, <dict/> ...
    } else if (startsWith(at, "<dict>") || startsWith(at, "<array>")) {
      ++depth;
    } else if (startsWith(at, "</dict>") || startsWith(at, "</array>")) {
      if (--depth == 0) break;
      if (depth == 1 && !cuts.empty()) cuts.push_back(after);
    } else if (depth == 1 && startsWith(at, "<key>")) {
      if (cuts.empty()) cuts.push_back(at);
    } else if (depth == 1 && ending && !startsWith(at, "</key>") && !cuts.empty()) {
      cuts.push_back(after);
    }
    at = text.find('<', after);
  }
  return cuts;
}

// The settings that can be read from the start of an XML property list
// whose whole does not read: every entry of its outer dictionary up to the
// first that is cut or garbled (an empty dictionary when none), or nil when
// the text is no such list. Linear in the text's size.
objc::Ref readableStart(std::string_view text) {
  const std::vector<std::size_t> cuts = entryCuts(text);
  if (cuts.empty()) return {};
  const std::string_view head = text.substr(0, cuts.front());
  constexpr std::string_view tail = "</dict>\n</plist>\n";
  // Adds the entries between cuts `first` and `last` to `into`; false,
  // adding nothing, when they do not read.
  const auto read = [&](const ns::MutableDictionary& into, std::size_t first, std::size_t last) {
    objc::AutoreleasePool pool;
    std::string document(head);
    document += text.substr(cuts[first], cuts[last] - cuts[first]);
    document += tail;
    const ns::Dictionary part = ns::PropertyList::dictionaryFrom(document);
    if (part) into.addEntriesFrom(part);
    return static_cast<bool>(part);
  };
  objc::Ref salvaged = objc::Ref::retain(ns::MutableDictionary::make().get());
  const ns::MutableDictionary into(salvaged.get());
  const std::size_t last = cuts.size() - 1;
  for (std::size_t from = 0; from < last;) {
    std::size_t to = from + 1;
    while (to < last && cuts[to + 1] - cuts[from] <= kRunBytes) ++to;
    if (read(into, from, to)) {
      from = to;
      continue;
    }
    // The longest start of this run that reads: up to `good` it does, up to `bad` not.
    std::size_t good = from, bad = to;
    while (bad - good > 1) {
      const std::size_t middle = good + (bad - good) / 2;
      objc::AutoreleasePool pool;
      if (read(ns::MutableDictionary::make(), from, middle)) {
        good = middle;
      } else {
        bad = middle;
      }
    }
    if (good > from) read(into, from, good);
    break;
  }
  return salvaged;
}

}  // namespace

namespace {

std::string fileText(const std::filesystem::path& file) { return "The settings file \"" + file.string() + "\""; }

// What a look at the settings file found.
enum class Verdict { NoFile, Sound, Damaged, TooLarge, TooDeep };
struct Inspection {
  Verdict verdict = Verdict::NoFile;
  std::string text;  // the file's bytes, when they were read
};
enum class Parse { No, Yes };

// Reads `file` as GNUstep would and says what it is. Only a regular file
// counts: anything else in its place (a folder) is nothing to repair, and a
// write there fails and is reported. A file that cannot be read is no
// damaged file: the error says why, with the system's reason. With
// Parse::No a readable file of a plausible shape counts as sound.
base::Result<Inspection> inspect(const std::filesystem::path& file, Parse parse) {
  struct stat facts {};
  if (::stat(file.c_str(), &facts) != 0) {
    if (errno == ENOENT) return Inspection{};
    return base::Error(fileText(file) + " cannot be read", base::Error::ofSystem(errno));
  }
  if (!S_ISREG(facts.st_mode)) return Inspection{};
  if (static_cast<std::uintmax_t>(facts.st_size) > kMaxSettingsFileBytes) return Inspection{Verdict::TooLarge, {}};
  base::Result<std::string> text = base::readWholeFile(file, kMaxSettingsFileBytes);
  if (!text) {
    const int number = text.error().errorNumber();
    return base::Error(fileText(file) + " cannot be read", number != 0 ? base::Error::ofSystem(number) : text.error());
  }
  Inspection found{Verdict::Sound, std::move(text).value()};
  if (nestsTooDeep(found.text)) {
    found.verdict = Verdict::TooDeep;
  } else if (parse == Parse::Yes) {
    objc::AutoreleasePool parsing;
    if (!ns::PropertyList::dictionaryFrom(found.text)) found.verdict = Verdict::Damaged;
  }
  return found;
}

std::string timeText(std::time_t now) {
  std::tm parts {};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

// Renames `file` to "<domain>.damaged-<time>.plist" beside it; the new name,
// or why it stays where it is.
base::Result<std::filesystem::path> keepAside(const std::filesystem::path& file, const std::string& domain,
                                              std::time_t now) {
  const std::filesystem::path kept = file.parent_path() / (domain + ".damaged-" + timeText(now) + ".plist");
  if (std::rename(file.c_str(), kept.c_str()) != 0) {
    return base::Error(fileText(file) + " is damaged and could not be kept aside as \"" + kept.string() + "\"",
                       base::Error::ofSystem(errno));
  }
  return kept;
}

SettingsRecovery nothingToRepair() { return std::optional<SettingsRepair>(); }
SettingsRecovery repaired(SettingsRepair repair) { return std::optional<SettingsRepair>(std::move(repair)); }

std::filesystem::path settingsFile(const std::filesystem::path& folder, const std::string& domain) {
  return folder / (domain + ".plist");
}

}  // namespace

SettingsRecovery setAsideSettingsFileBeyondParsing(const std::filesystem::path& folder, const std::string& domain,
                                                   std::time_t now) {
  const std::filesystem::path file = settingsFile(folder, domain);
  const base::Result<Inspection> found = inspect(file, Parse::No);
  // One that cannot be read is left to repairDamagedSettingsFile to tell.
  if (!found || (found->verdict != Verdict::TooLarge && found->verdict != Verdict::TooDeep)) return nothingToRepair();
  base::Result<std::filesystem::path> kept = keepAside(file, domain, now);
  if (!kept) return std::move(kept).error();
  return repaired({.kept = *kept, .tooLarge = found->verdict == Verdict::TooLarge});
}

SettingsRecovery repairDamagedSettingsFile(const std::filesystem::path& folder, const std::string& domain,
                                           std::time_t now) {
  SettingsRecovery setAside = setAsideSettingsFileBeyondParsing(folder, domain, now);
  if (!setAside || *setAside) return setAside;
  const std::filesystem::path file = settingsFile(folder, domain);
  objc::AutoreleasePool pool;
  base::Result<Inspection> found = inspect(file, Parse::Yes);
  if (!found) return std::move(found).error();
  if (found->verdict != Verdict::Damaged) return nothingToRepair();
  base::Result<std::filesystem::path> kept = keepAside(file, domain, now);
  if (!kept) return std::move(kept).error();
  SettingsRepair repair{.kept = *kept};
  const objc::Ref salvagedRef = readableStart(found->text);
  const ns::Dictionary salvaged(salvagedRef.get());
  // GNUstep could not read the file either: what it holds is what it read
  // elsewhere, and it is to be written anew.
  const bool any = salvaged && salvaged.count() > 0;
  ns::UserDefaults::standard().setPersistentDomain(any ? salvaged.get() : ns::MutableDictionary::make().get(), domain);
  // On disk at once; should this fail, the next write fails the same way
  // and says why.
  if (any && replaceSettingsFile(file, settingsFileBytes(salvaged))) repair.carriedOver = salvaged.count();
  return repaired(std::move(repair));
}

SettingsRecovery keepDamagedSettingsFileAside(const std::filesystem::path& folder, const std::string& domain,
                                              std::time_t now, const ns::Dictionary& held) {
  const std::filesystem::path file = settingsFile(folder, domain);
  objc::AutoreleasePool pool;
  base::Result<Inspection> found = inspect(file, Parse::Yes);
  if (!found) return std::move(found).error();
  if (found->verdict == Verdict::NoFile || found->verdict == Verdict::Sound) return nothingToRepair();
  base::Result<std::filesystem::path> kept = keepAside(file, domain, now);
  if (!kept) return std::move(kept).error();
  SettingsRepair repair{.kept = *kept, .tooLarge = found->verdict == Verdict::TooLarge, .found = WhenFound::WhileRunning};
  // GNUstep removes the file of a domain that holds nothing.
  if (!held || held.count() == 0) return repaired(std::move(repair));
  const base::Result<void> written = replaceSettingsFile(file, settingsFileBytes(held));
  if (!written) {
    return base::Error(fileText(file) + " was damaged and is kept as \"" + kept->string() +
                           "\", but the settings could not be written in its place",
                       written.error());
  }
  repair.carriedOver = held.count();
  return repaired(std::move(repair));
}

std::string settingsRepairText(const SettingsRepair& repair) {
  const std::string kept = "A copy of it is kept as \"" + repair.kept.string() + "\".";
  if (repair.found == WhenFound::WhileRunning && repair.carriedOver == 0) {
    return "It was damaged while Skelby ran, which holds no setting to write in its place. " + kept;
  }
  if (repair.found == WhenFound::WhileRunning) {
    const std::string count = std::to_string(repair.carriedOver) + (repair.carriedOver == 1 ? " setting" : " settings");
    return "It was damaged while Skelby ran; the " + count + " Skelby holds " +
           (repair.carriedOver == 1 ? "is" : "are") + " written in its place. " + kept;
  }
  if (repair.tooLarge) {
    return "It is larger than " + std::to_string(kMaxSettingsFileBytes >> 20) +
           " MiB, far more than settings take, and was not read; Skelby starts with its defaults. " + kept;
  }
  if (repair.carriedOver == 0) return "None of its settings could be read; Skelby starts with its defaults. " + kept;
  return std::to_string(repair.carriedOver) + (repair.carriedOver == 1 ? " setting" : " settings") +
         " could be read and " + (repair.carriedOver == 1 ? "is" : "are") + " kept; the others are back at their defaults. " + kept;
}

std::string settingsLeftAloneText(const base::Error& why, WhenFound found) {
  if (found == WhenFound::AtLaunch) {
    return why.text() + ". Skelby leaves it as it is and starts with its defaults; changes are kept only until Skelby quits.";
  }
  return why.text() + ". Skelby leaves it as it is; its settings and their changes are kept only until Skelby quits.";
}

}  // namespace macos
