#include "BuildPaths.h"
#include "IsolatedSettings.h"
#include "ShellCommand.h"
#include "update/install/DesktopPackagePlatform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using skelby::test::runShellCommand;

constexpr const char* kDesktopEntry = "./usr/share/applications/com.tarnwick.skelby.desktop";

}  // namespace

// The release the updater installs is the program's own package: the
// desktop must take it for an installer package, and it must carry the
// program, its launcher, desktop entry and icon.
TEST(debian_package, the_builds_package_is_an_installer_package_with_the_program_and_its_desktop_entry) {
  const std::string package = skelby::build::debianPackage;
  EXPECT_TRUE(update::isInstallerPackageType(update::contentTypeOf(package))) << update::contentTypeOf(package);
  const std::string fields = runShellCommand("dpkg-deb --field '" + package + "' Package Version Architecture").output;
  EXPECT_NE(fields.find("Package: skelby\n"), std::string::npos) << fields;
  const std::string contents = runShellCommand("dpkg-deb --contents '" + package + "'").output;
  for (const char* item : {"./usr/lib/skelby/Skelby.app/Skelby", "./usr/lib/skelby/Skelby.app/Resources/Info-gnustep.plist",
                           "./usr/bin/skelby -> ../lib/skelby/Skelby.app/Skelby", kDesktopEntry,
                           "./usr/share/icons/hicolor/256x256/apps/com.tarnwick.skelby.png"}) {
    EXPECT_NE(contents.find(item), std::string::npos) << item;
  }
}

// Debian's own checks: a package with errors or warnings (no dependency on
// the C library, an executable with its debug information, no copyright
// file ...) is refused by archives and marked by installers.
TEST(debian_package, passes_lintian_without_errors_or_warnings) {
#ifdef SKELBY_SANITIZED_BUILD
  // lintian runs none of the program's code, and its checks of the
  // sanitized build's large executables cost as much as a launch.
  GTEST_SKIP() << "the plain build's package is the one users install";
#endif
  const auto lint = runShellCommand("lintian --fail-on error,warning --tag-display-limit 0 '" +
                                    std::string(skelby::build::debianPackage) + "' 2>&1");
  EXPECT_EQ(lint.status, 0) << lint.output;
}

TEST(debian_package, its_desktop_entry_passes_desktop_file_validate) {
  const std::string entry = (skelby::test::testRoot() / "com.tarnwick.skelby.desktop").string();
  const auto extracted = runShellCommand("dpkg-deb --fsys-tarfile '" + std::string(skelby::build::debianPackage) +
                                         "' | tar -xOf - " + kDesktopEntry + " > '" + entry + "'");
  ASSERT_EQ(extracted.status, 0) << extracted.output;
  const auto validated = runShellCommand("desktop-file-validate '" + entry + "' 2>&1");
  EXPECT_EQ(validated.status, 0) << validated.output;
  // It warns without failing: a warning is a fault too.
  EXPECT_EQ(validated.output, "");
}
