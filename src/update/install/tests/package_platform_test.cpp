#include "IsolatedSettings.h"
#include "KeptEnvironment.h"
#include "RunLoopUntil.h"
#include "kit/ExtendedAttributes.h"
#include "update/install/DesktopPackagePlatform.h"
#include "FileContents.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>

using namespace update;
namespace fs = std::filesystem;

namespace {

using skelby::test::contentOf;

fs::path writeFile(const fs::path& file, const std::string& content) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
  return file;
}

// The start of a Debian package (an "ar" archive whose first member is
// "debian-binary"), which is what the shared MIME database looks for.
std::string debianPackageBytes() {
  return std::string("!<arch>\ndebian-binary   1700000000  0     0     100644  4         `\n2.0\n") +
         std::string(200, '\0');
}

std::string dataHome() { return std::getenv("XDG_DATA_HOME"); }
std::string configHome() { return std::getenv("XDG_CONFIG_HOME"); }

}  // namespace

TEST(package_platform, marks_a_download_with_its_origin_and_the_program) {
  const fs::path file = writeFile(skelby::test::testRoot() / "Skelby-2.0.deb", "package");
  ASSERT_TRUE(markDownloadedFile(file, "https://example.com/Skelby-2.0.deb", "com.tarnwick.skelby").ok());
  const auto origin = Pelkit::xattrGet(file.string(), kOriginURLAttribute);
  const auto creator = Pelkit::xattrGet(file.string(), kCreatorAttribute);
  ASSERT_TRUE(origin && creator);
  EXPECT_EQ(std::string(origin->begin(), origin->end()), "https://example.com/Skelby-2.0.deb");
  EXPECT_EQ(std::string(creator->begin(), creator->end()), "com.tarnwick.skelby");

  const base::Result<void> refused = markDownloadedFile(skelby::test::testRoot() / "gone.deb", "https://x/y", "z");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().text(), "The attribute user.xdg.origin.url cannot be set: No such file or directory");
  EXPECT_EQ(refused.error().errorNumber(), ENOENT);
}

TEST(package_platform, a_debian_package_is_an_installer_package_by_its_content) {
  const fs::path package = writeFile(skelby::test::testRoot() / "Skelby-2.0.deb", debianPackageBytes());
  EXPECT_TRUE(isInstallerPackageType(contentTypeOf(package))) << contentTypeOf(package);
  const fs::path notes = writeFile(skelby::test::testRoot() / "notes.txt", "plain words\n");
  EXPECT_EQ(contentTypeOf(notes), "text/plain");
  EXPECT_FALSE(isInstallerPackageType(contentTypeOf(notes)));
  EXPECT_FALSE(contentTypeDescription("application/vnd.debian.binary-package").empty());
}

// The desktop's handler for Debian packages: a stand-in registered in the
// test's own data folder, which writes down the file it was given to
// `record` and stays open, as an installer does while the user installs, with
// every descriptor it inherited.
void registerStandInInstaller(const fs::path& record) {
  const fs::path handler = writeFile(skelby::test::testRoot() / "bin" / "stand-in-installer",
                                     "#!/bin/sh\nprintf '%s' \"$1\" > '" + record.string() + ".part'\nmv '" +
                                         record.string() + ".part' '" + record.string() + "'\nexec sleep 60\n");
  fs::permissions(handler, fs::perms::owner_all);
  writeFile(fs::path(dataHome()) / "applications" / "skelby-stand-in-installer.desktop",
            "[Desktop Entry]\nType=Application\nName=Stand-in Installer\nExec=" + handler.string() +
                " %f\nMimeType=application/vnd.debian.binary-package;\n");
  writeFile(fs::path(configHome()) / "mimeapps.list",
            "[Default Applications]\napplication/vnd.debian.binary-package=skelby-stand-in-installer.desktop\n");
}

TEST(package_platform, hands_a_package_to_the_desktops_handler_of_its_type_and_does_not_wait_for_it) {
  const fs::path record = skelby::test::testRoot() / "handed-over";
  registerStandInInstaller(record);
  const fs::path package = writeFile(skelby::test::testRoot() / "with space's" / "Skelby-2.0.deb", debianPackageBytes());
  const auto start = std::chrono::steady_clock::now();
  const base::Result<void> opened = openWithDefaultHandler(package);
  ASSERT_TRUE(opened.ok()) << opened.error().text();
  // The hand-off ends once the handler has started, long before it does.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  ASSERT_TRUE(skelby::test::runFoundationLoopUntil([&] { return fs::exists(record); }, std::chrono::seconds(20)));
  EXPECT_EQ(contentOf(record), package.string());
}

// An opener that cannot start at all is not taken for one that is slow to
// start the handler, nor for one that ended in failure: the sentence says
// which happened, and how the opener ended.
TEST(package_platform, the_opener_that_fails_is_told_by_how_it_failed) {
  const fs::path record = skelby::test::testRoot() / "handed-over";
  registerStandInInstaller(record);
  const fs::path package = writeFile(skelby::test::testRoot() / "Skelby-2.0.deb", debianPackageBytes());
  skelby::test::KeptEnvironmentVariable path("PATH");
  const fs::path bin = skelby::test::testRoot() / "openers";
  const struct {
    const char* title;
    const char* script;  // the stand-in opener's body; none: no opener at all
    const char* text;
    int errorNumber;
  } cases[] = {
      {"missing", nullptr,
       "The desktop's opener could not open it with Stand-in Installer: gio could not be started: No such file or "
       "directory",
       ENOENT},
      {"still starting the handler", "exec /bin/sleep 60",
       "The desktop's opener did not start Stand-in Installer within 1 second.", 0},
      {"failed", "echo 'gio: no such handler' >&2; exit 2",
       "The desktop's opener could not open it with Stand-in Installer: gio ended with status 2", 0},
      {"killed", "kill -9 $$", "The desktop's opener could not open it with Stand-in Installer: gio was stopped by signal 9",
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const fs::path folder = bin / c.title;
    fs::create_directories(folder);
    if (c.script != nullptr) {
      fs::permissions(writeFile(folder / "gio", std::string("#!/bin/sh\n") + c.script + "\n"), fs::perms::owner_all);
    }
    setenv("PATH", folder.c_str(), 1);
    const base::Result<void> opened = openWithDefaultHandler(package, std::chrono::seconds(1));
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().text(), c.text);
    EXPECT_EQ(opened.error().errorNumber(), c.errorNumber);
  }
  EXPECT_FALSE(fs::exists(record));
}
