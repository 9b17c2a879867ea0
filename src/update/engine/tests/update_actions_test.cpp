/*
 * Tests UpdateActions by driving its menu and button handlers against fakes and checking what it
 * asks of the desktop, the network and the settings. The fixture builds Hooks whose platform
 * callbacks append a line to panel.calls and return whatever the test has set in its flags.
 * Transfers go to a FakeNetwork and timers to a FakeLoop, so a test finishes a download with
 * network.last() and moves time with loop.advance(). Settings live in memory, and the real package
 * probe is wrapped so that hashes can be counted. Most tests then compare the exact sequence of
 * recorded calls; the first test checks the free dispatch and validation rules on their own.
 */
#include "DiskReplacingFiles.h"
#include "FakeNetwork.h"
#include "MemorySettings.h"
#include "RecordingPanel.h"
#include "services/tests/FakeLoop.h"
#include "update/install/PackageFingerprint.h"
#include "update/engine/UpdateActions.h"
#include "FileContents.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

using namespace update;
using namespace std::chrono_literals;
using update::test::FakeNetwork;
using update::test::RecordingPanel;
using ::testing::ElementsAre;

namespace fs = std::filesystem;

namespace {

// The only bytes that pass verification: the constructor hashes them into the release's "h", and
// any other content of the same length must be refused.
const std::string kPackage = "the package's bytes";

using skelby::test::contentOf;

// Each test gets a fresh folder tree under the temporary directory, keyed by process id, and a new
// UpdateActions built from this fixture's hooks.
class update_actions : public ::testing::Test {
 protected:
  update_actions() {
    // Clears anything a crashed earlier run with the same process id left behind, so each test
    // starts from an empty tree.
    fs::remove_all(root);
    fs::create_directories(root / "Documents");
    fs::create_directories(caches);
    // The release the panel offers: "c" is kPackage's length and "h" is the hash of a reference
    // copy of kPackage. Only a download holding exactly those bytes therefore verifies. The hash
    // result is dereferenced without a check, so a hashing failure here breaks every test.
    panel.release = feed::Json{{"v", "2.0"},
                               {"c", static_cast<std::int64_t>(kPackage.size())},
                               {"u", "https://example.com/get/Skelby-2.0.deb?from=feed"},
                               {"h", *createFileHASH(writeFile(root / "reference", kPackage))},
                               {"b", "2026-12-01 10:00:00"}};
  }
  ~update_actions() override { fs::remove_all(root); }

  // Builds the Hooks handed to UpdateActions. Every lambda captures this fixture, so the flags a
  // test changes after construction still decide what each later call returns.
  UpdateActions::Hooks hooks() {
    UpdateActions::Hooks made;
    made.settings = &settings;
    made.log = [this](const std::string& line) { log.push_back(line); };
    made.setUpdateAvailable = [this](const std::string& value) { record("update available: " + value); };
    // Yields no folder when haveDownloadFolder is false. Otherwise it makes sure the private
    // folder exists, honouring the creation mode it is given, and passes on any error from that.
    made.downloadFolder = [this](FolderCreation creation) -> std::optional<base::Result<fs::path>> {
      if (!haveDownloadFolder) return std::nullopt;
      if (base::Result<void> ready = ensurePrivateFolder(downloads, getuid(), creation); !ready) return ready.error();
      return downloads;
    };
    made.applicationCacheFolder = [this] { return std::optional(caches); };
    // The transfer side gets the fake sockets, a file layer that writes by replacing, and the fake
    // loop's timers and clock, so no real time passes in any test.
    made.download.sockets = network.factory();
    made.download.files = std::make_shared<test::DiskReplacingFiles>();
    made.download.makeTimer = loop.timerFactory();
    made.download.microseconds = [this] { return loop.microseconds(); };
    made.download.log = made.log;
    // A fixed current version, so transfers never depend on the build running the tests.
    made.download.currentVersion = [] { return "1.0 (1)"; };
    PackagePlatform& platform = made.platform;
    platform.optionKeyDown = [this] { return optionDown; };
    platform.chooseSaveFile = [this](const std::string& name, const std::string& extension) {
      record("save dialog: " + name + " (" + extension + ")");
      return saveChoice;
    };
    platform.confirm = [this](const std::string& message, const std::string& explanation, const std::string& action) {
      record("confirm: " + message + " | " + explanation + " | " + action);
      return confirmAnswer;
    };
    platform.inform = [this](const std::string& message, const std::string& explanation) {
      record("inform: " + message + " | " + explanation);
    };
    platform.msgBoxError = [this](const std::string& message, const std::string& reason, const std::string& location) {
      record("error box: " + message + " | " + reason + " | " + location);
    };
    platform.openWebPage = [this](const std::string& url) { record("web page: " + url); };
    platform.reveal = [this](const fs::path& item) { record("reveal: " + item.string()); };
    // Really deletes the item and reports a made-up trash path, so tests can check that the file
    // is gone while the recording keeps the original path.
    platform.moveToTrash = [this](const fs::path& item) -> base::Result<fs::path> {
      record("trash: " + item.string());
      fs::remove_all(item);
      return fs::path("/trash") / item.filename();
    };
    platform.quarantine = [this](const fs::path& file, const std::string& origin) -> base::Result<void> {
      record("quarantine: " + file.filename().string() + " from " + origin);
      // Records the attempt first, so a refused quarantine still shows up among the calls.
      if (quarantineRefused) return base::Error("Operation not supported");
      return {};
    };
    // As the shared MIME database answers: a file that is not there has no type.
    platform.typeOf = [this](const fs::path& file) {
      return fs::exists(file) ? packageType : std::string("application/octet-stream");
    };
    platform.typeDescription = [](const std::string& type) { return "description of " + type; };
    platform.openWithDefaultHandler = [this](const fs::path& package) -> base::Result<void> {
      record("open: " + package.string() + " holding " + contentOf(package));
      // Records before it fails, so the failure tests still see the package that was handed over
      // together with its contents.
      if (handlerFails) return base::Error("No application is registered for this type.");
      return {};
    };
    platform.quit = [this](int code) { record("quit " + std::to_string(code)); };
    // Keeps the completion instead of running it: the test chooses when the handler's window
    // counts as forwarded, and so when the quit timer may start.
    platform.bringHandlerForward = [this](std::function<void()> done) {
      record("bring forward");
      forwarded = std::move(done);
    };
    platform.appName = [] { return std::string("Skelby"); };
    // Wraps the real probe rather than faking it, so verification uses the real fingerprint and
    // identity logic while hashes counts each fingerprint taken.
    made.probe = [this](std::string key) {
      PackageProbe probe = realPackageProbe(std::move(key));
      probe.fingerprint = [this, inner = probe.fingerprint](const fs::path& file) {
        ++hashes;
        return inner(file);
      };
      // Looked at a minute after the download, as a user's next look at the
      // pull-down comes: a file looked at within a tick of its last change
      // proves nothing, and would be hashed again.
      probe.identity = [inner = probe.identity](const fs::path& file) {
        std::optional<FileIdentity> identity = inner(file);
        if (identity) identity->version.seen.tv_sec += 60;
        return identity;
      };
      return probe;
    };
    return made;
  }

  // Every platform callback above goes through here, so panel.calls holds one ordered record of
  // the desktop side.
  void record(const std::string& line) { panel.calls.push_back(line); }

  static fs::path writeFile(const fs::path& file, const std::string& content) {
    std::ofstream(file, std::ios::binary) << content;
    return file;
  }

  // A package downloaded and verified in an earlier run, in the download folder.
  fs::path storedPackage(const std::string& content = kPackage) {
    ASSERT_OK(ensurePrivateFolder(downloads, getuid(), FolderCreation::CreateWhenMissing));
    const fs::path file = writeFile(downloads / "Skelby-2.0.deb", content);
    settings.setLastDownloadedFile(file);
    return file;
  }
  // Takes its argument by value, so it accepts both ensurePrivateFolder results and plain Results.
  // It is static, so it can be used inside helpers that return a value.
  static void ASSERT_OK(const base::Result<void>& result) { ASSERT_TRUE(result.ok()) << result.error().text(); }

  // Whether the last transfer writes a file of `destination`'s name into a
  // fresh folder beside it, where it waits until it is verified.
  bool arrivesFor(const fs::path& destination) {
    // Names a file only once a transfer has been started, so this must run after an action that
    // downloads.
    const std::optional<fs::path>& target = network.last().target;
    // For a destination /r/U/P.deb, a target /r/U/tmp1/P.deb passes. A target of /r/U/P.deb fails
    // the last clause, because the download must not write straight onto the destination.
    return target && target->filename() == destination.filename() &&
           target->parent_path().parent_path() == destination.parent_path() &&
           target->parent_path() != destination.parent_path();
  }

  // No file in the folder but the download lock.
  static bool noPackageIn(const fs::path& folder) {
    // A folder that cannot be read, or does not exist, ends the loop at once and so counts as
    // holding no package.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
      if (entry.path().filename() != kDownloadLockName) return false;
    }
    return true;
  }

  // Runs a download that the fake server answers with `body`.
  void downloadAnswered(const std::string& body) {
    // The private-folder road, so the file arrives in downloads. The fake is then answered with
    // headers first, because the length they announce is what the body is compared with.
    actions.optionsButton_Change("NOW");
    network.last().headers(200, {{"Content-Length", std::to_string(body.size())}});
    network.last().diskFile(200, body);
  }

  // Member initialisers run in declaration order. Everything hooks() captures is declared above
  // actions, so it already exists when actions is built last.
  fs::path root = fs::temp_directory_path() / ("update_actions_" + std::to_string(::getpid()));
  fs::path downloads = root / "Caches" / "com.tarnwick.skelby" / "Updates";
  fs::path caches = root / "Caches" / "com.tarnwick.skelby";
  test::MemorySettings store;
  // A settings layer over the in-memory store whose error reporter drops every message.
  EngineSettings settings{store, [](const std::string&) {}};
  FakeNetwork network;
  services::test::FakeLoop loop;
  RecordingPanel panel;
  std::vector<std::string> log;
  bool haveDownloadFolder = true;
  bool optionDown = false;
  bool confirmAnswer = true;
  bool quarantineRefused = false;
  bool handlerFails = false;
  std::string packageType = "application/vnd.debian.binary-package";
  // Left empty, the save dialog counts as cancelled.
  std::optional<fs::path> saveChoice;
  int hashes = 0;
  std::function<void()> forwarded;  // ends the bring-forward when called
  UpdateActions actions{hooks(), panel};
};

}  // namespace

// The pure rules behind the handlers, checked without any fixture.
TEST(update_actions_rules, dispatch_update_now_roads_and_installer_types) {
  // Menu tags match whatever their letter case, but only exactly: the trailing space in "now "
  // gives none.
  EXPECT_EQ(optionsActionOf("Now"), OptionsAction::installNow);
  EXPECT_EQ(optionsActionOf("download"), OptionsAction::downloadOrSave);
  EXPECT_EQ(optionsActionOf("MOVEUPDATEFILE"), OptionsAction::downloadOrSave);
  EXPECT_EQ(optionsActionOf("ignore"), OptionsAction::ignore);
  EXPECT_EQ(optionsActionOf("prefs"), OptionsAction::preferences);
  EXPECT_EQ(optionsActionOf(""), OptionsAction::none);
  EXPECT_EQ(optionsActionOf("now "), OptionsAction::none);

  // A first argument of 0 opens the web page even with both flags set. With a non-zero first
  // argument, the first flag installs what is already there and the second downloads to the cache;
  // with both false, a chosen file is downloaded.
  EXPECT_EQ(updateNowRoad(0, true, true), UpdateNowRoad::openWebPage);
  EXPECT_EQ(updateNowRoad(-1, false, true), UpdateNowRoad::downloadToCache);
  EXPECT_EQ(updateNowRoad(5, true, false), UpdateNowRoad::installDownloaded);
  EXPECT_EQ(updateNowRoad(5, false, false), UpdateNowRoad::downloadToChosenFile);

  EXPECT_TRUE(isInstallerPackageType("application/vnd.debian.binary-package"));
  // Type names are compared without regard to letter case.
  EXPECT_TRUE(isInstallerPackageType("Application/X-Deb"));
  EXPECT_FALSE(isInstallerPackageType("application/x-iso9660-image"));

  for (const char* url : {"https://example.com/notes", "HTTPS://example.com"}) EXPECT_TRUE(isSecureWebAddress(url)) << url;
  // Only https with a non-empty host and no spaces or control characters counts as secure. A bare
  // option word is refused too.
  for (const char* url : {"http://example.com/", "file:///etc/passwd", "https://", "https:///x", "javascript:alert(1)",
                          "https://exa mple.com/", "https://example.com/\n", "--help"}) {
    EXPECT_FALSE(isSecureWebAddress(url)) << url;
  }
  EXPECT_TRUE(liesInside("/a/b/c.deb", "/a/b"));
  // Paths are normalised before they are compared: x/.. cancels out, so this one lies inside /a/b.
  // In the next case, /a/b/.. climbs out to /a.
  EXPECT_TRUE(liesInside("/a/b/x/../c.deb", "/a/b"));
  EXPECT_FALSE(liesInside("/a/b/../c.deb", "/a/b"));
  // The comparison is by whole path components, so /a/bc is not inside /a/b, and a folder does not
  // lie inside itself.
  EXPECT_FALSE(liesInside("/a/bc/d.deb", "/a/b"));
  EXPECT_FALSE(liesInside("/a/b", "/a/b"));
}

TEST_F(update_actions, a_release_without_a_package_opens_only_a_secure_page) {
  // A size of 0 means the release has no package, so "now" can only open its page. The page must
  // be https: the http form gets an error box and no socket is ever opened.
  panel.release->at("c") = 0;
  panel.release->at("u") = "https://example.com/skelby/2.0";
  actions.optionsButton_Change("now");
  panel.release->at("u") = "http://example.com/skelby/2.0";
  actions.optionsButton_Change("now");
  EXPECT_THAT(panel.calls, ElementsAre("web page: https://example.com/skelby/2.0",
                                       "error box: Unable to open the release's web page | "
                                       "\"http://example.com/skelby/2.0\" is not a secure web address. | "
                                       "YsUpdateEngineV9.optionsButton.Change"));
  EXPECT_TRUE(network.sockets.empty());
}

TEST_F(update_actions, update_now_downloads_into_the_private_folder_replacing_a_stale_file) {
  // A leftover file with the package's name is removed before the transfer starts, and the new
  // bytes go to a fresh subfolder, not onto that name.
  fs::create_directories(downloads);
  writeFile(downloads / "Skelby-2.0.deb", "stale");
  actions.optionsButton_Change("now");
  ASSERT_EQ(network.sockets.size(), 1u);
  EXPECT_TRUE(arrivesFor(downloads / "Skelby-2.0.deb"));
  EXPECT_FALSE(fs::exists(downloads / "Skelby-2.0.deb"));
  // The download folder is left readable, writable and enterable by its owner alone.
  EXPECT_EQ(fs::status(downloads).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_TRUE(actions.isDownloading());
}

TEST_F(update_actions, a_feed_address_naming_no_file_downloads_nothing) {
  // A path ending in ".." gives no file name to save under. Both download roads refuse before any
  // socket is opened.
  panel.release->at("u") = "https://example.com/get/..";
  actions.optionsButton_Change("now");
  actions.optionsButton_Change("download");
  EXPECT_TRUE(network.sockets.empty());
  EXPECT_EQ(panel.callsStartingWith("error: Unable to download new version").size(), 2u);
}

TEST_F(update_actions, a_genuine_download_is_remembered_marked_and_offered_for_update) {
  // Only after verification is the file quarantined with the feed's address as its origin,
  // remembered in settings and offered for update.
  downloadAnswered(kPackage);
  EXPECT_THAT(panel.callsStartingWith("quarantine"),
              ElementsAre("quarantine: Skelby-2.0.deb from https://example.com/get/Skelby-2.0.deb?from=feed"));
  EXPECT_EQ(panel.calls.back(), "downloaded layout: Downloaded version 2.0 | Click \"Update\" when ready to install.");
  EXPECT_EQ(actions.downloadedFile(), downloads / "Skelby-2.0.deb");
  EXPECT_EQ(settings.lastDownloadedFile("test"), downloads / "Skelby-2.0.deb");
  // Each rebuild of the pull-down asks again; once the package has been
  // found genuine under its own name it is not hashed again.
  EXPECT_TRUE(actions.haveAlreadyDownloadThisFile());
  // The identity wrapper dates each look a minute after the file's last change, so the later
  // checks can trust the recorded identity and skip hashing.
  const int hashed = hashes;
  EXPECT_TRUE(actions.haveAlreadyDownloadThisFile());
  EXPECT_TRUE(actions.haveAlreadyDownloadThisFile());
  EXPECT_EQ(hashes, hashed);
}

TEST_F(update_actions, a_refused_quarantine_is_reported_and_the_package_still_offered) {
  // Quarantine failing is reported in an error box but does not block the package: the panel still
  // ends on the downloaded layout.
  quarantineRefused = true;
  downloadAnswered(kPackage);
  EXPECT_THAT(panel.callsStartingWith("error box"),
              ElementsAre("error box: Failed to Add Quarantine to \"Skelby-2.0.deb\" | Operation not supported | "
                          "YsUpdateEngineV9.downloader.FileReceived"));
  EXPECT_EQ(panel.calls.back().rfind("downloaded layout", 0), 0u);
}

TEST_F(update_actions, a_download_of_other_bytes_is_refused_and_removed) {
  // Same length as the package, so only the content hash can catch it. The file is deleted,
  // nothing is remembered and nothing is quarantined.
  downloadAnswered(std::string(kPackage.size(), 'x'));
  EXPECT_THAT(panel.callsStartingWith("error:"),
              ElementsAre("error: Unable to validate the downloaded file | \"Skelby-2.0.deb\" does not match the "
                          "contents that we were expecting."));
  EXPECT_THAT(panel.callsStartingWith("quarantine"), ElementsAre());
  EXPECT_TRUE(noPackageIn(downloads));
  EXPECT_EQ(actions.downloadedFile(), std::nullopt);
  EXPECT_EQ(settings.lastDownloadedFile("test"), std::nullopt);
}

TEST_F(update_actions, update_hands_the_package_over_hides_and_quits_100_ms_later) {
  downloadAnswered(kPackage);
  panel.calls.clear();
  // The button label is matched without regard to letter case. The handover opens the package,
  // hides the panel and asks for the handler's window.
  actions.buttonUpdateAction_Action("UPDATE");
  EXPECT_THAT(panel.calls, ElementsAre("open: " + (downloads / "Skelby-2.0.deb").string() + " holding " + kPackage,
                                       "hide", "bring forward"));
  // The quit waits for the handler's window to be brought forward.
  loop.advance(1s);
  // A second passes with nothing new, because the quit timer only starts once the bring-forward
  // completes.
  EXPECT_EQ(panel.calls.size(), 3u);
  ASSERT_TRUE(forwarded);
  forwarded();
  // 99 ms after forwarding, still nothing new; the quit with code 0 comes at exactly 100 ms.
  loop.advance(99ms);
  EXPECT_EQ(panel.calls.size(), 3u);
  loop.advance(1ms);
  EXPECT_EQ(panel.calls.back(), "quit 0");
}

TEST_F(update_actions, a_package_changed_after_its_check_is_not_handed_over) {
  downloadAnswered(kPackage);
  // Overwritten with bytes of the same length after its verification, so the Update path must hash
  // the package again and not rely on the earlier check.
  writeFile(downloads / "Skelby-2.0.deb", std::string(kPackage.size(), 'y'));
  panel.calls.clear();
  actions.buttonUpdateAction_Action("Update");
  EXPECT_THAT(panel.calls, ElementsAre("error: Unable to validate the downloaded file | \"Skelby-2.0.deb\" does not "
                                       "match the contents that we were expecting."));
}

TEST_F(update_actions, a_handler_that_cannot_start_leaves_the_program_running_and_reveals_the_package) {
  downloadAnswered(kPackage);
  handlerFails = true;
  panel.calls.clear();
  actions.buttonUpdateAction_Action("Update");
  // A second passes and no quit is recorded: after the error box, the package is revealed so the
  // user can open it by hand.
  loop.advance(1s);
  const std::string package = (downloads / "Skelby-2.0.deb").string();
  EXPECT_THAT(panel.calls,
              ElementsAre("open: " + package + " holding " + kPackage,
                          "error box: Unable to launch the update file \"Skelby-2.0.deb\". | No application is "
                          "registered for this type.\nThe desktop has prevented us from automatically launching this "
                          "update file, please manually double click it to open it. | YsUpdateEngineV9.performUpdate",
                          "reveal: " + package));
}

TEST_F(update_actions, update_with_option_reveals_and_another_type_asks_for_a_manual_install) {
  downloadAnswered(kPackage);
  panel.calls.clear();
  // With the modifier key down, Update only reveals the package. Once the key is up, a type that
  // is not an installer package gets manual-install instructions. A label other than Update
  // records nothing.
  optionDown = true;
  actions.buttonUpdateAction_Action("Update");
  optionDown = false;
  packageType = "application/x-iso9660-image";
  actions.buttonUpdateAction_Action("Update");
  actions.buttonUpdateAction_Action("Something else");
  const std::string package = (downloads / "Skelby-2.0.deb").string();
  EXPECT_THAT(panel.calls,
              ElementsAre("reveal: " + package,
                          "inform: Please manually install this update. | This version of Skelby doesn't know how to "
                          "install this \"description of application/x-iso9660-image\", so please perfom a manual "
                          "update.\n1. Quit \"Skelby\".\n2. Double click the file \"Skelby-2.0.deb\".",
                          "reveal: " + package));
}

TEST_F(update_actions, a_package_saved_elsewhere_is_installed_from_a_copy_in_the_private_folder) {
  // The remembered package lies outside the private folder. "now" installs from a copy made inside
  // downloads and leaves the user's file where it was.
  const fs::path saved = writeFile(root / "Documents" / "Skelby-2.0.deb", kPackage);
  settings.setLastDownloadedFile(saved);
  actions.optionsButton_Change("now");
  EXPECT_THAT(panel.calls, ElementsAre("open: " + (downloads / "Skelby-2.0.deb").string() + " holding " + kPackage,
                                       "hide", "bring forward"));
  EXPECT_TRUE(fs::exists(saved));
}

TEST_F(update_actions, save_moves_a_verified_package_and_reports_a_failed_move) {
  const fs::path stored = storedPackage();
  // A destination whose folder does not exist makes the move fail. The error box is shown and the
  // remembered file stays the stored one.
  saveChoice = root / "no such folder" / "Skelby-2.0.deb";
  actions.optionsButton_Change("moveUpdateFile");
  EXPECT_EQ(panel.calls.back().rfind("error box: Unable to save the update to \"Skelby-2.0.deb\" | ", 0), 0u)
      << panel.calls.back();
  EXPECT_EQ(settings.lastDownloadedFile("test"), stored);

  // A successful save moves the package: the stored file is gone, and both the settings and the
  // actions now point at the chosen path, which is then revealed.
  saveChoice = root / "Documents" / "Mine.deb";
  actions.optionsButton_Change("moveUpdateFile");
  EXPECT_EQ(panel.calls.back(), "reveal: " + saveChoice->string());
  EXPECT_EQ(settings.lastDownloadedFile("test"), saveChoice);
  EXPECT_EQ(actions.downloadedFile(), saveChoice);
  EXPECT_FALSE(fs::exists(stored));
  EXPECT_THAT(panel.callsStartingWith("save dialog"), ElementsAre("save dialog: Skelby-2.0.deb (deb)",
                                                                  "save dialog: Skelby-2.0.deb (deb)"));
}

TEST_F(update_actions, download_to_a_chosen_file_or_nothing_when_cancelled) {
  // With no saveChoice the dialog counts as cancelled, so no transfer starts. The second try
  // starts one toward the chosen name, through a fresh folder beside it.
  actions.optionsButton_Change("download");
  EXPECT_TRUE(network.sockets.empty());
  saveChoice = root / "Documents" / "Chosen.deb";
  actions.optionsButton_Change("download");
  ASSERT_EQ(network.sockets.size(), 1u);
  EXPECT_TRUE(arrivesFor(*saveChoice));
}

// "Download this update..." onto a file the user agreed to replace: a
// cancelled download, and one that brings other bytes, leave it as it was;
// only the verified package takes its place.
TEST_F(update_actions, a_download_over_the_users_file_replaces_it_only_with_the_verified_package) {
  // The chosen place already holds a file. The three rounds are: cancelled midway, wrong bytes,
  // then the real package.
  saveChoice = writeFile(root / "Documents" / "Skelby-2.0.deb", "the user's file");
  actions.optionsButton_Change("download");
  network.last().progress(5, static_cast<std::int64_t>(kPackage.size()));
  actions.buttonUpdateAction_Action("Cancel");
  EXPECT_EQ(contentOf(*saveChoice), "the user's file");

  actions.optionsButton_Change("download");
  network.last().diskFile(200, std::string(kPackage.size(), 'x'));
  EXPECT_EQ(contentOf(*saveChoice), "the user's file");
  EXPECT_EQ(settings.lastDownloadedFile("test"), std::nullopt);

  actions.optionsButton_Change("download");
  network.last().diskFile(200, kPackage);
  EXPECT_EQ(contentOf(*saveChoice), kPackage);
  EXPECT_EQ(settings.lastDownloadedFile("test"), saveChoice);
  // Nothing of the three transfers is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(root / "Documents"), fs::directory_iterator()), 1);
}

TEST_F(update_actions, ignore_asks_first_and_a_second_choice_stops_ignoring) {
  const std::string h = panel.release->at("h");
  // The first choice asks for confirmation and stores the release's hash as the ignored id. The
  // second clears it without asking, republishes the release's value and rebuilds the pull-down.
  actions.optionsButton_Change("ignore");
  EXPECT_EQ(settings.ignoreUpdateID(), h);
  actions.optionsButton_Change("ignore");
  EXPECT_EQ(settings.ignoreUpdateID(), "");
  EXPECT_THAT(panel.calls,
              ElementsAre("confirm: Are you sure you want to ignore this version? | You will no longer be notified "
                          "about this update, \nthis update will still appear when selecting \"Check for Updates...\" "
                          "from the Skelby menu. | Ignore",
                          "update available: ", "update available: 2026-12-01 10:00:00", "rebuild pull-down"));
  // A refused confirmation leaves the id empty and records nothing beyond the confirm line.
  confirmAnswer = false;
  actions.optionsButton_Change("ignore");
  EXPECT_EQ(settings.ignoreUpdateID(), "");
}

TEST_F(update_actions, reset_cache_trashes_only_what_lies_in_the_engines_folders) {
  // The feed file lies in the cache folder and the remembered package lies in Documents. Only the
  // first is trashed, together with the download folder, yet the remembered path is still
  // forgotten.
  const fs::path feed = writeFile(caches / "skelby1x.ysuf", "feed");
  panel.feedFile = feed;
  const fs::path saved = writeFile(root / "Documents" / "Skelby-2.0.deb", kPackage);
  settings.setLastDownloadedFile(saved);
  fs::create_directories(downloads);
  actions.prefsResetCache_Action();
  EXPECT_THAT(panel.calls, ElementsAre("forget feed", "trash: " + feed.string(), "trash: " + downloads.string()));
  EXPECT_TRUE(fs::exists(saved));
  EXPECT_EQ(settings.lastDownloadedFile("test"), std::nullopt);

  panel.calls.clear();
  // With a package inside the download folder, that package is trashed first, before the feed is
  // forgotten and the folder itself is trashed.
  const fs::path stored = storedPackage();
  actions.prefsResetCache_Action();
  EXPECT_THAT(panel.calls, ElementsAre("trash: " + stored.string(), "forget feed", "trash: " + downloads.string()));
}

TEST_F(update_actions, reset_cache_with_option_only_reveals_the_download_folder) {
  // Holding the modifier turns reset into a reveal of the download folder, and nothing is removed.
  storedPackage();
  optionDown = true;
  actions.prefsResetCache_Action();
  EXPECT_THAT(panel.calls, ElementsAre("reveal: " + downloads.string()));
  EXPECT_TRUE(fs::exists(downloads / "Skelby-2.0.deb"));
}

// Two running copies share the download folder: while one downloads, the
// other neither downloads nor touches its file; the lock goes with the end
// of the transfer.
TEST_F(update_actions, one_download_at_a_time_per_user) {
  ASSERT_OK(ensurePrivateFolder(downloads, getuid(), FolderCreation::CreateWhenMissing));
  const fs::path othersPartial = writeFile(downloads / "Skelby-2.0.deb", "half");
  {
    // Stands in for a second running copy. The lock lives until this block ends, and while it is
    // held both download roads give the same error.
    base::Result<DownloadLock> otherCopy = DownloadLock::take(downloads, "Skelby");
    ASSERT_TRUE(otherCopy.ok()) << otherCopy.error().text();
    for (const char* tag : {"now", "download"}) {
      SCOPED_TRACE(tag);
      saveChoice = root / "Documents" / "Chosen.deb";
      actions.optionsButton_Change(tag);
      EXPECT_EQ(panel.calls.back(), "error: Unable to download new version | Another copy of Skelby is downloading an "
                                    "update. Try again once it has finished.");
    }
    EXPECT_TRUE(network.sockets.empty());
    // The other copy's partial file is neither removed nor overwritten.
    EXPECT_EQ(contentOf(othersPartial), "half");
  }
  actions.optionsButton_Change("now");
  ASSERT_EQ(network.sockets.size(), 1u);
  // The transfer holds the lock, so a second take fails while it runs. Cancelling frees it, and a
  // one-byte answer that fails verification frees it too.
  EXPECT_FALSE(DownloadLock::take(downloads, "Skelby").ok()) << "held while the transfer runs";
  actions.buttonUpdateAction_Action("Cancel");
  EXPECT_TRUE(DownloadLock::take(downloads, "Skelby").ok()) << "let go when it ends";
  downloadAnswered("x");  // a failed transfer lets go too
  EXPECT_TRUE(DownloadLock::take(downloads, "Skelby").ok());
}

// A package another copy downloaded and verified is installed, not replaced.
TEST_F(update_actions, update_now_installs_a_genuine_package_another_copy_left_in_the_folder) {
  ASSERT_OK(ensurePrivateFolder(downloads, getuid(), FolderCreation::CreateWhenMissing));
  // A genuine package already in the folder is found by its hash, so "now" installs it without
  // opening a socket and remembers it.
  writeFile(downloads / "Skelby-2.0.deb", kPackage);
  actions.optionsButton_Change("now");
  EXPECT_TRUE(network.sockets.empty());
  EXPECT_THAT(panel.calls, ElementsAre("open: " + (downloads / "Skelby-2.0.deb").string() + " holding " + kPackage,
                                       "hide", "bring forward"));
  EXPECT_EQ(settings.lastDownloadedFile("test"), downloads / "Skelby-2.0.deb");
}

// A verified package removed before Update is reported missing, not handed
// to the desktop as a file of no known type.
TEST_F(update_actions, update_reports_a_package_gone_since_its_check) {
  downloadAnswered(kPackage);
  // Removed after verification, so the Update check reports the missing path instead of passing a
  // file of unknown type to the handler.
  fs::remove(downloads / "Skelby-2.0.deb");
  panel.calls.clear();
  actions.buttonUpdateAction_Action("Update");
  EXPECT_THAT(panel.calls, ElementsAre("error: Unable to validate the downloaded file | \"" +
                                       (downloads / "Skelby-2.0.deb").string() + "\" doesn't exist."));
}

// "Download this update..." to a symbolic link replaces the link, once the
// package is there, and leaves the file it pointed to alone, for a new
// download and for a verified package moved there alike.
TEST_F(update_actions, a_chosen_place_that_is_a_link_is_replaced_not_written_through) {
  const fs::path victim = writeFile(root / "Documents" / "thesis.txt", "my thesis");
  saveChoice = root / "Documents" / "Skelby-2.0.deb";
  // The chosen name is a link to an unrelated file. The link must stay until the package is ready,
  // then be replaced as a link, so the file it pointed to keeps its content.
  fs::create_symlink(victim, *saveChoice);
  actions.optionsButton_Change("download");
  ASSERT_EQ(network.sockets.size(), 1u);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(*saveChoice))) << "kept until the package is there";
  network.last().headers(200, {{"Content-Length", std::to_string(kPackage.size())}});
  network.last().diskFile(200, kPackage);
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(*saveChoice)));
  EXPECT_EQ(contentOf(victim), "my thesis");
  EXPECT_EQ(contentOf(*saveChoice), kPackage);

  // The same check for a move: the link is replaced and the target is left alone.
  fs::remove(*saveChoice);
  storedPackage();
  fs::create_symlink(victim, *saveChoice);
  actions.optionsButton_Change("moveUpdateFile");
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(*saveChoice)));
  EXPECT_EQ(contentOf(victim), "my thesis");
  EXPECT_EQ(contentOf(*saveChoice), kPackage);
}

// Save this update... onto another volume: a whole copy takes the place of
// what lies there (a link included, its target left alone), and the package
// leaves the download folder.
TEST_F(update_actions, saving_to_another_volume_replaces_the_chosen_place_whole) {
  // Needs a writable /dev/shm on a different device from the test root. Otherwise the move could
  // be a plain rename, so the test is skipped.
  struct stat shm {}, here {};
  if (::stat("/dev/shm", &shm) != 0 || ::stat(root.c_str(), &here) != 0 || shm.st_dev == here.st_dev ||
      ::access("/dev/shm", W_OK) != 0) {
    GTEST_SKIP() << "no writable folder on another volume";
  }
  char pattern[] = "/dev/shm/skelby-save-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path elsewhere = pattern;
  const fs::path victim = writeFile(elsewhere / "thesis.txt", "my thesis");
  saveChoice = elsewhere / "Skelby-2.0.deb";
  fs::create_symlink(victim, *saveChoice);
  const fs::path stored = storedPackage();
  actions.optionsButton_Change("moveUpdateFile");
  EXPECT_EQ(panel.calls.back(), "reveal: " + saveChoice->string());
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(*saveChoice)));
  EXPECT_EQ(contentOf(*saveChoice), kPackage);
  EXPECT_EQ(contentOf(victim), "my thesis");
  EXPECT_FALSE(fs::exists(stored));
  // Exactly two entries, the untouched target and the package, so no temporary file of the
  // cross-volume copy is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 2);
  fs::remove_all(elsewhere);
}
