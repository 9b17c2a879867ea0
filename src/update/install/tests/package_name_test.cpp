/*
 * Runs packageFileName over feed addresses and checks the name it keeps: the last path segment
 * only, with query and fragment dropped, percent-escapes decoded, and each byte outside the kept
 * set or a leading dot turned into '_'; an address with no usable segment is refused.
 */
#include "update/install/PackageName.h"

#include <gtest/gtest.h>

using namespace update;

// The release's "u" comes from the feed: whatever it holds, the name stays
// one plain file inside the download folder.
TEST(package_name, is_the_last_path_segment_made_safe_or_refused) {
  struct Case {
    const char* url;
    const char* name;  // nullptr: refused
  };
  const Case cases[] = {
      {"https://example.com/skelby/Skelby-2.0.deb", "Skelby-2.0.deb"},
      {"https://example.com/Skelby_2.0+1.deb?token=a/b#part/x", "Skelby_2.0+1.deb"},
      {"https://example.com/a%20b%C3%A9.deb", "a_b__.deb"},
      {"https://example.com/..%2F..%2F.bashrc", "_._.._.bashrc"},
      {"https://example.com/.hidden.deb", "_hidden.deb"},
      {"https://example.com/dir\\..\\x.deb", "dir_.._x.deb"},
      {"Skelby.deb", "Skelby.deb"},
      {"https://example.com/skelby/", nullptr},
      {"https://example.com", nullptr},
      {"https://example.com/skelby/..", nullptr},
      {"https://example.com/skelby/.", nullptr},
      {"https://example.com/%2e%2E", nullptr},
      {"https://example.com/?file=x.deb", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const base::Result<std::string> name = packageFileName(c.url);
    if (c.name == nullptr) {
      // On an unexpected success the kept name goes into the failure message.
      EXPECT_FALSE(name.ok()) << name.value();
      if (!name.ok()) {
        // The refusal quotes the address as given, even an empty one.
        EXPECT_EQ(name.error().text(), "The address \"" + std::string(c.url) + "\" names no file to download.");
      }
    } else {
      ASSERT_TRUE(name.ok()) << name.error().text();
      EXPECT_EQ(*name, c.name);
    }
  }
  // The bound counts the name itself: kMaximumPackageNameLength letters pass, one more is refused.
  EXPECT_FALSE(packageFileName("https://example.com/" + std::string(kMaximumPackageNameLength + 1, 'a')).ok());
  EXPECT_TRUE(packageFileName("https://example.com/" + std::string(kMaximumPackageNameLength, 'a')).ok());
}
