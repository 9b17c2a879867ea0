// A package that is not the release's, or a transfer that cannot be trusted
// or stalls, is refused by the launched program with its message in the
// update window, and nothing is handed to the installer.
#include "SmallVolume.h"
#include "UpdateDownloadOnDesktop.h"

#include <gtest/gtest.h>


#include <ostream>
#include <string>

using namespace skelby;
using namespace skelby::test;

namespace {

// A package, or a transfer, that must not reach the installer.
struct Refusal {
  const char* name;
  // What the server answers for the package, and the release's fingerprint key.
  enum class Served { longerPackage, otherBytes, genuine, redirectToHttp, untrustedServer, stall } served;
  std::string_view fingerprintKey;
  // The start of what the window shows ("title; message").
  std::string shown;
  friend void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }
};

const std::string kNotTheContents = "Unable to validate the downloaded file; \"" + kBuiltPackage.filename().string() +
                                    "\" does not match the contents that we were expecting.";

const Refusal kRefusals[] = {
    {"a_package_of_another_size", Refusal::Served::longerPackage, update::kPackageFingerprintKey,
     "The file size doesn't match; Please contact Tarnwick as there may be a configuration error: "},
    {"other_bytes_of_the_same_size", Refusal::Served::otherBytes, update::kPackageFingerprintKey, kNotTheContents},
    {"a_fingerprint_made_with_another_key", Refusal::Served::genuine, "somebody else's key", kNotTheContents},
    {"a_redirect_from_https_to_http", Refusal::Served::redirectToHttp, update::kPackageFingerprintKey,
     "Unable to download new version; The server sent us to an address that is not secure (not https)."},
    {"a_certificate_of_another_authority", Refusal::Served::untrustedServer, update::kPackageFingerprintKey,
     "Unable to download new version; SSL certificate problem: "},
    {"a_server_that_stalls", Refusal::Served::stall, update::kPackageFingerprintKey,
     "Unable to download new version; Nothing arrived from the server for 1 second."},
};

class update_download_refused : public UpdateDownloadOnDesktop, public ::testing::WithParamInterface<Refusal> {
 protected:
  CertificateAuthority stranger_{"Somebody Else's Authority"};
  HttpsTestServer strangerServer_{stranger_.issueForLoopback()};
};

}  // namespace

TEST_P(update_download_refused, with_its_message_in_the_window_and_nothing_handed_over) {
  const Refusal& refusal = GetParam();
  const std::string package = contentOf(kBuiltPackage);
  std::string url = server_.url(kPackagePath);
  std::optional<std::string> stallLimit;
  switch (refusal.served) {
    case Refusal::Served::longerPackage: server_.serve(kPackagePath, {200, package + "x"}); break;
    case Refusal::Served::otherBytes: {
      std::string other = package;
      other[other.size() / 2] ^= 0x01;
      server_.serve(kPackagePath, {200, other});
      break;
    }
    case Refusal::Served::genuine: server_.serve(kPackagePath, {200, package}); break;
    case Refusal::Served::redirectToHttp:
      server_.serve(kPackagePath, {302, "", std::nullopt, Delivery::Whole, "http://127.0.0.1:1" + kPackagePath});
      break;
    case Refusal::Served::untrustedServer:
      strangerServer_.serve(kPackagePath, {200, package});
      url = strangerServer_.url(kPackagePath);
      break;
    case Refusal::Served::stall:
      server_.serve(kPackagePath, {200, package, std::nullopt, Delivery::HoldUntilReleased});
      stallLimit = "1000";
      break;
  }
  auto app = startOffering(url, package.size(), fingerprintOf(kBuiltPackage, refusal.fingerprintKey), stallLimit);
  const WindowInfo w = awaitRelease(*app);
  ASSERT_FALSE(HasFailure());
  chooseUpdateNow(w);
  ASSERT_FALSE(HasFailure());
  EXPECT_TRUE(says(*app, refusal.shown)) << app->errorOutput();
  expectNothingHandedOver(*app);
}

INSTANTIATE_TEST_SUITE_P(, update_download_refused, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& row) { return std::string(row.param.name); });

namespace {
class update_download_closed : public UpdateDownloadOnDesktop {};
}  // namespace

// Closing the window during a download, and saying so to its question, ends
// the download with its partial package.
TEST_F(update_download_closed, closing_the_window_during_a_download_leaves_no_partial_package) {
  const std::string package = contentOf(kBuiltPackage);
  server_.serve(kPackagePath, {200, package, std::nullopt, Delivery::HoldHalfway});
  auto app = startOffering(server_.url(kPackagePath), package.size(), fingerprintOf(kBuiltPackage));
  const WindowInfo w = awaitRelease(*app);
  ASSERT_FALSE(HasFailure());
  chooseUpdateNow(w);
  ASSERT_FALSE(HasFailure());
  // The package arrives in a fresh folder beside its place.
  const auto partialArrived = [&] {
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(downloadFolder(), ignored)) {
      if (entry.path().filename() == kBuiltPackage.filename() && entry.path().parent_path() != downloadFolder() &&
          entry.file_size(ignored) > 0) {
        return true;
      }
    }
    return false;
  };
  ASSERT_TRUE(waitUntil([&] { return server_.isHolding() && partialArrived(); })) << app->errorOutput();
  const WindowInfo shortened = awaitDownloadLayout(*app);
  ASSERT_FALSE(HasFailure());
  clickAt(shortened.left + 250, shortened.top + 30);
  pressKeys("ctrl+w");
  // The question: Close (Return) ends the download with the window.
  ASSERT_TRUE(says(*app, "Are you sure you wish to Close the current download?")) << app->errorOutput();
  pressKeys("Return");
  EXPECT_TRUE(waitUntil([] { return !updateWindow(); })) << app->errorOutput();
  EXPECT_TRUE(waitUntil([&] { return noPackageIn(downloadFolder()); })) << app->errorOutput();
  EXPECT_TRUE(app->running());
  server_.releaseHeld();
}

namespace {
class update_download_on_a_full_disk : public UpdateDownloadOnDesktop {};
}  // namespace

// Update Now onto a disk without room for the package: the window says that
// the disk is full, and which folder it holds, and nothing of the transfer
// is left there.
TEST_F(update_download_on_a_full_disk, says_that_the_disk_is_full_and_where) {
  const SmallVolume volume(512 * 1024);
  if (!volume.made()) GTEST_SKIP() << "no small volume: " << volume.whyNot();
  const std::string package = contentOf(kBuiltPackage);
  ASSERT_GT(package.size(), 512u * 1024) << "the package must not fit";
  server_.serve(kPackagePath, {200, package});
  const fs::path caches = volume.folder() / "caches";
  auto app = startWithFeed(feedOffering(server_.url(kPackagePath), package.size(), fingerprintOf(kBuiltPackage)),
                           {{"XDG_DATA_HOME", (root_ / "data").string()},
                            {"XDG_CONFIG_HOME", (root_ / "config").string()},
                            {"XDG_CACHE_HOME", caches.string()}});
  const WindowInfo w = awaitRelease(*app);
  ASSERT_FALSE(HasFailure());
  chooseUpdateNow(w);
  ASSERT_FALSE(HasFailure());
  const fs::path updates = caches / "com.tarnwick.skelby" / "Updates";
  EXPECT_TRUE(says(*app, "Unable to download new version; The disk is full: there is no room for the download in \"" +
                             updates.string() + "\". Make room there and try again."))
      << app->errorOutput();
  EXPECT_FALSE(fs::exists(handedOver()));
  EXPECT_TRUE(waitUntil([&] { return noPackageIn(updates); })) << app->errorOutput();
  EXPECT_TRUE(app->running());
}
