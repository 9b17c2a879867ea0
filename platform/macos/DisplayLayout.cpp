#include "macos/DisplayLayout.h"

#include "base/Descriptor.h"
#include "base/Text.h"

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <set>

namespace macos {
namespace {

using nlohmann::json;

// macOS's menu bar on a display without a camera housing.
constexpr double kDefaultMenuBarHeight = 24;
constexpr std::size_t kMaxDisplays = 3;
// Pixels per point: a display has at least one pixel for each point, and no
// display has more than four; a window's pictures are made at its display's
// scale, and beyond a few the picture of a small window is past what the
// graphics library can make.
constexpr double kLeastScale = 1, kGreatestScale = 4;
// A layout is a few hundred bytes; anything near this is no layout.
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;
// The document, its list, a display and a rectangle in it are four levels.
constexpr int kMaxNesting = 8;

// The line on which the text first opens a list or object deeper than
// kMaxNesting, or 0 when it never does. Checked before the parser builds
// anything, which would spend memory on every level.
std::size_t lineOfTooDeepNesting(std::string_view text) {
  int depth = 0;
  std::size_t line = 1;
  bool inString = false, escaped = false;
  for (const char c : text) {
    if (c == '\n') ++line;
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxNesting) return line;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return 0;
}

// The line of the file on which each value begins, by its place in the
// document ("displays[0].frame.width"), so that an error can say where the
// value it complains about is. Filled by a second, event-driven reading of
// the text, which follows the parser's position through the characters it
// asks for and counts the lines as it goes. Only the values that hold
// `wanted` are kept.
class ValueLines : public json::json_sax_t {
 public:
  ValueLines(std::string_view text, std::string wanted)
      : text_(text), wanted_(std::move(wanted)), counted_(text.data()) {
    Counting first{text.data(), &reached_};
    Counting last{text.data() + text.size(), &reached_};
    json::sax_parse(first, last, this, nlohmann::detail::input_format_t::json, false);
  }

  // The line of `where`, or of the nearest value that holds it; 0 when unknown.
  std::size_t lineOf(std::string where) const {
    while (true) {
      if (const auto found = lines_.find(where); found != lines_.end()) return found->second;
      const std::size_t cut = where.find_last_of(".[");
      if (cut == std::string::npos) return where.empty() ? 0 : lineOf("");
      where.resize(cut);
    }
  }

  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t) override { return value(); }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t&) override { return value(); }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override { return open(false); }
  bool start_array(std::size_t) override { return open(true); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool key(string_t& name) override {
    if (!open_.empty()) {
      open_.back().member = name;
      record(pathOfMember());
    }
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  // An iterator over the text that remembers how far the parser has read.
  struct Counting {
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;
    const char* at;
    const char** reached;
    reference operator*() const {
      if (at > *reached) *reached = at;
      return *at;
    }
    Counting& operator++() {
      ++at;
      return *this;
    }
    Counting operator++(int) {
      Counting before = *this;
      ++at;
      return before;
    }
    bool operator==(const Counting& other) const { return at == other.at; }
  };
  struct Open {
    bool array;
    std::string path;
    std::size_t index = 0;
    std::string member;
  };

  std::string pathOfMember() const {
    const Open& o = open_.back();
    return o.path.empty() ? o.member : o.path + "." + o.member;
  }
  // The place of a value that starts now, inside what is open.
  std::string placeOfValue() {
    if (open_.empty()) return "";
    Open& o = open_.back();
    if (!o.array) return pathOfMember();
    return o.path + "[" + std::to_string(o.index) + "]";
  }
  // Whether `place` is `wanted_` or a value that holds it.
  bool holdsWanted(const std::string& place) const {
    if (place.empty() || place == wanted_) return true;
    return wanted_.size() > place.size() && wanted_.compare(0, place.size(), place) == 0 &&
           (wanted_[place.size()] == '.' || wanted_[place.size()] == '[');
  }
  void record(const std::string& place) {
    // The parser only reads on: each line is counted once.
    const char* upTo = reached_ == nullptr ? text_.data() : std::min(reached_, text_.data() + text_.size());
    if (upTo > counted_) {
      line_ += static_cast<std::size_t>(std::count(counted_, upTo, '\n'));
      counted_ = upTo;
    }
    if (holdsWanted(place)) lines_.try_emplace(place, line_);
  }
  bool value() {
    record(placeOfValue());
    if (!open_.empty() && open_.back().array) ++open_.back().index;
    return true;
  }
  bool open(bool array) {
    const std::string place = placeOfValue();
    record(place);
    open_.push_back({array, place});
    return true;
  }
  bool close() {
    open_.pop_back();
    if (!open_.empty() && open_.back().array) ++open_.back().index;
    return true;
  }

  std::string_view text_;
  std::string wanted_;
  const char* reached_ = nullptr;
  const char* counted_;   // lines are counted up to here
  std::size_t line_ = 1;  // the line at counted_
  std::vector<Open> open_;
  std::map<std::string, std::size_t> lines_;
};

// Where the parser gave up on a text that is not JSON: the line and column of
// the character it stopped at, both counted from 1.
struct TextPlace {
  std::size_t line = 1, column = 1;
};

TextPlace placeOfSyntaxError(std::string_view text) {
  // The parser's own account of the place, for any kind of failure (a number
  // beyond a double's range too, whose exception carries no place).
  struct Stop : json::json_sax_t {
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_object() override { return true; }
    bool end_array() override { return true; }
    bool key(string_t&) override { return true; }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
      read = position;
      return false;
    }
    std::size_t read = 0;  // characters read, the last one where it stopped
  } stop;
  json::sax_parse(text.begin(), text.end(), &stop);
  const std::size_t at = std::min(stop.read > 0 ? stop.read - 1 : 0, text.size());
  const auto before = text.substr(0, at);
  const std::size_t lineStart = before.rfind('\n');
  return {1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')),
          at - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1};
}

// The parser's reason without its own label and place ("[json.exception...]
// parse error at line 4, column 23: "): the message names the place once.
std::string syntaxReason(const json::exception& error) {
  std::string reason = error.what();
  if (const std::size_t label = reason.find("] "); reason.rfind("[json.exception.", 0) == 0 && label != std::string::npos) {
    reason.erase(0, label + 2);
  }
  if (reason.rfind("parse error at line ", 0) == 0) {
    if (const std::size_t place = reason.find(": "); place != std::string::npos) reason.erase(0, place + 2);
  }
  return reason;
}

class Reader {
 public:
  Reader(std::string source, std::string_view text) : source_(std::move(source)), text_(text) {}

  // "display layout <source>, line <n>: <where>: <what>". The lines are
  // found only for an error: a good file is read once.
  [[noreturn]] void fail(const std::string& where, const std::string& what) const {
    const std::size_t line = ValueLines(text_, where).lineOf(where);
    throw DisplayLayoutError("display layout " + source_ + (line != 0 ? ", line " + std::to_string(line) : "") +
                             ": " + (where.empty() ? "" : where + ": ") + what);
  }

  void onlyKeys(const json& object, const std::string& where, std::initializer_list<const char*> allowed) const {
    if (!object.is_object()) fail(where, "must be an object");
    for (const auto& item : object.items()) {
      if (std::none_of(allowed.begin(), allowed.end(), [&](const char* k) { return item.key() == k; })) {
        fail(where, "unknown key \"" + item.key() + "\"");
      }
    }
  }

  double number(const json& object, const char* key, const std::string& where, std::optional<double> fallback,
                double minimum, bool minimumIncluded = true) const {
    const std::string path = where + "." + key;
    if (!object.contains(key)) {
      if (fallback) return *fallback;
      fail(path, "is missing");
    }
    const json& value = object.at(key);
    if (!value.is_number()) fail(path, "must be a number");
    const double result = value.get<double>();
    if (!std::isfinite(result)) fail(path, "must be a finite number");
    if (result < minimum || (!minimumIncluded && result == minimum)) {
      fail(path, std::string("must be ") + (minimumIncluded ? "at least " : "greater than ") + base::numberText(minimum));
    }
    return result;
  }

  double numberFromTo(const json& object, const char* key, const std::string& where, double fallback, double least,
                      double most) const {
    const double result = number(object, key, where, fallback, std::numeric_limits<double>::lowest());
    if (result < least || result > most) {
      fail(where + "." + key, "must be from " + base::numberText(least) + " to " + base::numberText(most));
    }
    return result;
  }

  std::uint32_t identity(const json& object, const char* key, const std::string& where) const {
    if (!object.contains(key)) return 0;
    const json& value = object.at(key);
    if (!value.is_number_integer() || value.get<std::int64_t>() < 0 ||
        value.get<std::int64_t>() > std::numeric_limits<std::uint32_t>::max()) {
      fail(where + "." + key, "must be a whole number from 0 to 4294967295");
    }
    return static_cast<std::uint32_t>(value.get<std::int64_t>());
  }

  bool flag(const json& object, const char* key, const std::string& where) const {
    if (!object.contains(key)) return false;
    if (!object.at(key).is_boolean()) fail(where + "." + key, "must be true or false");
    return object.at(key).get<bool>();
  }

  base::DoubleRect rect(const json& object, const std::string& where) const {
    onlyKeys(object, where, {"left", "top", "width", "height"});
    return base::DoubleRect{number(object, "left", where, std::nullopt, 0), number(object, "top", where, std::nullopt, 0),
                    number(object, "width", where, std::nullopt, 0, false),
                    number(object, "height", where, std::nullopt, 0, false)};
  }

  base::DoubleSize size(const json& object, const std::string& where, double minimum, bool minimumIncluded) const {
    onlyKeys(object, where, {"width", "height"});
    return base::DoubleSize{number(object, "width", where, std::nullopt, minimum, minimumIncluded),
                  number(object, "height", where, std::nullopt, minimum, minimumIncluded)};
  }

  DisplayInfo display(const json& object, const std::string& where, std::uint32_t id) const {
    onlyKeys(object, where,
             {"name", "frame", "backingScaleFactor", "physicalSize", "menuBarHeight", "vendorNumber", "modelNumber",
              "serialNumber", "builtIn", "main", "workArea", "safeAreaInsets", "auxiliaryTopLeftArea",
              "auxiliaryTopRightArea"});
    DisplayInfo d;
    d.id = id;
    if (!object.contains("frame")) fail(where + ".frame", "is missing");
    d.frame = rect(object.at("frame"), where + ".frame");
    d.backingScaleFactor = numberFromTo(object, "backingScaleFactor", where, 1.0, kLeastScale, kGreatestScale);
    if (object.contains("physicalSize")) d.physicalSize = size(object.at("physicalSize"), where + ".physicalSize", 0, true);
    d.main = flag(object, "main", where);
    d.builtIn = flag(object, "builtIn", where);
    d.vendorNumber = identity(object, "vendorNumber", where);
    d.modelNumber = identity(object, "modelNumber", where);
    d.serialNumber = identity(object, "serialNumber", where);
    d.workArea = d.frame;
    if (object.contains("workArea")) {
      d.workArea = rect(object.at("workArea"), where + ".workArea");
      if (d.workArea.intersection(d.frame) != d.workArea) {
        fail(where + ".workArea", "must lie within the display's frame");
      }
    }
    if (object.contains("name")) {
      if (!object.at("name").is_string() || object.at("name").get<std::string>().empty()) {
        fail(where + ".name", "must be a non-empty text");
      }
      d.name = object.at("name").get<std::string>();
    }
    if (object.contains("safeAreaInsets")) {
      const json& insets = object.at("safeAreaInsets");
      const std::string at = where + ".safeAreaInsets";
      onlyKeys(insets, at, {"top", "left", "bottom", "right"});
      d.safeAreaInsets = base::DoubleEdgeInsets{number(insets, "top", at, 0.0, 0), number(insets, "left", at, 0.0, 0),
                                    number(insets, "bottom", at, 0.0, 0), number(insets, "right", at, 0.0, 0)};
    }
    // The housing's side areas hang from the display's top corners.
    if (object.contains("auxiliaryTopLeftArea")) {
      const base::DoubleSize s = size(object.at("auxiliaryTopLeftArea"), where + ".auxiliaryTopLeftArea", 0, true);
      d.auxiliaryTopLeftArea = base::DoubleRect{d.frame.origin, s};
    }
    if (object.contains("auxiliaryTopRightArea")) {
      const base::DoubleSize s = size(object.at("auxiliaryTopRightArea"), where + ".auxiliaryTopRightArea", 0, true);
      d.auxiliaryTopRightArea = base::DoubleRect{{d.frame.maxX() - s.width, d.frame.y()}, s};
    }
    return d;
  }

 private:
  std::string source_;
  std::string_view text_;  // the caller's, which outlives the reader
};

}  // namespace

double DisplayInfo::pixelsWide() const { return std::round(frame.width() * backingScaleFactor); }
double DisplayInfo::pixelsHigh() const { return std::round(frame.height() * backingScaleFactor); }

base::DoubleRect DisplayInfo::visibleArea() const {
  base::DoubleRect area = workArea;
  const double menuBarBottom = frame.y() + menuBarHeight;
  if (area.y() < menuBarBottom) {
    area.size.height = std::max(0.0, area.maxY() - menuBarBottom);
    area.origin.y = menuBarBottom;
  }
  return area;
}

const DisplayInfo* DisplayLayout::find(std::uint32_t id) const {
  for (const DisplayInfo& d : displays) {
    if (d.id == id) return &d;
  }
  return nullptr;
}

const DisplayInfo* DisplayLayout::main() const { return displays.empty() ? nullptr : &displays.front(); }

std::optional<double> declaredMenuBarHeight(const DisplayLayout& layout) {
  const DisplayInfo* main = layout.main();
  if (main == nullptr) return std::nullopt;
  const double height = std::trunc(main->menuBarHeight);
  if (!(height >= 1)) return std::nullopt;
  return height;
}

void declareShownMenuBar(DisplayLayout& layout, double shownHeight) {
  if (layout.displays.empty()) return;
  DisplayInfo& main = layout.displays.front();
  const double height = std::trunc(shownHeight);
  if (main.menuBarHeight > 0 || !(height >= 1) || height >= main.frame.height()) return;
  main.menuBarHeight = height;
}

std::optional<base::DoubleRect> menuBarFrame(const DisplayLayout& layout, double height) {
  const DisplayInfo* main = layout.main();
  if (main == nullptr) return std::nullopt;
  return base::DoubleRect{main->frame.x(), main->frame.y(), main->frame.width(), height};
}

DisplayLayout parseDisplayLayout(std::string_view text, const std::string& source) {
  if (const std::size_t line = lineOfTooDeepNesting(text)) {
    throw DisplayLayoutError("display layout " + source + ", line " + std::to_string(line) +
                             ": nests lists and objects more than " + std::to_string(kMaxNesting) + " deep");
  }
  const Reader reader(source, text);
  json document;
  try {
    document = json::parse(text);
  } catch (const json::exception& error) {
    // A syntax error, or a number beyond a double's range (1e400).
    const TextPlace place = placeOfSyntaxError(text);
    throw DisplayLayoutError("display layout " + source + ", line " + std::to_string(place.line) + ", column " +
                             std::to_string(place.column) + ": is not valid JSON (" + syntaxReason(error) + ")");
  }
  reader.onlyKeys(document, "", {"displays"});
  if (!document.contains("displays") || !document.at("displays").is_array()) {
    reader.fail("displays", "must be a list of displays");
  }
  const json& list = document.at("displays");
  if (list.empty() || list.size() > kMaxDisplays) reader.fail("displays", "must hold one to three displays");

  DisplayLayout layout;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string where = "displays[" + std::to_string(i) + "]";
    DisplayInfo d = reader.display(list[i], where, static_cast<std::uint32_t>(i + 1));
    for (const DisplayInfo& other : layout.displays) {
      if (d.frame.intersects(other.frame)) {
        reader.fail(where + ".frame", "overlaps displays[" + std::to_string(other.id - 1) + "]");
      }
    }
    layout.displays.push_back(std::move(d));
  }

  const auto mains = std::count_if(layout.displays.begin(), layout.displays.end(), [](auto& d) { return d.main; });
  if (mains > 1) reader.fail("displays", "only one display can be the main display");
  auto main = std::find_if(layout.displays.begin(), layout.displays.end(), [](auto& d) { return d.main; });
  if (main == layout.displays.end()) main = layout.displays.begin();
  main->main = true;
  std::rotate(layout.displays.begin(), main, main + 1);

  for (std::size_t i = 0; i < list.size(); ++i) {
    DisplayInfo& d = *std::find_if(layout.displays.begin(), layout.displays.end(),
                                   [&](auto& x) { return x.id == i + 1; });
    const std::string where = "displays[" + std::to_string(i) + "]";
    d.menuBarHeight = reader.number(list[i], "menuBarHeight", where, d.main ? kDefaultMenuBarHeight : 0.0, 0);
    if (d.menuBarHeight >= d.frame.height()) reader.fail(where + ".menuBarHeight", "must be less than the display's height");
    layout.rootWidth = std::max(layout.rootWidth, d.frame.maxX());
    layout.rootHeight = std::max(layout.rootHeight, d.frame.maxY());
  }
  return layout;
}

DisplayLayout loadDisplayLayoutFile(const std::filesystem::path& path) {
  const std::string source = "file \"" + path.string() + "\"";
  const auto refuse = [&source](const std::string& why) { return DisplayLayoutError("display layout " + source + ": " + why); };
  // Opened without waiting, so that a FIFO given as the file cannot hold the
  // program up; only a regular file of a layout's size is then read.
  base::Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) throw refuse("cannot be read (missing or not permitted)");
  struct stat facts {};
  if (::fstat(file.get(), &facts) != 0) throw refuse("cannot be read");
  if (S_ISDIR(facts.st_mode)) throw refuse("is a folder, not a file");
  if (!S_ISREG(facts.st_mode)) throw refuse("is not a regular file (a device, pipe or socket)");
  const std::string tooLarge = "is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
  if (static_cast<std::uintmax_t>(facts.st_size) > kMaxFileBytes) throw refuse(tooLarge);
  std::string text;
  char buffer[16384];
  while (true) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      throw refuse("cannot be read");
    }
    text.append(buffer, static_cast<std::size_t>(got));
    // It may grow while it is read.
    if (text.size() > kMaxFileBytes) throw refuse(tooLarge);
  }
  return parseDisplayLayout(text, source);
}

}  // namespace macos
