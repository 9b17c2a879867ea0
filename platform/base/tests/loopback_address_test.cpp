#include "base/LoopbackAddress.h"

#include <gtest/gtest.h>

TEST(loopback_address, only_numeric_loopback_hosts_of_https_addresses) {
  const struct {
    const char* url;
    bool loopback;
  } cases[] = {
      {"https://127.0.0.1:8443/skelby/feed", true},
      {"HTTPS://127.0.0.1/", true},
      {"https://127.255.3.4", true},
      {"https://[::1]:443/feed", true},
      {"https://[::ffff:127.0.0.1]/", true},
      {"http://127.0.0.1/feed", false},
      {"https://localhost/feed", false},
      {"https://127.0.0.1.example.com/feed", false},
      {"https://128.0.0.1/feed", false},
      {"https://10.0.0.1/feed", false},
      {"https://127.0.0.1@updates.example.com/feed", false},
      {"https://updates.example.com/?to=127.0.0.1", false},
      {"https://[::1]x/", false},
      {"https://[::2]/", false},
      {"https://[::1/", false},
      {"https://", false},
      {"", false},
  };
  // Each failing row streams its URL, so the report names the case that broke.
  for (const auto& c : cases) EXPECT_EQ(base::isLoopbackHttpsAddress(c.url), c.loopback) << c.url;
  EXPECT_TRUE(base::isLoopbackIP("127.0.0.1"));
  EXPECT_TRUE(base::isLoopbackIP("::1"));
  EXPECT_FALSE(base::isLoopbackIP("192.168.1.1"));
  EXPECT_FALSE(base::isLoopbackIP("2001:db8::1"));
  EXPECT_FALSE(base::isLoopbackIP("localhost"));
}
