/*
 * Decides whether one feed item may be offered. An ItemTest holds the item, the match inputs and
 * the caller's log, and each of its test methods reads one group of members and adds a reject line
 * when one is wrong. testReleaseItem calls them in a fixed order and only looks at the sticky
 * rejected flag at the end. The HashRegister passed in is shared across the feed's items, so items
 * tested earlier decide which later ones are duplicates.
 */
#include "ReleaseItemTests.h"

#include "base/Text.h"

#include <stdexcept>

namespace update::feed {
namespace {

constexpr char q = '"';

// The date's count since the epoch, read as an SQL date-time at GMT, for comparing with the
// running build's date; none when the text does not parse.
std::optional<double> secondsOf(const std::string& text) {
  try {
    return static_cast<double>(Pelkit::SQLDateTimeAtGMT(text).time_since_epoch().count());
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

// The tests of one item, each appending its rejections.
class ItemTest {
 public:
  // Keeps references only, so the item, inputs and log must outlive the test. Every reason starts
  // with a blank, so name_ turns it into a line such as "Item 4 reject: Unpublished".
  ItemTest(const Json& item, int number, const FeedMatchInputs& inputs, std::vector<std::string>& log)
      : item_(item), name_("Item " + std::to_string(number)), number_(number), inputs_(inputs), log_(log) {}

  bool rejected() const { return rejected_; }

  void reject(const std::string& reason) {
    log_.push_back(name_ + reason);
    rejected_ = true;
  }

  // A value that must be a text: its text, or none after a rejection
  // (`missing` when absent, `wrongForm` when of another type).
  std::optional<std::string> requiredText(const char* key, const char* missing, const char* wrongForm) {
    const Json* value = member(item_, key);
    if (value == nullptr) {
      reject(missing);
      return std::nullopt;
    }
    std::optional<std::string> text = textOf(*value);
    if (!text) reject(wrongForm);
    return text;
  }

  void identity(HashRegister& hashes) {
    const std::optional<std::string> hash =
        requiredText("h", " reject: no hash / UUID", " reject: hash / UUID is in the wrong format");
    if (!hash) return;
    // Letter case is folded, and emplace keeps the number already stored: if item 3 has "AB" and
    // item 5 has "ab", item 5 logs "has the same hash as item 3". The hash is registered even when
    // the item fails a later test.
    const auto [entry, added] = hashes.emplace(base::toLowerAscii(*hash), number_);
    if (!added) reject(" has the same hash as item " + std::to_string(entry->second));
  }

  void releaseType() {
    const Json* value = member(item_, "t");
    if (value == nullptr) return reject(" reject: missing type info");
    const std::optional<std::int64_t> type = integerOf(*value);
    if (!type) return reject(" reject: type info is in the wrong format");
    // Types 0 and 1 are never offered, and 2 only when prereleases are shown; any other number
    // passes this test.
    if (*type == 0) return reject(" reject: Unpublished");
    if (*type == 1) return reject(" reject: Private Testing");
    if (*type == 2 && !inputs_.showPrereleases) reject(" reject: Not enrolled in public testing.");
  }

  void architectures() {
    const Json* value = member(item_, "a");
    if (value == nullptr) return reject(" is missing it's architecture tag");
    if (!value->is_array() && !value->is_object()) return reject(" architecture tag is in the wrong format");
    // The first text element equal to the system's architecture, letter case aside, passes; other
    // elements are skipped, so an empty list is rejected.
    for (const Json& element : *value) {
      const std::optional<std::string> name = textOf(element);
      if (name && base::equals(*name, inputs_.systemCPUArchitecture, base::CaseSensitivity::Insensitive)) return;
    }
    reject(std::string(" reject: no matching architecture ") + q + inputs_.systemCPUArchitecture + q + " in " +
           displayText(*value));
  }

  // A date value when it reads as one; otherwise rejected as `what`.
  std::optional<double> date(const Json& value, const char* what) {
    const std::optional<std::string> text = textOf(value);
    const std::optional<double> seconds = text ? secondsOf(*text) : std::nullopt;
    if (!seconds) reject(std::string(" reject: ") + what + " " + q + displayText(value) + q + " is not a date.");
    return seconds;
  }

  void releaseDate() {
    const Json* value = member(item_, "d");
    if (value == nullptr) return reject(" reject: no release date.");
    // Only whether "d" reads as a date is tested; the notes depend on it.
    date(*value, "release date");
  }

  void buildDates() {
    const Json* build = member(item_, "b");
    if (build == nullptr) return reject(" reject: missing Build Date.");
    const std::optional<double> buildSeconds = date(*build, "build date");
    // The candidate must be built strictly after the running build, so equal dates reject.
    if (buildSeconds && inputs_.buildDateTotalSeconds >= *buildSeconds) reject(" reject: build date is older.");
    const Json* minimum = member(item_, "dmb");
    if (minimum == nullptr) return;
    const std::optional<double> minimumSeconds = date(*minimum, "date of minimum build");
    // A "dmb" at or after the running build's date rejects as well, so the running build must be
    // strictly newer than it; a bad "b" and a bad "dmb" each log their own line.
    if (minimumSeconds && *minimumSeconds >= inputs_.buildDateTotalSeconds) {
      reject(" reject: build date is older than date of minimum build.");
    }
  }

  // Major.minor.patch of the running system, used only in log lines.
  std::string runningVersion() const {
    const auto& v = inputs_.systemOperatingVersion;
    return std::to_string(v.majorVersion) + "." + std::to_string(v.minorVersion) + "." +
           std::to_string(v.patchVersion);
  }

  bool runningAtLeast(const std::string& versionText) const {
    const auto version = Foundation::NSMakeOperatingSystemVersionFromString(versionText);
    return Foundation::NSOperatingSystemIsAtLeastVersion(inputs_.systemOperatingVersion, version.majorVersion,
                                                         version.minorVersion, version.patchVersion);
  }

  void systemVersions() {
    const std::optional<std::string> minimum = requiredText("m", " reject: missing Minimum OS Version",
                                                            " reject: minimum OS Version is in the wrong format");
    // "m" is required and inclusive: the running system must be at least that version.
    if (minimum && !runningAtLeast(*minimum)) {
      reject(" reject: minimum OS Version " + *minimum + " < " + runningVersion());
    }
    const Json* maximum = member(item_, "x");
    if (maximum == nullptr) return;
    const std::optional<std::string> maximumText = textOf(*maximum);
    if (!maximumText) return reject(" reject: maximum OS Version is in the wrong format");
    // "x" is optional and exclusive: a system at or above it rejects, so an "x" of 14.0.0 rejects
    // a system running 14.0.0.
    if (runningAtLeast(*maximumText)) reject(" reject: maximum OS Version " + *maximumText + " < " + runningVersion());
  }

  // The package values the notes and the download read: a size that is a
  // number, an address that is a text, and an expanded size wherever the
  // notes state the space a package needs.
  void packageValues() {
    const Json* size = member(item_, "c");
    // An absent "c" counts as size 0. A "c" of another form leaves no size, which ends the test
    // after its line.
    std::optional<std::int64_t> archive = 0;
    if (size != nullptr) {
      archive = integerOf(*size);
      if (!archive) reject(" reject: archive size is in the wrong format");
    }
    const Json* address = member(item_, "u");
    if (address != nullptr && !address->is_string()) reject(" reject: download address is in the wrong format");
    // An expanded size is needed only for a downloadable package, one with an address and a
    // positive archive size; with a "c" of 0 or no "u", "s" is never read.
    if (address == nullptr || !archive || *archive <= 0) return;
    const Json* expanded = member(item_, "s");
    if (expanded == nullptr) return reject(" reject: missing expanded size.");
    const std::optional<std::int64_t> expandedSize = integerOf(*expanded);
    // An expanded size of 0 passes, and only a negative one rejects.
    if (!expandedSize || *expandedSize < 0) reject(" reject: expanded size is in the wrong format");
  }

 private:
  const Json& item_;
  std::string name_;
  int number_;
  const FeedMatchInputs& inputs_;
  std::vector<std::string>& log_;
  bool rejected_ = false;
};

}  // namespace

bool testReleaseItem(const Json& item, int number, const FeedMatchInputs& inputs, HashRegister& hashes,
                     std::vector<std::string>& log) {
  ItemTest test(item, number, inputs, log);
  // A non-object stops here before every other test, so it logs one line and registers no hash.
  if (!item.is_object()) {
    test.reject(" reject: not a release record.");
    return false;
  }
  test.identity(hashes);
  // Only the form of "v" and "i" is tested; their text is not used here.
  test.requiredText("v", " reject: no version number", " reject: version number is in the wrong format");
  test.requiredText("i", " reject: no change information", " reject: change information is in the wrong format");
  test.releaseType();
  test.architectures();
  test.releaseDate();
  test.buildDates();
  test.systemVersions();
  test.packageValues();
  if (test.rejected()) return false;
  log.push_back("Item " + std::to_string(number) + " available");
  return true;
}

}  // namespace update::feed
