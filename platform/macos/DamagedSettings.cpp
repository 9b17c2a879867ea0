#include "macos/DamagedSettings.h"

#include "base/WholeFile.h"
#include "objc/Ref.h"
#include "objc/ns/PropertyList.h"
#include "objc/ns/UserDefaults.h"

#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

namespace macos {
namespace {

// GNUstep reads a settings file of any size. A real one is a few kilobytes;
// this is thousands of times that, and small enough that checking and
// salvaging it take seconds (GNUstep parses some 6 MB a second of short
// settings, and needs some 20 bytes of memory for each byte): a larger file
// is kept aside unread.
constexpr std::uintmax_t kMaxReadBytes = std::uintmax_t{8} << 20;
// Deeper than any settings, and far less deep than GNUstep's parsers, which
// descend once a level, can go before the stack runs out.
constexpr int kMaxNesting = 512;
// The salvage reads the entries in runs of about this many bytes: each byte
// is parsed about once, and a damaged run is searched in a few parses of
// its own size.
constexpr std::size_t kRunBytes = std::size_t{64} << 10;

std::string timeText(std::time_t now) {
  std::tm parts {};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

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

// The whole of a settings file small enough to be read; none when it is
// larger or cannot be read.
std::optional<std::string> readableText(const std::filesystem::path& file, bool& tooLarge) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  tooLarge = !error && size > kMaxReadBytes;
  if (error || tooLarge) return std::nullopt;
  base::Result<std::string> text = base::readWholeFile(file, kMaxReadBytes);
  if (!text) return std::nullopt;
  return std::move(text).value();
}

std::optional<SettingsRepair> keepAside(const std::filesystem::path& file, const std::filesystem::path& folder,
                                        const std::string& domain, std::time_t now, bool tooLarge) {
  SettingsRepair repair{folder / (domain + ".damaged-" + timeText(now) + ".plist")};
  repair.tooLarge = tooLarge;
  if (std::rename(file.c_str(), repair.kept.c_str()) != 0) return std::nullopt;
  return repair;
}

}  // namespace

std::optional<SettingsRepair> setAsideUnreadableSettingsFile(const std::filesystem::path& folder,
                                                             const std::string& domain, std::time_t now) {
  const std::filesystem::path file = folder / (domain + ".plist");
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  bool tooLarge = false;
  const std::optional<std::string> text = readableText(file, tooLarge);
  if (!tooLarge && !(text && nestsTooDeep(*text))) return std::nullopt;
  return keepAside(file, folder, domain, now, tooLarge);
}

std::optional<SettingsRepair> repairDamagedSettingsFile(const std::filesystem::path& folder, const std::string& domain,
                                                        std::time_t now) {
  if (auto setAside = setAsideUnreadableSettingsFile(folder, domain, now)) return setAside;
  const std::filesystem::path file = folder / (domain + ".plist");
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  objc::AutoreleasePool pool;
  bool tooLarge = false;
  const std::string text = readableText(file, tooLarge).value_or("");
  {
    objc::AutoreleasePool parsing;
    if (ns::PropertyList::dictionaryFrom(text)) return std::nullopt;
  }
  std::optional<SettingsRepair> repair = keepAside(file, folder, domain, now, false);
  if (!repair) return std::nullopt;
  const objc::Ref salvagedRef = readableStart(text);
  const ns::Dictionary salvaged(salvagedRef.get());
  // GNUstep could not read the file either: what it holds is what it read
  // elsewhere, and it is to be written anew.
  const bool any = salvaged && salvaged.count() > 0;
  ns::UserDefaults::standard().setPersistentDomain(any ? salvaged.get() : ns::MutableDictionary::make().get(), domain);
  if (any && ns::PropertyList::write(salvaged, file.string())) repair->carriedOver = salvaged.count();
  return repair;
}

std::string settingsRepairText(const SettingsRepair& repair) {
  const std::string kept = "A copy of it is kept as \"" + repair.kept.string() + "\".";
  if (repair.tooLarge) {
    return "It is larger than " + std::to_string(kMaxReadBytes >> 20) +
           " MiB, far more than settings take, and was not read; Skelby starts with its defaults. " + kept;
  }
  if (repair.carriedOver == 0) return "None of its settings could be read; Skelby starts with its defaults. " + kept;
  return std::to_string(repair.carriedOver) + (repair.carriedOver == 1 ? " setting" : " settings") +
         " could be read and " + (repair.carriedOver == 1 ? "is" : "are") + " kept; the others are back at their defaults. " + kept;
}

}  // namespace macos
