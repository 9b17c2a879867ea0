/*
 * Checks findLinks, which scans prose for web and mail addresses and returns each as a TextLink
 * holding a UTF-16 location, a UTF-16 length and a completed URL. It also checks utf16Length,
 * which counts the UTF-16 units of UTF-8 text.
 */
#include "kit/LinkDetection.h"

#include <gtest/gtest.h>

#include <ostream>

namespace Pelkit {
// Lets gtest print a TextLink in failure messages; it sits in Pelkit so argument lookup finds it.
void PrintTo(const TextLink& link, std::ostream* out) {
  *out << "{" << link.location << ", " << link.length << ", " << link.url << "}";
}
}  // namespace Pelkit

namespace {

using Pelkit::TextLink;

TEST(link_detection, web_and_mail_addresses_in_prose) {
  const struct {
    const char* title;
    const char* text;
    std::vector<TextLink> links;
  } cases[] = {
      {"none", "Fixed the notch on a second display.", {}},
      {"sentence end and comma",
       "Read https://tarnwick.example/notes. Or https://tarnwick.example/a?b=1&c=2, then go.",
       {{5, 30, "https://tarnwick.example/notes"}, {40, 34, "https://tarnwick.example/a?b=1&c=2"}}},
      {"bare www and brackets",
       "(see www.tarnwick.example/faq) and [https://en.example/wiki/Notch_(display)]",
       {{5, 24, "http://www.tarnwick.example/faq"}, {36, 39, "https://en.example/wiki/Notch_(display)"}}},
      {"mail, with and without mailto",
       "Write to support@tarnwick.example or mailto:news@tarnwick.example!",
       {{9, 24, "mailto:support@tarnwick.example"}, {37, 28, "mailto:news@tarnwick.example"}}},
      {"address with a user is one web link", "https://me@tarnwick.example/x",
       {{0, 29, "https://me@tarnwick.example/x"}}},
      {"not addresses", "a@b, user@host, http://, www., xhttps://tarnwick.example, 1.5 MB", {}},
      {"counted in UTF-16 units", "\u00dcber \U0001F600 https://tarnwick.example \u2014 ok",
       {{8, 24, "https://tarnwick.example"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Pelkit::findLinks(c.text), c.links) << c.title;
}

TEST(link_detection, utf16_lengths) {
  EXPECT_EQ(Pelkit::utf16Length(""), 0u);
  EXPECT_EQ(Pelkit::utf16Length("abc"), 3u);
  EXPECT_EQ(Pelkit::utf16Length("\u00fc\u2014"), 2u);
  // A character outside the basic plane is a surrogate pair, so it counts 2.
  EXPECT_EQ(Pelkit::utf16Length("\U0001F600"), 2u);
  EXPECT_EQ(Pelkit::utf16Length("\xff\xc3"), 2u);  // malformed bytes count one each
}

}  // namespace
