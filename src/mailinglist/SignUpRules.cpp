/*
 * Pure functions on strings and numbers, with no state kept between calls. Setting values become a
 * SignUpAddresses through parseOrigin, falling back to the two default origins. Each address the
 * page tries to open goes through classifyNavigation, which compares marker and confirmation
 * addresses as whole texts with sameAddress, and origins by the parts parseWebAddress cuts out.
 * Every text put into a page script passes through scriptString.
 */
#include "SignUpRules.h"

#include "base/Text.h"

#include <charconv>

namespace mailinglist {
namespace {

using base::CaseSensitivity;

// The longest host accepted, the DNS limit for a name in text form.
constexpr std::size_t kMaximumHostLength = 253;

// Letters, digits, "-" and "." for names, plus "[", "]" and ":" for bracketed IPv6 literals. A
// non-ASCII or percent-encoded host is refused.
bool isHostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '[' || c == ']' || c == ':';
}

bool isSchemeCharacter(char c, bool first) {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first) return letter;
  return letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

int defaultPort(std::string_view scheme) {
  if (scheme == "https") return 443;
  if (scheme == "http") return 80;
  return 0;
}

// An address without the one "/" that web engines add after a bare host.
std::string_view withoutRootSlash(std::string_view address) {
  const std::size_t schemeEnd = address.find("://");
  if (schemeEnd != std::string_view::npos && address.size() > schemeEnd + 3 && address.back() == '/' &&
      address.find('/', schemeEnd + 3) == address.size() - 1) {
    address.remove_suffix(1);
  }
  return address;
}

bool sameAddress(std::string_view a, std::string_view b) {
  return base::equals(withoutRootSlash(a), withoutRootSlash(b), CaseSensitivity::Insensitive);
}

// Path, query and fragment are ignored: any https address on the origin's host and port matches
// unless it carries user info.
bool isOrigin(const WebAddress& address, const Origin& origin) {
  return address.scheme == "https" && !address.hasUserInfo && address.host == origin.host &&
         address.port == origin.port;
}

}  // namespace

// Example: interval 3 and a stored 5 give count 6, shown since 6 % 3 == 0. A stored -2, or one
// past kMaximumLaunchCount, restarts at 0 and gives count 1. The count grows even for a negative
// interval.
LaunchDecision decideLaunch(bool hasInteracted, std::int64_t storedCount, std::int64_t interval) {
  if (hasInteracted) return {};
  if (storedCount < 0 || storedCount > kMaximumLaunchCount) storedCount = 0;
  const std::int64_t count = storedCount + 1;
  bool show = false;
  if (interval == 0) {
    show = true;
  } else if (interval > 0) {
    show = count >= interval && count % interval == 0;
  }
  return {show, count};
}

std::string Origin::text() const {
  std::string text = "https://" + host;
  if (port != 443) text += ":" + std::to_string(port);
  return text;
}

std::optional<WebAddress> parseWebAddress(std::string_view text) {
  if (text.empty() || text.size() > kMaximumAddressLength) return std::nullopt;
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  for (std::size_t i = 0; i < colon; ++i) {
    if (!isSchemeCharacter(text[i], i == 0)) return std::nullopt;
  }
  WebAddress address;
  address.scheme = base::toLowerAscii(text.substr(0, colon));
  std::string_view rest = text.substr(colon + 1);
  if (rest.substr(0, 2) != "//") return std::nullopt;
  rest.remove_prefix(2);
  const std::size_t authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  address.pathAndRest = authorityEnd == std::string_view::npos ? "" : std::string(rest.substr(authorityEnd));
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    address.hasUserInfo = true;
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority;
  address.port = defaultPort(address.scheme);
  // A ":" is the port's only after any "]". "[::1]:8080" gives host "[::1]" and port 8080, while
  // "[::1]" stays whole as the host with the scheme's port.
  const std::size_t portColon = authority.rfind(':');
  const std::size_t bracket = authority.rfind(']');
  if (portColon != std::string_view::npos && (bracket == std::string_view::npos || portColon > bracket)) {
    host = authority.substr(0, portColon);
    const std::string_view digits = authority.substr(portColon + 1);
    int port = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // ":", ":0", ":80x" and ":65536" each refuse the whole address.
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() || port < 1 || port > 65535) {
      return std::nullopt;
    }
    address.port = port;
  }
  if (host.empty() || host.size() > kMaximumHostLength) return std::nullopt;
  for (char c : host) {
    if (!isHostCharacter(c)) return std::nullopt;
  }
  address.host = base::toLowerAscii(host);
  return address;
}

std::optional<Origin> parseOrigin(std::string_view text) {
  const std::optional<WebAddress> address = parseWebAddress(base::trimWhitespace(text));
  if (!address || address->scheme != "https" || address->hasUserInfo) return std::nullopt;
  if (!address->pathAndRest.empty() && address->pathAndRest != "/") return std::nullopt;
  return Origin{address->host, address->port};
}

std::string SignUpAddresses::formAction() const {
  return service.text() + "/signups/subscribe/" + kFormIdentifier;
}
std::string SignUpAddresses::confirmationURL() const { return maker.text() + kConfirmationPath; }
std::string SignUpAddresses::pageURL() const { return maker.text() + kPagePath; }
std::string SignUpAddresses::makerSite() const { return maker.text() + "/"; }

// The defaults are bare https origins, so their parse always has a value to dereference.
SignUpAddresses signUpAddresses(std::string_view serviceSetting, std::string_view makerSetting) {
  return {parseOrigin(serviceSetting).value_or(*parseOrigin(kDefaultServiceOrigin)),
          parseOrigin(makerSetting).value_or(*parseOrigin(kDefaultMakerOrigin))};
}

Navigation classifyNavigation(std::string_view address, const SignUpAddresses& addresses) {
  if (sameAddress(address, kDontAskAgainMarker)) return Navigation::DontAskAgain;
  if (sameAddress(address, kLaterMarker)) return Navigation::Later;
  if (sameAddress(address, kCloseMarker)) return Navigation::Close;
  const std::optional<WebAddress> parsed = parseWebAddress(address);
  if (!parsed || parsed->scheme != "https" || parsed->hasUserInfo) return Navigation::Refuse;
  if (sameAddress(address, addresses.confirmationURL())) return Navigation::Confirmation;
  if (isOrigin(*parsed, addresses.service) || isOrigin(*parsed, addresses.maker)) return Navigation::LoadInside;
  return Navigation::OpenInBrowser;
}

bool cancelsLoad(Navigation navigation) {
  return navigation != Navigation::Confirmation && navigation != Navigation::LoadInside;
}

bool isPageAddress(std::string_view address, const SignUpAddresses& addresses) {
  return sameAddress(address, addresses.pageURL());
}

// Quotes and backslashes get a backslash. "<", ">", control bytes and DEL become \x escapes of two
// upper-case hex digits, so "</script>" cannot close the script element. All other bytes, UTF-8
// ones included, are copied unchanged.
std::string scriptString(std::string_view text) {
  std::string literal = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      literal += '\\';
      literal += c;
    } else if (c == '<' || c == '>' || byte < 0x20 || byte == 0x7F) {
      literal += "\\x" + base::hexText(byte, base::LetterCase::Upper, 2);
    } else if (text.substr(i, 3) == "\u2028" || text.substr(i, 3) == "\u2029") {
      // They end a line in older scripts.
      literal += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      // U+2028 and U+2029 are the UTF-8 bytes E2 80 A8 and E2 80 A9, told apart by the third.
      // Skipping two here plus the loop's step passes all three.
      i += 2;
    } else {
      literal += c;
    }
  }
  return literal + "\"";
}

// Visibility rather than display keeps the button's place in the row, and the page's Tab handler
// skips the button while it is hidden.
std::string dontAskAgainScript(bool visible) {
  return std::string(R"(document.getElementById( "dama" ).style.visibility=)") + scriptString(visible ? "visible" : "hidden") +
         ";";
}

std::string firstFieldScript() {
  return R"((function () { var field = document.getElementById("signup_email"); if (field) field.focus(); })();)";
}

std::string serviceSilentScript() {
  // The page's own script disabled the button and gave it its sending text,
  // which is the button's value attribute too: its caption is written here.
  return std::string(R"((function () {
  var button = document.getElementById("webform_submit_button");
  var message = document.getElementById("signup_message");
  if (button) { button.value = )") +
         scriptString(kSignUpCaption) + R"(; button.disabled = false; }
  if (message) message.textContent = )" + scriptString(kServiceSilentText) + R"(;
})();)";
}

}  // namespace mailinglist
