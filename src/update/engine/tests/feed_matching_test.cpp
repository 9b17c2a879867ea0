/*
 * Tests findMatchingRecord, which takes feed text and a FeedMatchInputs describing the running
 * build. It returns a FeedMatch holding a log, an optional error and an optional chosen release.
 * runningBuild gives inputs for a fixed build with a signature check that passes data through
 * unchanged. fittingItem gives an item that passes every per-item test, and most cases change a
 * few of its keys and compare the item's log lines. The other tests cover malformed items,
 * duplicate hashes, document-level errors, signature and parse failures, the joining of notes and
 * the ignored release.
 */
#include "Fixtures.h"
#include "update/engine/FeedMatching.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

using namespace update;
using Json = nlohmann::ordered_json;

namespace {

// The running build: 10 January 2024, 12:00 GMT, on macOS 10.15.7, x86_64.
constexpr const char* kBuildDate = "2024-01-10 12:00:00";

FeedMatchInputs runningBuild() {
  // Pins the process time zone so any local-time conversion, in the matcher and in the expected
  // strings, gives the same text on every machine.
  setenv("TZ", "UTC", 1);
  tzset();
  FeedMatchInputs in;
  // Passes the data through as its own content, so feeds are parsed as written, without signing.
  in.validateSignedData = [](const Bytes& data, Bytes& content, std::string&) {
    content = data;
    return true;
  };
  in.appBundleIdentifier = "com.tarnwick.skelby";
  in.systemCPUArchitecture = "x86_64";
  in.systemOperatingVersion = {10, 15, 7};
  // The build date is held as the count of the time point's duration since its epoch.
  in.buildDateTotalSeconds = static_cast<double>(Pelkit::SQLDateTimeAtGMT(kBuildDate).time_since_epoch().count());
  // A fixed "now" keeps relative date text, such as the "Yesterday" expected further down, the
  // same on every run.
  in.now = Pelkit::SQLDateTimeAtGMT("2024-03-02 08:00:00");
  return in;
}

// A release that fits the running build.
Json fittingItem(const char* hash = "hash-1") {
  // Each key's role shows in the rejection that removing it logs in the cases below.
  return Json{{"h", hash}, {"v", "1.1"}, {"i", "Fixes."}, {"t", 3}, {"a", {"x86_64", "arm64"}},
              {"d", "2024-02-01 09:00:00"}, {"b", "2024-02-01 08:00:00"}, {"m", "10.13"}};
}

std::string feedOf(const Json& items) {
  // Format 9 is the only one of 8, 9 and 10 that the document tests below accept.
  return Json{{"bundleIdentifier", "com.tarnwick.skelby"}, {"f", 9}, {"items", items}}.dump();
}

// The log without its first line (the method's own name).
std::vector<std::string> itemLog(const FeedMatch& match) {
  // Requires a non-empty log; begin() + 1 on an empty vector would be out of range.
  return std::vector<std::string>(match.log.begin() + 1, match.log.end());
}

struct ItemCase {
  const char* what;
  Json changes;                     // keys to set; null removes the key
  std::vector<std::string> log;     // after "Item 1"
};

}  // namespace

TEST(feed_matching, every_item_test_logs_its_reason_and_a_sound_item_is_available) {
  // A null value in a case's changes means the key is erased from the item.
  const Json absent;  // null: the key is removed
  // The date cases trace strict comparisons: a build date equal to the running build is rejected
  // and one second later is available, while a minimum build equal to it is rejected and one
  // second earlier is available. "no build date" also sets an unparsable minimum build, which is
  // never read because the build-date check rejects first. "no version nor notes" shows that both
  // checks log, version first.
  const ItemCase cases[] = {
      {"sound", Json::object(), {" available"}},
      {"no hash", {{"h", absent}}, {" reject: no hash / UUID"}},
      {"no version nor notes, in that order", {{"v", absent}, {"i", absent}},
       {" reject: no version number", " reject: no change information"}},
      {"no type", {{"t", absent}}, {" reject: missing type info"}},
      {"unpublished", {{"t", 0}}, {" reject: Unpublished"}},
      {"private testing", {{"t", 1}}, {" reject: Private Testing"}},
      {"public testing, not enrolled", {{"t", 2}}, {" reject: Not enrolled in public testing."}},
      {"any other type is a regular release", {{"t", 7}}, {" available"}},
      {"no architectures", {{"a", absent}}, {" is missing it's architecture tag"}},
      {"architectures as one text", {{"a", "x86_64"}}, {" architecture tag is in the wrong format"}},
      {"architectures in an object", {{"a", {{"intel", "x86_64"}}}}, {" available"}},
      {"architecture in other letter case", {{"a", {"X86_64"}}}, {" available"}},
      {"another architecture", {{"a", {"arm64", 5}}},
       {" reject: no matching architecture \"x86_64\" in [\"arm64\",5]"}},
      {"no release date", {{"d", absent}}, {" reject: no release date."}},
      {"no build date", {{"b", absent}, {"dmb", "not read"}}, {" reject: missing Build Date."}},
      {"built at the running build's second", {{"b", kBuildDate}}, {" reject: build date is older."}},
      {"built one second later", {{"b", "2024-01-10 12:00:01"}}, {" available"}},
      {"minimum build at the running build", {{"dmb", kBuildDate}},
       {" reject: build date is older than date of minimum build."}},
      {"minimum build before the running build", {{"dmb", "2024-01-10 11:59:59"}}, {" available"}},
      {"no minimum system", {{"m", absent}}, {" reject: missing Minimum OS Version"}},
      {"minimum 10.15 on 10.15.7", {{"m", "10.15"}}, {" available"}},
      {"minimum 11 on 10.15.7", {{"m", "11"}}, {" reject: minimum OS Version 11 < 10.15.7"}},
      {"maximum 11 on 10.15.7", {{"x", "11"}}, {" available"}},
      {"maximum 10.15 on 10.15.7", {{"x", "10.15"}}, {" reject: maximum OS Version 10.15 < 10.15.7"}},
      {"package without its size", {{"c", 0}, {"u", "https://h/p.pkg"}}, {" available"}},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.what);
    Json item = fittingItem();
    // Applies the case's changes to a fresh fitting item, erasing keys set to null.
    for (const auto& [key, value] : c.changes.items()) {
      if (value.is_null()) {
        item.erase(key);
      } else {
        item[key] = value;
      }
    }
    const FeedMatch match = findMatchingRecord(feedOf(Json::array({item})), runningBuild());
    std::vector<std::string> expected;
    for (const std::string& line : c.log) expected.push_back("Item 1" + line);
    EXPECT_EQ(itemLog(match), expected);
    // A release is returned exactly when the only log line is " available".
    EXPECT_EQ(match.release.has_value(), c.log == std::vector<std::string>{" available"});
    // A rejected item never turns into a document error.
    EXPECT_FALSE(match.error);
  }
}

TEST(feed_matching, prereleases_are_offered_to_those_enrolled) {
  FeedMatchInputs in = runningBuild();
  in.showPrereleases = true;
  Json item = fittingItem();
  // Type 2 is rejected for builds not enrolled in public testing but offered once showPrereleases
  // is set.
  item["t"] = 2;
  EXPECT_TRUE(findMatchingRecord(feedOf(Json::array({item})), in).release);
}

// A sloppy item (a value of the wrong form) is rejected with its own line and
// the matching goes on with the next item instead of raising.
TEST(feed_matching, an_item_of_the_wrong_form_is_rejected_and_the_next_one_is_offered) {
  const ItemCase cases[] = {
      {"item that is no object", Json(5), {" reject: not a release record."}},
      {"hash that is a number", {{"h", 12}}, {" reject: hash / UUID is in the wrong format"}},
      {"version that is a number", {{"v", 1.1}}, {" reject: version number is in the wrong format"}},
      {"type that is a text", {{"t", "3"}}, {" reject: type info is in the wrong format"}},
      {"release date that is no date", {{"d", "soon"}}, {" reject: release date \"soon\" is not a date."}},
      {"build date that is no date", {{"b", "2024-02-30 10:00:00"}},
       {" reject: build date \"2024-02-30 10:00:00\" is not a date."}},
      {"minimum build that is no date", {{"dmb", 20240101}},
       {" reject: date of minimum build \"20240101\" is not a date."}},
      {"minimum system that is a number", {{"m", 10.13}}, {" reject: minimum OS Version is in the wrong format"}},
      {"package without its expanded size", {{"c", 3000000}, {"u", "https://h/p.pkg"}},
       {" reject: missing expanded size."}},
      {"package size that is a text", {{"c", "3 MB"}}, {" reject: archive size is in the wrong format"}},
      {"address that is a number", {{"u", 80}}, {" reject: download address is in the wrong format"}},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.what);
    Json sloppy = fittingItem("sloppy");
    // A change that is not an object replaces the whole item, which is how the "no object" case is
    // built.
    if (c.changes.is_object()) {
      for (const auto& [key, value] : c.changes.items()) sloppy[key] = value;
    } else {
      sloppy = c.changes;
    }
    // The sloppy item comes first and a sound one second, so each case proves that the matching
    // goes on and offers item 2.
    const FeedMatch match = findMatchingRecord(feedOf(Json::array({sloppy, fittingItem("sound")})), runningBuild());
    std::vector<std::string> expected;
    for (const std::string& line : c.log) expected.push_back("Item 1" + line);
    expected.push_back("Item 2 available");
    EXPECT_EQ(itemLog(match), expected);
    ASSERT_TRUE(match.release);
    EXPECT_EQ((*match.release)["h"], "sound");
  }
}

// Hashes compare without regard to letter case, and a hash counts as seen even when its item was
// rejected: items 2 and 3 both point back to item 1, so none is offered.
TEST(feed_matching, a_hash_seen_before_rejects_the_later_item_even_after_the_first_was_rejected) {
  Json first = fittingItem("Same-Hash");
  first["t"] = 0;
  const FeedMatch match =
      findMatchingRecord(feedOf(Json::array({first, fittingItem("same-hash"), fittingItem("same-hash")})),
                         runningBuild());
  EXPECT_EQ(itemLog(match), (std::vector<std::string>{"Item 1 reject: Unpublished", "Item 2 has the same hash as item 1",
                                                      "Item 3 has the same hash as item 1"}));
  EXPECT_FALSE(match.release);
}

TEST(feed_matching, document_failures_show_their_title_and_message) {
  const struct {
    const char* what;
    std::string feed;
    const char* title;
    const char* message;
  } cases[] = {
      {"no bundle identifier", R"({"f":9,"items":[1]})", "Invalid update data found", "Missing \"bundleIdentifier\" key"},
      {"a document that is an array", "[1,2]", "Invalid update data found", "Missing \"bundleIdentifier\" key"},
      {"another application", R"({"bundleIdentifier":"com.other.app","f":9,"items":[1]})", "Invalid update data found",
       "Not for this application"},
      {"no format", R"({"bundleIdentifier":"com.tarnwick.skelby","items":[1]})", "Invalid update data found",
       "Missing the \"format\" key"},
      {"format 8", R"({"bundleIdentifier":"com.tarnwick.skelby","f":8,"items":[1]})", "Invalid update data found",
       "Data format is different than what we're expecting. f:\"8\"."},
      {"format 10", R"({"bundleIdentifier":"com.tarnwick.skelby","f":10,"items":[1]})", "Invalid update data found",
       "Data format is different than what we're expecting. f:\"10\"."},
      {"format as text", R"({"bundleIdentifier":"com.tarnwick.skelby","f":"9","items":[1]})",
       "Invalid update data found", "Data format is different than what we're expecting. f:\"9\"."},
      {"no items", R"({"bundleIdentifier":"com.tarnwick.skelby","f":9})", "Invalid update data found",
       "Missing the \"Items\" key"},
      {"empty items", R"({"bundleIdentifier":"com.tarnwick.skelby","f":9,"items":[]})", "Invalid update data found",
       "No Item records"},
      {"items as a text", R"({"bundleIdentifier":"com.tarnwick.skelby","f":9,"items":"all"})",
       "Invalid update data found", "No Item records"},
  };
  // Document-level failures return an error with a title and message and no release; a format
  // given as the text "9" is still refused.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const FeedMatch match = findMatchingRecord(c.feed, runningBuild());
    ASSERT_TRUE(match.error);
    EXPECT_EQ(match.error->title, c.title);
    EXPECT_EQ(match.error->message, c.message);
    EXPECT_FALSE(match.release);
  }
}

TEST(feed_matching, another_application_is_logged_with_both_identifiers) {
  const FeedMatch match = findMatchingRecord(R"({"bundleIdentifier":"com.other.app","f":9,"items":[1]})", runningBuild());
  // The mismatch line carries both the expected and the feed's identifier.
  EXPECT_EQ(itemLog(match),
            std::vector<std::string>{"YsUpdateEngineV9.findMatchingRecord bID:\"com.tarnwick.skelby\" dfbID:\"com.other.app\"."});
  const FeedMatch sameInOtherCase = findMatchingRecord(
      Json{{"bundleIdentifier", "COM.Tarnwick.Skelby"}, {"f", 9}, {"items", {fittingItem()}}}.dump(), runningBuild());
  // The identifier comparison ignores letter case, so the item is offered.
  EXPECT_TRUE(sameInOtherCase.release);
}

TEST(feed_matching, a_failed_signature_or_syntax_stops_before_the_document) {
  FeedMatchInputs unsigned_ = runningBuild();
  unsigned_.validateSignedData = [](const Bytes&, Bytes&, std::string& message) {
    message = "Data verification failed";
    return false;
  };
  const FeedMatch refused = findMatchingRecord(feedOf(Json::array({fittingItem()})), unsigned_);
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->title, "Failed to validate update data");
  EXPECT_EQ(refused.error->message, "Data verification failed");
  // The log holds only its first line, because a failed signature stops before the document is
  // parsed.
  EXPECT_EQ(refused.log, std::vector<std::string>{"YsUpdateEngineV9.findMatchingRecord"});

  const FeedMatch syntax = findMatchingRecord(R"({"bundleIdentifier": )", runningBuild());
  ASSERT_TRUE(syntax.error);
  EXPECT_EQ(syntax.error->title, "Failed to process update Data");
  // A syntax error is reported with the parse title and a message that starts with the reader's
  // number.
  EXPECT_TRUE(syntax.error->message.starts_with("101 ")) << syntax.error->message;

  // The message tells where the reader stopped, never the feed's own bytes.
  for (const char* broken : {"{\"bundleIdentifier\": \"\xff\xfe\"}", "{\"a\": \"\x01secret\"}", "{\"a\": tru\xc3"}) {
    const FeedMatch garbled = findMatchingRecord(broken, runningBuild());
    ASSERT_TRUE(garbled.error);
    const std::string& message = garbled.error->message;
    EXPECT_TRUE(message.starts_with("101 ")) << message;
    EXPECT_EQ(message.find("last read"), std::string::npos) << message;
    EXPECT_EQ(message.find("secret"), std::string::npos) << message;
    EXPECT_TRUE(std::all_of(message.begin(), message.end(), [](char c) { return c >= 0x20 && c <= 0x7E; })) << message;
  }

  // A number too large for a double becomes an error result instead of escaping as an exception.
  const FeedMatch tooLarge = findMatchingRecord(R"({"bundleIdentifier":"com.tarnwick.skelby","f":1e999})", runningBuild());
  ASSERT_TRUE(tooLarge.error) << "a number out of range is a reader's error, not an exception";
  EXPECT_EQ(tooLarge.error->title, "Failed to process update Data");
  EXPECT_TRUE(tooLarge.error->message.starts_with("406 ")) << tooLarge.error->message;

  // One hundred thousand nested arrays still end as an error with the parse title.
  const FeedMatch deep = findMatchingRecord(std::string(100000, '[') + std::string(100000, ']'), runningBuild());
  ASSERT_TRUE(deep.error);
  EXPECT_EQ(deep.error->title, "Failed to process update Data");
}

TEST(feed_matching, joins_the_notes_of_every_fitting_release_into_a_copy_of_the_first) {
  FeedMatchInputs in = runningBuild();
  in.showPrereleases = true;
  // Three releases, of which the private-testing one is left out; with prereleases shown, items 1
  // and 3 both fit.
  const FeedMatch match = findMatchingRecord(test::fixture("feed_three_releases_two_fit.json"), in);
  EXPECT_EQ(itemLog(match), (std::vector<std::string>{"Item 1 available", "Item 2 reject: Private Testing",
                                                      "Item 3 available"}));
  ASSERT_TRUE(match.release);
  const Json& release = *match.release;
  // The release is a copy of the first fitting item: its hash, its key order and even a key the
  // matcher does not read are kept.
  EXPECT_EQ(release["h"], "pkg-1-2");
  EXPECT_EQ(release["x-note"], "kept as it is");
  std::vector<std::string> keys;
  for (const auto& [key, value] : release.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"h", "v", "i", "t", "a", "d", "b", "m", "c", "s", "u", "x-note"}))
      << "the copy keeps the item's key order";
  // The joined notes give each fitting release its own notes, a blank line and "^" detail lines,
  // and separate releases with "---". Item 1 lists its address, a relative release date, its size
  // needs and architectures, and item 3 carries the prerelease line.
  const std::string expected =
      "* Faster start.\n"
      "\n"
      "^ https://www.tarnwick.example/skelby/Skelby-1.2.pkg\n"
      "^ Available Yesterday at " + Pelkit::longTimeText(Pelkit::SQLDateTimeAtGMT("2024-03-01 10:00:00")) + "\n"
      "^ Requires macOS 10.13, 10 MB of free space (archive: 3 MB, expanded: 7 MB)\n"
      "^ Supported architectures [\"x86_64\",\"arm64\"]. Current architecture: x86_64\n"
      "---\n"
      "* The notch follows its display.\n"
      "\n"
      "^ https://www.tarnwick.example/skelby/\n"
      "^ Available " + Pelkit::abbreviatedDateText(Pelkit::SQLDateTimeAtGMT("2024-02-01 10:00:00")) + " at " +
      Pelkit::longTimeText(Pelkit::SQLDateTimeAtGMT("2024-02-01 10:00:00")) + "\n"
      "^ THIS IS A PRERELEASE VERSION\n"
      "^ Supported architectures [\"x86_64\"]. Current architecture: x86_64";
  EXPECT_EQ(release["i"], expected);
}

TEST(feed_matching, a_release_without_address_brings_its_notes_unchanged) {
  const FeedMatch match = findMatchingRecord(feedOf(Json::array({fittingItem()})), runningBuild());
  ASSERT_TRUE(match.release);
  // With no download address the notes are returned exactly as written.
  EXPECT_EQ((*match.release)["i"], "Fixes.");
}

TEST(feed_matching, a_silent_check_passes_over_the_ignored_release_but_an_interactive_one_offers_it) {
  FeedMatchInputs in = runningBuild();
  // Upper case on purpose: the ignored ID matches the hash without regard to letter case.
  in.ignoreUpdateID = "HASH-1";
  const std::string feed = feedOf(Json::array({fittingItem("hash-1"), fittingItem("hash-2")}));

  in.mode = updateOperationModeValue::silent;
  const FeedMatch silent = findMatchingRecord(feed, in);
  // In silent mode the ignored first fit ends the match with no release; the second fit is not
  // offered in its place.
  EXPECT_FALSE(silent.release) << "the second release is not offered in the first one's place";
  EXPECT_EQ(silent.log.back(),
            "The current item is set to be ignored and we're operating siltently, so we're ignoring it.");

  in.mode = updateOperationModeValue::interactive;
  const FeedMatch interactive = findMatchingRecord(feed, in);
  ASSERT_TRUE(interactive.release);
  // In interactive mode the ignored release is offered all the same.
  EXPECT_EQ((*interactive.release)["h"], "hash-1");

  // Nothing ignored: an empty choice does not match an empty hash.
  in.mode = updateOperationModeValue::silent;
  in.ignoreUpdateID = "";
  EXPECT_TRUE(findMatchingRecord(feedOf(Json::array({fittingItem("")})), in).release);
}
