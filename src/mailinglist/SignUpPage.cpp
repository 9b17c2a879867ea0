/*
 * Turns the carried page text into the page the view loads by text substitutions, each changing
 * only the first match.
 */
#include "SignUpPage.h"

#include "base/Text.h"

namespace mailinglist {
namespace {

using base::CaseSensitivity;

constexpr std::string_view kPageBackground = "; background-color: #ECECEC";
constexpr std::string_view kCaptionColour = "; color: unset";
constexpr std::string_view kBlackCaptions = "; color: black";

// The form's action as the page writes it.
std::string defaultFormAction() { return std::string(kDefaultServiceOrigin) + "/signups/subscribe/" + kFormIdentifier; }

}  // namespace

std::string editedSignUpPage(std::string_view page, const SignUpAddresses& addresses, bool ownBackground) {
  std::string edited = base::replaceFirst(page, "action=\"" + defaultFormAction() + "\"",
                                          "action=\"" + addresses.formAction() + "\"");
  // With its own background, the html rule's grey goes, along with its leading "; ". Otherwise the
  // first "; color: unset", the rule for the links that form the button captions, turns black.
  // Both matches ignore case.
  if (ownBackground) return base::replaceFirst(edited, kPageBackground, "", CaseSensitivity::Insensitive);
  return base::replaceFirst(edited, kCaptionColour, kBlackCaptions, CaseSensitivity::Insensitive);
}

}  // namespace mailinglist
