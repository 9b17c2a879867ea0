#include "macos/SettingsSalvage.h"

#include "objc/ns/Collections.h"
#include "objc/ns/PropertyList.h"

#include <cstddef>
#include <string>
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

}  // namespace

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

objc::Ref settingsIn(std::string_view text) {
  if (nestsTooDeep(text)) return {};
  objc::AutoreleasePool pool;
  const ns::Dictionary settings = ns::PropertyList::dictionaryFrom(text);
  return settings ? objc::Ref::retain(settings.get()) : objc::Ref();
}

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


bool holdsEverySettingOf(const ns::Dictionary& settings, const ns::Dictionary& part) {
  if (!part) return true;
  if (!settings) return part.count() == 0;
  const ns::Array keys = part.allKeys();
  for (objc::NSUInteger i = 0; i < keys.count(); ++i) {
    const id key = keys.objectAt(i);
    const id held = settings.objectForKey(key);
    if (held == nil || !ns::Object(held).isEqual(part.objectForKey(key))) return false;
  }
  return true;
}

objc::Ref withChangesApplied(const ns::Dictionary& base, const ns::Dictionary& from, const ns::Dictionary& to) {
  const objc::Ref result = base ? base.mutableCopy() : objc::Ref::retain(ns::MutableDictionary::make().get());
  const ns::MutableDictionary changed(result.get());
  const ns::Array kept = to ? to.allKeys() : ns::Array::empty();
  for (objc::NSUInteger i = 0; i < kept.count(); ++i) {
    const id key = kept.objectAt(i);
    const id value = to.objectForKey(key);
    const id before = from ? from.objectForKey(key) : nil;
    if (before == nil || !ns::Object(before).isEqual(value)) changed.setObject(value, key);
  }
  const ns::Array earlier = from ? from.allKeys() : ns::Array::empty();
  for (objc::NSUInteger i = 0; i < earlier.count(); ++i) {
    const id key = earlier.objectAt(i);
    if (!to || to.objectForKey(key) == nil) changed.removeObject(key);
  }
  return result;
}

}  // namespace macos
