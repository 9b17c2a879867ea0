#pragma once
// The sign-up page: one HTML text held in the program, and the edits made to
// it before the web view loads it.

#include "SignUpRules.h"

#include <string>
#include <string_view>

namespace mailinglist {

// The page as written, its form posting to the default service.
std::string_view signUpPageText();

// The page as loaded: its form's action on the service of `addresses`, and
// on systems that draw the window's own background under the page
// (`ownBackground`) without the page's grey; otherwise with black button
// captions on that grey.
std::string editedSignUpPage(std::string_view page, const SignUpAddresses& addresses, bool ownBackground);

}  // namespace mailinglist
