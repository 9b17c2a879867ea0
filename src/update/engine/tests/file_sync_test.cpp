/*
 * Drives DRAVFileSync, which keeps a local copy of a remote file current, against a scripted
 * FakeNetwork and an in-memory MemoryFiles store, and records each callback as a text in `events`
 * so that whole sequences can be compared. When the copy carries a stored remote date, a sync
 * first sends a HEAD and compares that date with the answer's Last-Modified. Without a date, or
 * when the dates differ, it downloads with a GET into a temporary folder and asks validateFile. It
 * then replaces the copy and stores the new date as an attribute. Each test calls syncWithFile
 * before it scripts the answers, because the fake's last() socket exists only once the sync has
 * opened it.
 */
#include "FakeNetwork.h"
#include "update/engine/DRAVFileSync.h"

#include <gtest/gtest.h>

using namespace update;
using update::test::FakeNetwork;
using update::test::MemoryFiles;

namespace {

constexpr const char* kSyncFeedURL = "https://updates.test/skelby/skelby1x.ysuf";
const std::filesystem::path kLocal = "/cache/com.tarnwick.skelby/skelby1x.ysuf";

using Events = std::vector<std::string>;

class file_sync : public ::testing::Test {
 protected:
  // Every callback only appends a text to `events`, so one comparison checks the callbacks' order
  // and arguments. validateFile answers with `accept`, which lets a case reject the download.
  void SetUp() override {
    sync.URL = kSyncFeedURL;
    sync.Error = [this](const TransferFailure& failure) {
      events.push_back("Error " + std::to_string(failure.number) + " " + failure.reason);
    };
    sync.complete = [this] { events.push_back("complete"); };
    sync.updatingLocalContent = [this] { events.push_back("updatingLocalContent"); };
    sync.validateFile = [this](const std::filesystem::path&) {
      events.push_back("validateFile");
      return accept;
    };
    sync.connectionChanged = [this] {
      // The state is read at the moment of the call, so the text shows whether the change was a
      // connect or a disconnect.
      events.push_back(std::string("connectionChanged ") + (sync.isConnected() ? "YES" : "NO"));
    };
    sync.receiveProgress = [this](HttpSocket&, const RequestAttributes&, std::int64_t received, std::int64_t) {
      events.push_back("receiveProgress " + std::to_string(received));
    };
  }

  // An empty date leaves the attribute out, which gives a copy with no stored remote date; the
  // sync then goes straight to a GET without a HEAD.
  void haveLocalCopy(const std::string& content, const std::string& date) {
    files->entries[kLocal].content = content;
    if (!date.empty()) files->entries[kLocal].attributes[kRemoteModDateAttribute] = date;
  }

  std::string localContent() const {
    return files->entries.contains(kLocal) ? files->entries.at(kLocal).content : "<none>";
  }

  // It is declared before network and sync because both take it at construction. Members start in
  // declaration order, so moving it below them would make them dereference an empty pointer.
  std::shared_ptr<MemoryFiles> files = std::make_shared<MemoryFiles>();
  FakeNetwork network{files->writer()};
  DRAVFileSync sync{network.factory(), files};
  Events events;
  bool accept = true;
};

struct SyncCase {
  const char* what;
  const char* localDate;                       // "" : no copy at all
  std::function<void(FakeNetwork&)> server;    // what the network answers
  // Runs before syncWithFile to set the store's failure flags or to clear `accept`.
  std::function<void(MemoryFiles&, bool& accept)> failures;
  Events expected;
  const char* content;                         // the local copy afterwards
  const char* date;                            // its date afterwards
};

}  // namespace

TEST_F(file_sync, events_in_order_for_every_outcome) {
  const auto noFailure = [](MemoryFiles&, bool&) {};
  // Scripts a successful GET: a 200 with a date, one progress report of 3 of 3, then the body
  // "new", which ends as "receiveProgress 3" and a replaced copy.
  const auto newFeed = [](FakeNetwork& n) {
    n.last().headers(200, {{"Last-Modified", "Tue, 02 Jan 2024"}});
    n.last().progress(3, 3);
    n.last().file(200, "new");
  };
  // A failed GET reports its HTTP status and uses the feed URL as the reason.
  const std::string urlError = std::string("Error 404 ") + kSyncFeedURL;
  const SyncCase cases[] = {
      {"copy with date, remote unchanged (case aside)", "Mon, 01 Jan 2024",
       [](FakeNetwork& n) { n.last().headers(200, {{"Last-Modified", "MON, 01 JAN 2024"}}); }, noFailure,
       {"connectionChanged YES", "complete", "connectionChanged NO"}, "old", "Mon, 01 Jan 2024"},
      {"copy with date, remote changed", "Mon, 01 Jan 2024",
       [&](FakeNetwork& n) {
         // Answers the HEAD with a different date, so the sync opens a GET, and newFeed's last()
         // calls reach that new socket.
         n.last().headers(200, {{"Last-Modified", "Tue, 02 Jan 2024"}});
         newFeed(n);
       },
       noFailure,
       {"connectionChanged YES", "updatingLocalContent", "connectionChanged YES", "receiveProgress 3", "validateFile",
        "complete", "connectionChanged NO"},
       "new", "Tue, 02 Jan 2024"},
      {"no copy", "", newFeed, noFailure,
       {"updatingLocalContent", "connectionChanged YES", "receiveProgress 3", "validateFile", "complete",
        "connectionChanged NO"},
       "new", "Tue, 02 Jan 2024"},
      {"GET answered 404", "", [](FakeNetwork& n) { n.last().file(404, "not here"); }, noFailure,
       {"updatingLocalContent", "connectionChanged YES", urlError, "complete", "connectionChanged NO"}, "<none>", ""},
      {"socket error on the HEAD", "Mon, 01 Jan 2024", [](FakeNetwork& n) { n.last().error(7, "Couldn't connect"); },
       noFailure, {"connectionChanged YES", "Error 7 Couldn't connect", "complete", "connectionChanged NO"}, "old",
       "Mon, 01 Jan 2024"},
      {"no temporary folder after a HEAD", "Mon, 01 Jan 2024",
       [](FakeNetwork& n) { n.last().headers(200, {{"Last-Modified", "Tue"}}); },
       [](MemoryFiles& f, bool&) { f.failFolder = true; },
       {"connectionChanged YES", "Error -1 Temp: no room for a folder", "complete", "connectionChanged NO"}, "old",
       "Mon, 01 Jan 2024"},
      {"replacement failed", "", newFeed, [](MemoryFiles& f, bool&) { f.failReplace = true; },
       {"updatingLocalContent", "connectionChanged YES", "receiveProgress 3", "validateFile",
        "Error -2 The replacement failed", "complete", "connectionChanged NO"},
       "<none>", ""},
      {"copy rejected", "Mon, 01 Jan 2024",
       [&](FakeNetwork& n) {
         n.last().headers(200, {{"Last-Modified", "Tue, 02 Jan 2024"}});
         newFeed(n);
       },
       [](MemoryFiles&, bool& accepting) { accepting = false; },
       {"connectionChanged YES", "updatingLocalContent", "connectionChanged YES", "receiveProgress 3", "validateFile",
        "complete", "connectionChanged NO"},
       "old", "Mon, 01 Jan 2024"},
  };
  // Every case starts from an empty store, no failure flags, acceptance on and no events, because
  // all the cases share one fixture and one sync object.
  for (const SyncCase& c : cases) {
    SCOPED_TRACE(c.what);
    files->entries.clear();
    files->folders.clear();
    files->failFolder = files->failReplace = false;
    accept = true;
    events.clear();
    if (*c.localDate != '\0') haveLocalCopy("old", c.localDate);
    c.failures(*files, accept);
    sync.syncWithFile(kLocal);
    c.server(network);
    EXPECT_EQ(events, c.expected);
    EXPECT_EQ(localContent(), c.content);
    EXPECT_EQ(sync.localFileLastDate(), c.date);
    // Every outcome, the failures included, must remove the temporary download folder and end
    // disconnected.
    EXPECT_TRUE(files->folders.empty()) << "no download folder is left behind";
    EXPECT_FALSE(sync.isConnected());
  }
}

// A synchronisation that cannot even start its download still ends in
// `complete`, so whoever waits for it (the update window's busy status) is
// told that it is over.
TEST_F(file_sync, a_download_without_a_folder_still_completes) {
  // Without a folder the sync stops before it opens any socket, yet it still reports the error and
  // then complete.
  files->failFolder = true;
  sync.syncWithFile(kLocal);
  EXPECT_EQ(events, (Events{"Error -1 Temp: no room for a folder", "complete"}));
  EXPECT_TRUE(network.sockets.empty());
}

TEST_F(file_sync, an_owner_that_does_not_answer_validate_file_never_replaces_the_copy) {
  // With no validateFile answer, the downloaded body counts as refused: the copy stays and the
  // folder is still removed.
  sync.validateFile = nullptr;
  haveLocalCopy("old", "");
  sync.syncWithFile(kLocal);
  network.last().file(200, "new");
  EXPECT_EQ(localContent(), "old");
  EXPECT_EQ(events, (Events{"updatingLocalContent", "connectionChanged YES", "complete", "connectionChanged NO"}));
  EXPECT_TRUE(files->folders.empty());
}

TEST_F(file_sync, a_server_without_last_modified_makes_every_synchronisation_download) {
  sync.syncWithFile(kLocal);
  // The GET's headers carry no Last-Modified, so the new copy's stored date is empty and the next
  // sync sends a GET straight away.
  network.last().headers(200);
  network.last().file(200, "v1");
  EXPECT_EQ(localContent(), "v1");
  EXPECT_EQ(sync.localFileLastDate(), "");
  sync.syncWithFile(kLocal);
  EXPECT_EQ(network.last().method, "GET") << "no date to compare: no HEAD";
}

TEST_F(file_sync, a_head_404_without_date_downloads_and_the_get_404_keeps_the_copy) {
  haveLocalCopy("old", "Mon");
  sync.syncWithFile(kLocal);
  // A HEAD 404 has no date to match, so the sync opens a second socket for a GET.
  network.last().headers(404);
  ASSERT_EQ(network.sockets.size(), 2u);
  network.last().file(404, "missing");
  EXPECT_EQ(localContent(), "old");
  EXPECT_EQ(sync.localFileLastDate(), "Mon");
  EXPECT_EQ(events, (Events{"connectionChanged YES", "updatingLocalContent", "connectionChanged YES",
                            std::string("Error 404 ") + kSyncFeedURL, "complete", "connectionChanged NO"}));
}

TEST_F(file_sync, a_new_synchronisation_abandons_the_requests_of_the_one_before) {
  sync.syncWithFile(kLocal);
  // Without a copy the first sync opened a GET. It is kept here so that it can be answered after
  // it has been abandoned.
  auto first = network.sockets[0];
  sync.syncWithFile(kLocal);
  EXPECT_TRUE(first->disconnected);
  events.clear();
  // A late answer on the abandoned socket must give no event and write nothing.
  first->file(200, "stale");
  EXPECT_EQ(events, Events{});
  EXPECT_EQ(localContent(), "<none>");
}

TEST_F(file_sync, without_a_copy_or_its_date_the_last_date_is_empty) {
  EXPECT_EQ(sync.localFileLastDate(), "");
  sync.localFile = kLocal;
  haveLocalCopy("old", "");
  EXPECT_EQ(sync.localFileLastDate(), "");
  files->entries[kLocal].attributes[kRemoteModDateAttribute] = "Mon";
  EXPECT_EQ(sync.localFileLastDate(), "Mon");
}

// A copy on its way that a killed program left beside the local copy is
// cleared by a later synchronisation, once it is older than any transfer of
// another copy of the program can be; without a bound on a transfer's time
// none is.
TEST_F(file_sync, each_synchronisation_clears_copies_older_than_any_transfer) {
  haveLocalCopy("old", "Mon");
  sync.syncWithFile(kLocal);
  files->entries.erase(kLocal);
  sync.syncWithFile(kLocal);
  // The fake records each sweep as the local path and a number. Each sync makes one sweep, with or
  // without a copy, until limits.total is zero.
  const std::string sweep = kLocal.string() + " 120000";
  EXPECT_EQ(files->staleSweeps, (Events{sweep, sweep}));
  sync.limits.total = std::chrono::milliseconds(0);
  sync.syncWithFile(kLocal);
  EXPECT_EQ(files->staleSweeps.size(), 2u);
}
