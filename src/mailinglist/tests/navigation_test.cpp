#include "mailinglist/SignUpRules.h"

#include <gtest/gtest.h>

namespace mailinglist {
namespace {

const SignUpAddresses kLocalPages = signUpAddresses("https://127.0.0.1:8443", "https://127.0.0.1:9443");

TEST(navigation, each_address_does_what_the_table_says) {
  struct Case {
    const char* address;
    Navigation navigation;
  } cases[] = {
      {kDontAskAgainMarker, Navigation::DontAskAgain},
      {"https://dont-ask-again.signup-marker.invalid/", Navigation::DontAskAgain},  // as engines write it
      {"HTTPS://LATER.SIGNUP-MARKER.INVALID", Navigation::Later},                    // letter case is no matter
      {kCloseMarker, Navigation::Close},
      {"https://127.0.0.1:9443/signupComplete.html", Navigation::Confirmation},
      {"https://127.0.0.1:9443/SIGNUPCOMPLETE.HTML", Navigation::Confirmation},
      {"https://127.0.0.1:8443/signups/subscribe/5b1e7f2a9c6d0e8b3f4a7c1d2e9b6f05", Navigation::LoadInside},
      {"https://127.0.0.1:9443/skelby/mailinglist.html", Navigation::LoadInside},
      // Another port of the same host is another site.
      {"https://127.0.0.1:7443/signupComplete.html", Navigation::OpenInBrowser},
      {"https://www.example.com/privacy", Navigation::OpenInBrowser},
      {"https://later.signup-marker.invalid.example.com", Navigation::OpenInBrowser},
      // A user name in front of an allowed host hides where it leads.
      {"https://127.0.0.1:9443@evil.example/", Navigation::Refuse},
      {"http://127.0.0.1:9443/signupComplete.html", Navigation::Refuse},
      {"file:///etc/passwd", Navigation::Refuse},
      {"javascript:alert(1)", Navigation::Refuse},
      {"data:text/html,hi", Navigation::Refuse},
      {"about:blank", Navigation::Refuse},
      {"", Navigation::Refuse},
      {"https://", Navigation::Refuse},
  };
  for (const Case& c : cases) EXPECT_EQ(classifyNavigation(c.address, kLocalPages), c.navigation) << c.address;
}

TEST(navigation, only_the_markers_and_refusals_cancel_the_load) {
  EXPECT_TRUE(cancelsLoad(Navigation::DontAskAgain));
  EXPECT_TRUE(cancelsLoad(Navigation::Later));
  EXPECT_TRUE(cancelsLoad(Navigation::Close));
  EXPECT_TRUE(cancelsLoad(Navigation::OpenInBrowser));
  EXPECT_TRUE(cancelsLoad(Navigation::Refuse));
  EXPECT_FALSE(cancelsLoad(Navigation::Confirmation));
  EXPECT_FALSE(cancelsLoad(Navigation::LoadInside));
}

TEST(navigation, an_address_longer_than_the_limit_is_refused) {
  const std::string longAddress = "https://127.0.0.1:8443/" + std::string(kMaximumAddressLength, 'a');
  EXPECT_EQ(classifyNavigation(longAddress, kLocalPages), Navigation::Refuse);
}

TEST(origins, settings_that_are_no_bare_https_origin_give_way_to_the_defaults) {
  struct Case {
    const char* setting;
    const char* origin;
  } cases[] = {
      {"", kDefaultServiceOrigin},
      {"https://lists.example.org", "https://lists.example.org"},
      {"  https://Lists.Example.org:8443/ ", "https://lists.example.org:8443"},
      {"https://lists.example.org:443", "https://lists.example.org"},
      {"http://lists.example.org", kDefaultServiceOrigin},
      {"https://lists.example.org/path", kDefaultServiceOrigin},
      {"https://user@lists.example.org", kDefaultServiceOrigin},
      {"https://lists.example.org:0", kDefaultServiceOrigin},
      {"https://lists.example.org:65536", kDefaultServiceOrigin},
      {"https://lists example.org", kDefaultServiceOrigin},
  };
  for (const Case& c : cases) EXPECT_EQ(signUpAddresses(c.setting, "").service.text(), c.origin) << c.setting;
}

TEST(origins, addresses_follow_the_two_origins) {
  EXPECT_EQ(kLocalPages.formAction(), "https://127.0.0.1:8443/signups/subscribe/5b1e7f2a9c6d0e8b3f4a7c1d2e9b6f05");
  EXPECT_EQ(kLocalPages.confirmationURL(), "https://127.0.0.1:9443/signupComplete.html");
  EXPECT_TRUE(isPageAddress("https://127.0.0.1:9443/skelby/MailingList.html", kLocalPages));
  EXPECT_FALSE(isPageAddress("https://127.0.0.1:9443/signupComplete.html", kLocalPages));
}

TEST(button_script, shows_or_hides_the_dont_ask_again_button) {
  EXPECT_EQ(dontAskAgainScript(true), R"(document.getElementById( "dama" ).style.visibility="visible";)");
  EXPECT_EQ(dontAskAgainScript(false), R"(document.getElementById( "dama" ).style.visibility="hidden";)");
  EXPECT_EQ(std::string(R"(document.getElementById( "dama" ).style.visibility=")").size(), 52u);
}

// A quote or a backslash in a text put into a script ended its string, and
// what followed ran as script.
TEST(script_text, stays_text_whatever_it_holds) {
  const struct {
    std::string text;
    std::string literal;
  } cases[] = {
      {"", R"("")"},
      {"Sign-Up", R"("Sign-Up")"},
      {R"(say "no")", R"("say \"no\"")"},
      {R"(a\b)", R"("a\\b")"},
      {"\\\"; alert(1); //", R"("\\\"; alert(1); //")"},
      {"two\nlines\r\t", R"("two\x0Alines\x0D\x09")"},
      {"</script><script>", R"("\x3C/script\x3E\x3Cscript\x3E")"},
      {"\u2028\u2029", R"("\u2028\u2029")"},
      {"\u2713 caf\u00E9", "\"\u2713 caf\u00E9\""},
  };
  for (const auto& c : cases) EXPECT_EQ(scriptString(c.text), c.literal) << c.text;
}

}  // namespace
}  // namespace mailinglist
