// File URLs read and written, and the URI lists other programs hand over in
// a drag: only local files come out, whatever else the list holds.
#include "base/FileURL.h"

#include <gtest/gtest.h>

namespace base {
namespace {

using Paths = std::vector<std::filesystem::path>;

TEST(file_url, file_urls_name_absolute_paths_only) {
  EXPECT_EQ(pathFromFileURL("file:///a/b%25c"), std::filesystem::path("/a/b%c"));
  EXPECT_EQ(pathFromFileURL("FILE://localhost/a"), std::filesystem::path("/a"));
  for (const char* bad : {"", "/a/b", "file:/a", "http://h/a", "file://h/a", "file:///a%2", "file:///a%zz",
                          "file:///a%00b", "file:///a?x"}) {
    EXPECT_EQ(pathFromFileURL(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(fileURLText("/a b/ü"), "file:///a%20b/%C3%BC");
}

TEST(file_url, a_uri_list_gives_its_local_files_in_order) {
  const struct {
    const char* list;
    Paths paths;
  } cases[] = {
      {"file:///home/me/a.txt\r\nfile:///home/me/b%20c.txt\r\n", {"/home/me/a.txt", "/home/me/b c.txt"}},
      {"file:///a\nfile://localhost/b", {"/a", "/b"}},  // bare line ends, no final one
      {"# dragged from the file manager\r\nfile:///a\r\n\r\n", {"/a"}},
      {"https://example.test/a\r\nfile://elsewhere/b\r\nfile:///c%00d\r\nfile:///e\r\n", {"/e"}},
      {"", {}},
      {"\r\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(filePathsInURIList(c.list), c.paths) << c.list;
}

}  // namespace
}  // namespace base
