/*
 * Checks the bundled sign-up page text and its edits. Each part the form and window rely on must
 * occur exactly once in signUpPageText. editedSignUpPage is then checked on three points: a true
 * flag drops the grey background and a false flag turns "color: unset" into black; both edits
 * match their text in any letter case; and the form's action points at the configured service.
 */
#include "mailinglist/SignUpPage.h"

#include "base/Text.h"

#include <gtest/gtest.h>

namespace mailinglist {
namespace {

int occurrences(std::string_view text, std::string_view part) {
  int count = 0;
  // The search resumes one past the last match's start, so overlapping matches count: "aa" in
  // "aaa" gives 2.
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Local origins give a form action unlike the default service origin's, so the action edit shows
// up in the page text and in its length.
const SignUpAddresses kLocal = signUpAddresses("https://127.0.0.1:8443", "https://127.0.0.1:9443");

TEST(sign_up_page, holds_the_form_the_buttons_and_the_markers_the_window_knows) {
  const std::string_view page = signUpPageText();
  for (const char* part : {"<meta name=\"color-scheme\" content=\"dark light\">", "<h4>Join the Tarnwick mailing list</h4>",
                           "id=\"ema_signup_form\"", "name=\"signup[email]\"", "id=\"signup_email\"",
                           "name=\"e2c94b7f1a0d6e3c8b5f2a9d4c7e1b60\"", "id=\"dama\"", "id=\"webform_submit_button\"",
                           "value=\"Sign-Up\"", "Don't Ask Me Again", ">Later<"}) {
    EXPECT_EQ(occurrences(page, part), 1) << part;
  }
  // The caption the window gives the button back.
  EXPECT_EQ(occurrences(page, std::string("value=\"") + kSignUpCaption + "\""), 1);
  for (const char* marker : {kDontAskAgainMarker, kLaterMarker}) {
    EXPECT_EQ(occurrences(page, std::string("href=\"") + marker + "\""), 1) << marker;
  }
  // The edits rely on each of these occurring once.
  EXPECT_EQ(occurrences(page, "; background-color: #ECECEC"), 1);
  EXPECT_EQ(occurrences(page, "; color: unset"), 1);
}

TEST(sign_up_page, systems_that_draw_the_window_behind_the_page_lose_the_pages_grey) {
  const std::string page = editedSignUpPage(signUpPageText(), kLocal, true);
  EXPECT_EQ(occurrences(page, "; background-color: #ECECEC"), 0);
  EXPECT_EQ(occurrences(page, "; color: unset"), 1);
  // The length proves no other change: the page loses only the background rule, and grows by how
  // much longer the local action is than one built from empty origins.
  EXPECT_EQ(page.size(), signUpPageText().size() - std::string_view("; background-color: #ECECEC").size() +
                             (kLocal.formAction().size() - signUpAddresses("", "").formAction().size()));
}

TEST(sign_up_page, older_systems_keep_the_grey_with_black_captions) {
  const std::string page = editedSignUpPage(signUpPageText(), kLocal, false);
  EXPECT_EQ(occurrences(page, "; background-color: #ECECEC"), 1);
  EXPECT_EQ(occurrences(page, "; color: unset"), 0);
  EXPECT_EQ(occurrences(page, "a { text-decoration: none; color: black; cursor: default; }"), 1);
}

TEST(sign_up_page, edits_find_their_text_in_any_letter_case) {
  const std::string page = "html { margin: 0; Background-Color: #ececec; } a { cursor: default; COLOR: UNSET; }";
  // The removed rule takes its leading "; " with it; the untouched "COLOR: UNSET" keeps its case.
  EXPECT_EQ(editedSignUpPage(page, kLocal, true), "html { margin: 0; } a { cursor: default; COLOR: UNSET; }");
  EXPECT_EQ(editedSignUpPage(page, kLocal, false),
            "html { margin: 0; Background-Color: #ececec; } a { cursor: default; color: black; }");
}

TEST(sign_up_page, the_form_posts_to_the_configured_service) {
  const std::string page = editedSignUpPage(signUpPageText(), kLocal, true);
  EXPECT_EQ(occurrences(page, "action=\"" + kLocal.formAction() + "\""), 1);
  // No trace of the default service origin is left once the action points at the local one.
  EXPECT_EQ(occurrences(page, kDefaultServiceOrigin), 0);
}

}  // namespace
}  // namespace mailinglist
