// The sign-up page as the program carries it. Its script checks the address
// before the form goes to the mailing-list service, and sends the form as a
// new page (its target), which the view shows in place of this one once it
// has all arrived: the service answers with its confirmation page. Tab goes
// round the page's controls, one stop each.
#include "SignUpPage.h"

namespace mailinglist {

// Returns a view of one static constant, so the view stays valid while the program runs and every
// call gives the same text. editedSignUpPage edits it by exact matches. The form's action must
// read the default service origin, "/signups/subscribe/" and kFormIdentifier. The html rule must
// hold "; background-color: #ECECEC". The first "; color: unset" must stay the links' rule, since
// only that first match is changed. The scripts built in SignUpRules.cpp look up the ids dama,
// signup_email, webform_submit_button and signup_message.
std::string_view signUpPageText() {
  static constexpr std::string_view kPage = R"PAGE(<!DOCTYPE html>
<html>
<head>
<meta charset="UTF-8">
<meta name="color-scheme" content="dark light">
<style type="text/css">
html { font-family: -apple-system, "Helvetica Neue"; margin: 0px; font-size: 13px; background-color: #ECECEC; }
body { font-family: -apple-system, "Helvetica Neue"; margin: 20px; font-size: 13px; }
input { font-family: -apple-system, "Helvetica Neue"; font-size: 13px; min-width: 80px; }
input[type=text] { width: 250px; margin-left: 12px; min-width: 80px; }
input[type=submit], button { -webkit-appearance: button; font-size: 13px; height: 21px; padding-left: 14px; padding-right: 14px; min-width: 80px; vertical-align: top; }
a { text-decoration: none; color: unset; cursor: default; }
a:hover { cursor: default; }
form { margin-left: 0px; margin-top: 0px; }
h4 { margin-bottom: 12px; font-size: 15px; }
.signup_invalid { outline: 2px solid #d33; }
input[type=submit]:enabled { color: inherit; }
.signup_message { margin: 10px 0 0 0; min-height: 16px; color: #d33; }
@media (prefers-color-scheme: dark) {
  html, body { color: #eee; }
  input[type=text] { color: #eee; background-color: #121212; }
}
</style>
</head>
<body>
<h4>Join the Tarnwick mailing list</h4>
<p>Subscribe to our mailing list, and be informed of new Mac applications, updates and promotions, right in your mailbox.</p>
<form id="ema_signup_form" name="signup_form" target="_blank" method="post" accept-charset="UTF-8" action="https://lists.tarnwick.example/signups/subscribe/5b1e7f2a9c6d0e8b3f4a7c1d2e9b6f05">
<input type="hidden" name="utf8" value="&#x2713;">
<div class="signup_required_field">
<label for="signup_email">e-mail address: </label><input type="text" id="signup_email" name="signup[email]" data-required-field="This field is required" placeholder="jane.appleseed@example.com">
</div>
<p id="signup_message" class="signup_message" aria-live="polite"></p>
<div style="background: white; font-size:1px; height: 0; overflow: hidden">
<input type="text" name="e2c94b7f1a0d6e3c8b5f2a9d4c7e1b60" tabindex="-1" style="font-size: 1px; width: 1px !important; height:1px !important; border:0 !important; padding: 0 !important; margin: 0 !important">
<input class="checkbox" type="checkbox" name="beacon" tabindex="-1">
</div>
<table width="460px" border="0" cellpadding="0" cellspacing="0" style="display: block; position: absolute; bottom: 20px; box-sizing: border-box">
<tr>
<td nowrap><button id="dama" type="button"><a href="https://dont-ask-again.signup-marker.invalid">Don't Ask Me Again</a></button></td>
<td width="100%" align="right" nowrap><button type="button"><a href="https://later.signup-marker.invalid">Later</a></button> <input type="submit" class="submit" id="webform_submit_button" value="Sign-Up" data-default-text="Subscribe" data-submitting-text="Sending..." data-invalid-text="&#x2191; You forgot some required fields" data-choose-list="&#x2191; Choose a list" data-thanks="Thank you!"></td>
</tr>
</table>
</form>
<script type="text/javascript">
(function () {
  "use strict";
  var form = document.getElementById("ema_signup_form");
  var button = document.getElementById("webform_submit_button");
  var message = document.getElementById("signup_message");
  if (!form || !button || !message) return;
  var addressPattern = /^[^\s@<>()\[\],;:"]+@[^\s@<>()\[\],;:"]+\.[^\s@<>()\[\],;:"]{2,}$/;

  // A button's link goes where the link points, wherever in the button the click lands.
  Array.prototype.forEach.call(document.querySelectorAll("button"), function (each) {
    var link = each.querySelector("a");
    if (!link) return;
    each.addEventListener("click", function (event) {
      if (event.target !== link) window.location.href = link.href;
    });
  });

  function requiredFields() {
    return Array.prototype.slice.call(form.querySelectorAll(".signup_required_field input"));
  }

  function markField(field, message) {
    field.classList.add("signup_invalid");
    field.title = message;
  }

  function clearField(field) {
    field.classList.remove("signup_invalid");
    field.removeAttribute("title");
  }

  form.addEventListener("submit", function (event) {
    event.preventDefault();
    var valid = true;
    requiredFields().forEach(function (field) {
      var value = field.value.trim();
      if (value === "") {
        markField(field, field.getAttribute("data-required-field"));
        valid = false;
      } else if (field.id === "signup_email" && !addressPattern.test(value)) {
        markField(field, "Please enter a valid e-mail address");
        valid = false;
      } else {
        clearField(field);
      }
    });
    // Under the field it points at: in the button it would not fit.
    message.textContent = valid ? "" : button.getAttribute("data-invalid-text");
    if (!valid) return;
    button.value = button.getAttribute("data-submitting-text");
    button.disabled = true;
    HTMLFormElement.prototype.submit.call(form);
  });

  // Tab goes from control to control in the page's order, round and round:
  // one stop each (the links in the buttons are none of their own), never
  // one past the page that shows nowhere. Shift+Tab may come as the
  // keyboard's back tab, whose key has no name: its code is Tab's.
  document.addEventListener("keydown", function (event) {
    if (event.keyCode !== 9 || event.altKey || event.ctrlKey || event.metaKey) return;
    var stops = Array.prototype.filter.call(document.querySelectorAll("#signup_email, button, #webform_submit_button"),
                                            function (each) {
      return !each.disabled && getComputedStyle(each).visibility !== "hidden";
    });
    if (stops.length === 0) return;
    event.preventDefault();
    var at = stops.indexOf(document.activeElement);
    var next = at === -1 ? (event.shiftKey ? stops.length - 1 : 0)
                         : (at + (event.shiftKey ? stops.length - 1 : 1)) % stops.length;
    stops[next].focus();
  });

  form.addEventListener("input", function () {
    message.textContent = "";
  });
})();
</script>
</body>
</html>
)PAGE";
  // A click anywhere in a button loads its link's marker address, which classifyNavigation reads
  // as DontAskAgain or Later. Tab stops are the e-mail field, both buttons and the submit input in
  // document order, minus disabled or hidden ones such as dama after dontAskAgainScript(false).
  // With all four shown, Shift+Tab from the field (index 0) goes to (0 + 3) % 4 = 3, the submit
  // input, and Tab from there to (3 + 1) % 4 = 0. With focus on none of them, Tab goes to the
  // first stop and Shift+Tab to the last.
  return kPage;
}

}  // namespace mailinglist
