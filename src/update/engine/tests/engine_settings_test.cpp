/*
 * Tests EngineSettings, which reads and writes the engine's stored preferences through a settings
 * store and reports every change or removal through a log callback. Each test fills `store.values`
 * directly, then reads or writes through the EngineSettings accessors and inspects the store and
 * the log. The tests check four rules: a missing value, or one of the wrong stored type, reads as
 * the default; a write rewrites the whole dictionary and keeps keys the engine does not know;
 * stored times are kept in local time; and a value of an unusable form is removed with exactly one
 * log line.
 */
#include "MemorySettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace update;
using update::test::MemorySettings;

namespace {

// Builds a stored number of integer kind. Tests need it because the settings tell an integer from
// a boolean of the same value: a stored boolean 1 is not read as frequency 1.
StoredNumber integer(double value) { return {value, StoredNumber::Kind::Integer}; }

class engine_settings : public ::testing::Test {
 protected:
  void SetUp() override {
    // Etc/GMT-2 is two hours ahead of GMT, because the sign in Etc zone names is inverted. This
    // lets the local-time test see noon GMT stored as 14:00.
    setenv("TZ", "Etc/GMT-2", 1);
    // The C library reads TZ only when tzset runs, so the new zone must be applied before any time
    // is converted.
    tzset();
  }
  MemorySettings store;
  std::vector<std::string> log;
  // Declared after store and log, so both exist when this member is built. The lambda appends each
  // logged line for the tests to compare.
  EngineSettings settings{store, [this](const std::string& line) { log.push_back(line); }};
};

}  // namespace

// An empty store gives every default, and reading alone logs nothing.
TEST_F(engine_settings, nothing_stored_reads_as_the_defaults) {
  EXPECT_EQ(settings.frequency(), checkForUpdateFrequency::weekly);
  EXPECT_FALSE(settings.showPrereleases());
  EXPECT_EQ(settings.lastUpdateCheck(), std::nullopt);
  EXPECT_EQ(settings.ignoreUpdateID(), "");
  EXPECT_EQ(settings.updateAvailable(), "");
  EXPECT_EQ(settings.lastDownloadedFile("YsUpdateEngineV9.test"), std::nullopt);
  EXPECT_TRUE(log.empty());
}

TEST_F(engine_settings, a_value_of_another_type_reads_as_the_default) {
  // Every key holds a type its accessor does not take: strings where numbers are read, and numbers
  // where strings are read.
  store.values = {{"frequency", std::string("daily")},
                  {"showPreleases", std::string("yes")},
                  {"lastUpdateCheck", integer(5)},
                  {"ignoreUpdateID", integer(7)},
                  {"updateAvailable", integer(20240101)}};
  EXPECT_EQ(settings.frequency(), checkForUpdateFrequency::weekly);
  store.values["frequency"] = StoredNumber{1, StoredNumber::Kind::Boolean};
  EXPECT_EQ(settings.frequency(), checkForUpdateFrequency::weekly) << "a stored true is no frequency of 1";
  // Puts back the mismatched string so the reads that follow see the store as it was first filled.
  store.values["frequency"] = std::string("daily");
  EXPECT_FALSE(settings.showPrereleases());
  EXPECT_EQ(settings.lastUpdateCheck(), std::nullopt);
  EXPECT_EQ(settings.ignoreUpdateID(), "");
  EXPECT_EQ(settings.updateAvailable(), "");
}

TEST_F(engine_settings, numbers_read_back_by_value) {
  store.values["frequency"] = integer(5);
  // The raw stored number comes back through the enum unchanged: 5 is not clamped or replaced by
  // the default.
  EXPECT_EQ(static_cast<std::int64_t>(settings.frequency()), 5) << "kept even outside 0 to 4";
  store.values["showPreleases"] = StoredNumber{1, StoredNumber::Kind::Boolean};
  EXPECT_TRUE(settings.showPrereleases());
}

// The store starts with three keys, one of them unknown to the engine. One setFrequency call gives
// one rewrite and four keys: the three kept plus frequency. Monthly is stored as integer 1.
TEST_F(engine_settings, every_change_rewrites_the_whole_dictionary_and_keeps_other_keys) {
  store.values = {{"ignoreUpdateID", std::string("abc")},
                  {"lastUpdateCheck", std::string("2024-01-01 10:00:00")},
                  {"somebodyElse", StoredOther{"a date"}}};
  settings.setFrequency(checkForUpdateFrequency::monthly);
  EXPECT_EQ(store.rewrites, 1);
  EXPECT_EQ(store.values.size(), 4u);
  EXPECT_EQ(std::get<StoredNumber>(store.values["frequency"]), integer(1));
  EXPECT_EQ(std::get<StoredOther>(store.values["somebodyElse"]).description, "a date");
  settings.setShowPrereleases(true);
  // The flag is written as a Boolean-kind number, which is the kind the reader accepts.
  EXPECT_EQ(std::get<StoredNumber>(store.values["showPreleases"]).kind, StoredNumber::Kind::Boolean);
}

// An ID that is not blank is kept with its spaces. A whitespace-only ID removes the key. Both
// calls are logged with the raw argument after "Set ", which is why the expected lines carry the
// extra spaces.
TEST_F(engine_settings, the_ignored_release_is_logged_kept_untrimmed_or_removed_when_blank) {
  settings.setIgnoreUpdateID("  abc  ");
  EXPECT_EQ(settings.ignoreUpdateID(), "  abc  ");
  settings.setIgnoreUpdateID(" \t ");
  EXPECT_FALSE(store.values.contains("ignoreUpdateID"));
  EXPECT_EQ(log, (std::vector<std::string>{"YsUpdateEngineV9.ignoreUpdateID.Set   abc  ",
                                           "YsUpdateEngineV9.ignoreUpdateID.Set  \t "}));
}

TEST_F(engine_settings, the_last_check_is_stored_in_local_time) {
  const Pelkit::Moment noonGmt = Pelkit::SQLDateTimeAtGMT("2024-01-10 12:00:00");
  settings.setLastUpdateCheck(noonGmt);
  // Noon GMT, two hours ahead in the zone SetUp chose, is stored as 14:00. Reading it back gives
  // the same moment.
  EXPECT_EQ(std::get<std::string>(store.values["lastUpdateCheck"]), "2024-01-10 14:00:00");
  EXPECT_EQ(settings.lastUpdateCheck(), noonGmt);
}

TEST_F(engine_settings, a_downloaded_package_is_stored_as_its_file_url) {
  settings.setLastDownloadedFile(std::filesystem::path("/home/me/My Updates/Skelby 1.2.pkg"));
  // Spaces in the path are percent-encoded as %20 in the stored file URL. Storing nullopt removes
  // the key.
  EXPECT_EQ(std::get<std::string>(store.values["lastDownloadedFile"]),
            "file:///home/me/My%20Updates/Skelby%201.2.pkg");
  EXPECT_EQ(settings.lastDownloadedFile("x"), std::filesystem::path("/home/me/My Updates/Skelby 1.2.pkg"));
  settings.setLastDownloadedFile(std::nullopt);
  EXPECT_FALSE(store.values.contains("lastDownloadedFile"));
}

// A stored value of a form the engine cannot use would stop the engine at
// every launch: it is removed, and the log says which and why.
TEST_F(engine_settings, a_stored_value_of_the_wrong_form_is_removed_and_logged) {
  // Each case pairs a malformed value with the single log line it must cause. For
  // lastDownloadedFile the line's prefix is the argument the reader is given, while
  // lastUpdateCheck always logs under its own name. A file URL that names a host is refused like a
  // bare path.
  const struct {
    const char* key;
    StoredValue stored;
    const char* expected;
  } cases[] = {
      {"lastUpdateCheck", std::string("last Tuesday"),
       "YsUpdateEngineV9.lastUpdateCheck removed the stored \"lastUpdateCheck\" value \"last Tuesday\", which is "
       "not a date and time."},
      {"lastDownloadedFile", std::string("/tmp/x.pkg"),
       "YsUpdateEngineV9.checkAtLaunch removed the stored \"lastDownloadedFile\" value \"/tmp/x.pkg\", which is not "
       "a file URL."},
      {"lastDownloadedFile", integer(42),
       "YsUpdateEngineV9.checkAtLaunch removed the stored \"lastDownloadedFile\" value \"42\", which is not a file "
       "URL."},
      {"lastDownloadedFile", std::string("file://server/share/x.pkg"),
       "YsUpdateEngineV9.checkAtLaunch removed the stored \"lastDownloadedFile\" value \"file://server/share/x.pkg\", "
       "which is not a file URL."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    log.clear();
    // The valid frequency stored beside the bad key shows that removal takes the bad key only.
    store.values = {{c.key, c.stored}, {"frequency", integer(2)}};
    if (std::string(c.key) == "lastUpdateCheck") {
      EXPECT_EQ(settings.lastUpdateCheck(), std::nullopt);
    } else {
      EXPECT_EQ(settings.lastDownloadedFile("YsUpdateEngineV9.checkAtLaunch"), std::nullopt);
    }
    EXPECT_FALSE(store.values.contains(c.key));
    EXPECT_TRUE(store.values.contains("frequency"));
    EXPECT_EQ(log, std::vector<std::string>{c.expected});
  }
}
