#pragma once
// The launched program offered the build's own Debian package by a signed
// feed of the test's HTTPS server, with a stand-in for the desktop's package
// installer registered in the test's own data folder (so no real installer
// starts), which writes down the file it was given.

#include "BuildPaths.h"
#include "TestKeys.h"
#include "UpdateWindowOnDesktop.h"
#include "XInput.h"
#include "update/install/DownloadLock.h"
#include "update/install/PackageFingerprint.h"
#include "FileContents.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skelby::test {

namespace fs = std::filesystem;
using Delivery = HttpsTestServer::Delivery;

inline const fs::path kBuiltPackage = build::debianPackage;
inline const std::string kPackagePath = "/skelby/" + kBuiltPackage.filename().string();

inline fs::path writeFile(const fs::path& file, const std::string& content) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
  return file;
}

// A signed feed whose one release, built after the running program, is the
// package at `url` of `size` bytes with that fingerprint.
inline std::string feedOffering(const std::string& url, std::size_t size, const std::string& fingerprint) {
  nlohmann::ordered_json release = {{"h", fingerprint},
                                    {"v", "9.0"},
                                    {"i", "# What's new\n* Installs itself."},
                                    {"t", 3},
                                    {"a", {"x86_64", "arm64"}},
                                    {"d", "2024-05-10 09:00:00"},
                                    {"b", "2099-01-01 00:00:00"},
                                    {"m", "1.0"},
                                    {"c", size},
                                    {"s", 3 * size},
                                    {"u", url}};
  const nlohmann::ordered_json feed = {{"bundleIdentifier", "com.tarnwick.skelby"}, {"f", 9}, {"items", {release}}};
  const update::Bytes signed_ = update::test::signedFeed(feed.dump());
  return std::string(signed_.begin(), signed_.end());
}

inline std::string fingerprintOf(const fs::path& file, std::string_view key = update::kPackageFingerprintKey) {
  const base::Result<std::string> made = update::createFileHASH(file, key);
  if (!made) throw std::runtime_error(made.error().text());
  return *made;
}

// Where the update panel's controls lie in the window: the options
// pull-down's gear, the bar and the button beside it.
inline constexpr int kGearX = 555, kGearY = 36;
inline constexpr int kBarLeft = 80, kBarTop = 61, kBarWidth = 398, kBarHeight = 20;
inline constexpr int kButtonX = 535, kButtonY = 33;

class UpdateDownloadOnDesktop : public UpdateWindowOnDesktop {
 protected:
  void SetUp() override {
    UpdateWindowOnDesktop::SetUp();
    registerStandInInstaller();
  }

  // The desktop's handler for Debian packages: a stand-in of the test's own
  // data folder that writes down the file it was given.
  void registerStandInInstaller() {
    const fs::path handler = writeFile(root_ / "bin" / "stand-in-installer",
                                       "#!/bin/sh\nprintf '%s' \"$1\" > '" + handedOver().string() + ".part'\nmv '" +
                                           handedOver().string() + ".part' '" + handedOver().string() + "'\n");
    fs::permissions(handler, fs::perms::owner_all);
    writeFile(root_ / "data" / "applications" / "skelby-stand-in-installer.desktop",
              "[Desktop Entry]\nType=Application\nName=Stand-in Installer\nExec=" + handler.string() +
                  " %f\nMimeType=application/vnd.debian.binary-package;\n");
    writeFile(root_ / "config" / "mimeapps.list",
              "[Default Applications]\napplication/vnd.debian.binary-package=skelby-stand-in-installer.desktop\n");
  }

  fs::path handedOver() const { return root_ / "handed-over"; }

  // The program offered that package, with the stall limit given or its own.
  std::unique_ptr<launch::LaunchedSkelby> startOffering(const std::string& url, std::size_t size,
                                                        const std::string& fingerprint,
                                                        std::optional<std::string> stallLimit = std::nullopt) {
    launch::Environment environment{{"XDG_DATA_HOME", (root_ / "data").string()},
                                    {"XDG_CONFIG_HOME", (root_ / "config").string()}};
    if (stallLimit) environment.push_back({"SKELBY_TEST_PACKAGE_STALL_MS", *stallLimit});
    return startWithFeed(feedOffering(url, size, fingerprint), environment);
  }

  // The download layout: the notes gone, the window as short as it may be.
  WindowInfo awaitDownloadLayout(const launch::LaunchedSkelby& app) {
    WindowInfo found;
    EXPECT_TRUE(waitUntil([&] {
      const auto window = updateWindow();
      if (!window || window->height > 200) return false;
      found = *window;
      return true;
    })) << "the update window without its notes\n"
        << app.errorOutput();
    return found;
  }

  // The release offered at launch: the update panel with its pull-down.
  WindowInfo awaitRelease(const launch::LaunchedSkelby& app) {
    const WindowInfo w = awaitWindow(app, 600, 500);
    EXPECT_TRUE(says(app, "9.0 is available for this Mac.")) << app.errorOutput();
    return w;
  }

  // Update Now, the first of the four rows of the options pull-down.
  void chooseUpdateNow(const WindowInfo& w) { chooseOptionsRow(w, 4); }

  // The row of the options pull-down, counted from its last (1: Preferences,
  // 2: Ignore 9.0, 3: Download this update..., 4: Update Now).
  void chooseOptionsRow(const WindowInfo& w, std::size_t fromTheEnd) {
    clickAt(w.left + kGearX, w.top + kGearY);
    const std::optional<WindowInfo> menu = awaitMenuBelow(w.left + kGearX, w.top + kGearY);
    ASSERT_TRUE(menu) << "the options pull-down's menu";
    // Its captions, counted from the bottom (Preferences, Ignore 9.0,
    // Download this update..., Update Now): above them lie the pull-down's
    // blank face row and whatever the menu is drawn under.
    // The same rows in two pictures in a row: the menu is drawn whole.
    std::vector<std::pair<int, int>> rows, before;
    ASSERT_TRUE(waitUntil([&] {
      before = std::exchange(rows, textLines(grab(*menu), *menu));
      return rows.size() >= 4 && rows == before;
    }));
    const auto row = rows[rows.size() - fromTheEnd];
    clickAt(menu->left + menu->width / 2, menu->top + row.first + row.second / 2);
  }

  // No file in the folder but the download lock, which stays for the next download.
  static bool noPackageIn(const fs::path& folder) {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
      if (entry.path().filename() != update::kDownloadLockName) return false;
    }
    return true;
  }

  // Nothing reached the installer and no package is left in the download folder.
  void expectNothingHandedOver(const launch::LaunchedSkelby& app) {
    EXPECT_FALSE(fs::exists(handedOver())) << contentOf(handedOver());
    // A refused package is removed right after its message.
    EXPECT_TRUE(waitUntil([&] { return noPackageIn(downloadFolder()); }));
    EXPECT_TRUE(app.running());
  }
};

}  // namespace skelby::test
