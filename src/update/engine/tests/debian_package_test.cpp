#include "BuildPaths.h"
#include "update/engine/SystemPackagePlatform.h"
#include "update/engine/UpdateActions.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>

namespace {

std::string run(const std::string& command) {
  std::string output;
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), &::pclose);
  std::array<char, 512> buffer{};
  while (pipe && std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) output += buffer.data();
  return output;
}

}  // namespace

// The release the updater installs is the program's own package: the
// desktop must take it for an installer package, and it must carry the
// program, its launcher, desktop entry and icon.
TEST(debian_package, the_builds_package_is_an_installer_package_with_the_program_and_its_desktop_entry) {
  const std::string package = skelby::build::debianPackage;
  EXPECT_TRUE(update::isInstallerPackageType(update::contentTypeOf(package))) << update::contentTypeOf(package);
  const std::string fields = run("dpkg-deb --field '" + package + "' Package Version Architecture");
  EXPECT_NE(fields.find("Package: skelby\n"), std::string::npos) << fields;
  const std::string contents = run("dpkg-deb --contents '" + package + "'");
  for (const char* item : {"./usr/lib/skelby/Skelby.app/Skelby", "./usr/lib/skelby/Skelby.app/Resources/Info-gnustep.plist",
                           "./usr/bin/skelby -> ../lib/skelby/Skelby.app/Skelby",
                           "./usr/share/applications/com.tarnwick.skelby.desktop",
                           "./usr/share/icons/hicolor/256x256/apps/com.tarnwick.skelby.png"}) {
    EXPECT_NE(contents.find(item), std::string::npos) << item;
  }
}
