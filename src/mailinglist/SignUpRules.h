#pragma once
// The sign-up window's rules, apart from any window or web engine: when the
// invitation shows at launch, which addresses the page may reach and what
// each one does, and the scripts the window runs in the page.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mailinglist {

// The settings the window keeps in the user defaults.
inline constexpr const char* kLaunchCountKey = "maillingList.launchCount";
inline constexpr const char* kHasInteractedKey = "maillingList.hasInteracted";
// Where the mailing-list service and the maker's web site live, as
// "https://host" or "https://host:port"; absent or unusable: the defaults.
inline constexpr const char* kServiceOriginKey = "maillingList.serviceOrigin";
inline constexpr const char* kMakerOriginKey = "maillingList.makerOrigin";
// For tests only: a PEM file of one certificate authority that the web view
// trusts besides the system's, for those two hosts alone.
inline constexpr const char* kTestAuthorityKey = "maillingList.testCertificateAuthority";

// The key events (presses, releases, modifiers) typed in the window before
// its page can take them that wait for it: some 25 s of typing a letter
// every 0.1 s, beyond which a typist has seen that nothing arrives.
inline constexpr std::size_t kMostKeysHeldForThePage = 512;

inline constexpr const char* kDefaultServiceOrigin = "https://lists.tarnwick.example";
inline constexpr const char* kDefaultMakerOrigin = "https://www.tarnwick.example";

// The marker addresses of the page's buttons: hosts that no server answers.
inline constexpr const char* kDontAskAgainMarker = "https://dont-ask-again.signup-marker.invalid";
inline constexpr const char* kLaterMarker = "https://later.signup-marker.invalid";
inline constexpr const char* kCloseMarker = "https://close.signup-marker.invalid";

inline constexpr const char* kFormIdentifier = "5b1e7f2a9c6d0e8b3f4a7c1d2e9b6f05";
inline constexpr const char* kConfirmationPath = "/signupComplete.html";
inline constexpr const char* kPagePath = "/skelby/mailinglist.html";

// ---- Launch rule ----

// A stored launch count outside 0 ... kMaximumLaunchCount is treated as absent.
inline constexpr std::int64_t kMaximumLaunchCount = 1'000'000'000;

struct LaunchDecision {
  bool show = false;
  // The count to store; none when nothing is stored (the user has answered).
  std::optional<std::int64_t> launchCount;
};

// One launch: nothing when the user has answered; otherwise the count grows
// by one and the invitation shows when it reaches a whole multiple of
// `interval` (every launch for an interval of 0; never for one below 0).
LaunchDecision decideLaunch(bool hasInteracted, std::int64_t storedCount, std::int64_t interval);

// ---- Addresses ----

// An "https" origin: the scheme, a host and perhaps a port, nothing else.
struct Origin {
  std::string host;  // lower case
  int port = 443;
  std::string text() const;  // "https://host" or "https://host:port"
};

// A web address cut into the parts the window looks at. Host in lower case;
// the port is the scheme's own when none is written.
struct WebAddress {
  std::string scheme;  // lower case
  std::string host;
  int port = 0;
  bool hasUserInfo = false;
  std::string pathAndRest;  // from the first "/", "?" or "#" after the host
};

inline constexpr std::size_t kMaximumAddressLength = 8192;

// None for a text that is no absolute address with a host, or longer than
// kMaximumAddressLength.
std::optional<WebAddress> parseWebAddress(std::string_view text);

// An origin setting's value; none when it is not a bare "https" origin.
std::optional<Origin> parseOrigin(std::string_view text);

struct SignUpAddresses {
  Origin service;
  Origin maker;
  std::string formAction() const;        // the service's subscription address
  std::string confirmationURL() const;   // the maker's sign-up confirmation page
  std::string pageURL() const;           // the base address the page is loaded with (the page
                                         // itself comes from the program, not from there)
  std::string makerSite() const;         // the maker's web site, which a browser can show
};

// The addresses from the two settings' values (empty when absent); a value
// that is no bare https origin gives way to the default.
SignUpAddresses signUpAddresses(std::string_view serviceSetting, std::string_view makerSetting);

// ---- What a navigation does ----

enum class Navigation {
  DontAskAgain,   // store the answer, close the window; cancelled
  Later,          // close the window; cancelled
  Close,          // close the window; cancelled
  Confirmation,   // store the answer and load it
  LoadInside,     // the service's or the maker's https pages
  OpenInBrowser,  // any other https page: the desktop's browser; cancelled here
  Refuse,         // other schemes, unusable addresses; cancelled
};

Navigation classifyNavigation(std::string_view address, const SignUpAddresses& addresses);
// Whether the web view must not go there itself.
bool cancelsLoad(Navigation navigation);

// Whether `address` is the page itself (its load finished).
bool isPageAddress(std::string_view address, const SignUpAddresses& addresses);

// ---- The page's scripts ----

// `text` as a string literal of the page's scripts, in double quotes: every
// text put into a script goes through it, so that whatever it holds (a quote,
// a backslash, a line end, "</script>") stays text.
std::string scriptString(std::string_view text);

// Shows or hides the "Don't Ask Me Again" button.
std::string dontAskAgainScript(bool visible);

// Puts the caret in the e-mail field, ready for typing.
std::string firstFieldScript();

// What the page says when the mailing-list service did not answer the form
// in time: under the field, with the Sign-Up button ready again, its caption
// as the page first shows it.
inline constexpr const char* kServiceSilentText = "The mailing-list service did not answer. Please try again later.";
inline constexpr const char* kSignUpCaption = "Sign-Up";
std::string serviceSilentScript();

}  // namespace mailinglist
