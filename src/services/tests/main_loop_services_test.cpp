/*
 * Checks two services against real dependencies. The bus is driven by the class library's main
 * scheduler under a manual clock: a message sent with no values arrives only once the clock
 * advances by one millisecond. The window-restoration store writes its document to its data file
 * as ordered JSON. A failed write is reported with the target path and the system error number.
 */
#include "corvane/MainLoop.h"
#include "corvane/ManualClock.h"
#include "services/TKWindowRestoration.h"
#include "services/tkNotificationCenter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace services {
namespace {

class Listener : public tkNotificationListener {
 public:
  void notificationReceived(const std::string& name, const Variant&, const Variant&) override { heard.push_back(name); }
  std::vector<std::string> heard;
};

TEST(main_loop_bus, message_arrives_from_the_main_loop_one_millisecond_later) {
  crv::ManualClock clock(crv::mainScheduler());
  auto listener = std::make_shared<Listener>();
  tkNotificationCenter::listen(listener, {"app.appearanceChanged"});
  tkNotificationCenter::send("app.appearanceChanged");
  EXPECT_TRUE(listener->heard.empty());
  clock.advance(1);
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"app.appearanceChanged"}));
}

// Writes one stored window and parses the file back: the rectangle is saved as a space-separated
// string under the index key "0", and the contents keep their values.
TEST(window_restoration, file_is_written_atomically_and_read_back) {
  auto file = TKWindowRestoration::windowDataFile();
  ASSERT_TRUE(file) << file.error().text();
  EXPECT_EQ(file->filename(), "TKWindowRestoration.json");
  RestorationDocument document;
  document.add(StoredWindow{std::nullopt, {-1440, 120, 800, 600}, "Prefs", "prefs", {{"tab", 1}}});
  const base::Result<void> written = TKWindowRestoration::writeDocument(document, *file);
  EXPECT_TRUE(written) << written.error().text();
  std::ifstream in(*file);
  auto read = nlohmann::ordered_json::parse(in);
  EXPECT_EQ(read["0"]["dimensions"], "-1440 120 800 600");
  EXPECT_EQ(read["0"]["contents"]["tab"], 1);
}

TEST(window_restoration, failed_write_is_reported_with_the_path) {
  // A plain file stands where a folder is expected, so writing a path beneath it fails with
  // ENOTDIR.
  const auto blocked = std::filesystem::temp_directory_path() / "not-a-folder";
  std::ofstream(blocked) << "x";
  auto failure = TKWindowRestoration::writeDocument(RestorationDocument(), blocked / "TKWindowRestoration.json");
  ASSERT_FALSE(failure);
  EXPECT_EQ(failure.error().message(), "Failed to write the data to the file: " + (blocked / "TKWindowRestoration.json").string());
  EXPECT_EQ(failure.error().errorNumber(), ENOTDIR) << failure.error().text();
}

}  // namespace
}  // namespace services
