/*
 * Turns the helper's command line into HelperOptions, reading option and value pairs in order and
 * checking each value's range as it is read.
 */
#include "HelperOptions.h"

#include "mailinglist/SignUpRules.h"

#include <charconv>
#include <string_view>

namespace mailinglist {
namespace {

constexpr int kLargestSide = 32000;

template <typename Number>
bool readNumber(std::string_view text, Number& value, int base = 10) {
  // The whole text must be a number: "12x", "" and values out of the type's range all fail. A
  // leading minus fails for the unsigned parent.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return !text.empty() && error == std::errc{} && end == text.data() + text.size();
}

// A deadline shorter than the longest, which it never exceeds.
bool readDeadline(std::string_view text, std::chrono::milliseconds longest, std::chrono::milliseconds& deadline) {
  long milliseconds = 0;
  // Accepts 1 through longest inclusive; for example, with longest 5000, "5000" passes and "0" or
  // "5001" fail.
  if (!readNumber(text, milliseconds) || milliseconds <= 0 || milliseconds > longest.count()) return false;
  deadline = std::chrono::milliseconds(milliseconds);
  return true;
}

}  // namespace

base::Result<HelperOptions> parseHelperOptions(int argc, char** argv) {
  HelperOptions options;
  for (int index = 1; index < argc; ++index) {
    const std::string_view name = argv[index];
    // Every option takes a value, so a trailing name alone is an error. A repeated option
    // overwrites the earlier one, except --trust, which appends.
    if (index + 1 >= argc) return base::Error("missing value of " + std::string(name));
    const std::string_view value = argv[++index];
    bool ok = true;
    if (name == "--channel") {
      ok = readNumber(value, options.channel) && options.channel >= 0;
    } else if (name == "--parent") {
      ok = readNumber(value, options.parent) && options.parent != 0;
    } else if (name == "--x") {
      ok = readNumber(value, options.x) && options.x >= 0 && options.x <= kLargestSide;
    } else if (name == "--y") {
      ok = readNumber(value, options.y) && options.y >= 0 && options.y <= kLargestSide;
    } else if (name == "--width") {
      ok = readNumber(value, options.width) && options.width > 0 && options.width <= kLargestSide;
    } else if (name == "--height") {
      ok = readNumber(value, options.height) && options.height > 0 && options.height <= kLargestSide;
    } else if (name == "--background") {
      unsigned rgb = 0;
      // Exactly six hex digits. For "FF8000", the shifts 16, 8 and 0 pick out 0xFF, 0x80 and 0x00,
      // giving 1.0, about 0.502 and 0.0.
      ok = value.size() == 6 && readNumber(value, rgb, 16);
      for (int channel = 0; channel < 3; ++channel) {
        options.background[channel] = ((rgb >> (16 - 8 * channel)) & 0xFF) / 255.0;
      }
    } else if (name == "--load-deadline") {
      ok = readDeadline(value, protocol::kLoadDeadline, options.loadDeadline);
    } else if (name == "--whole-load-deadline") {
      ok = readDeadline(value, protocol::kWholeLoadDeadline, options.wholeLoadDeadline);
    } else if (name == "--test-authority") {
      options.testAuthority = std::string(value);
      ok = !value.empty();
    } else if (name == "--trust") {
      const auto origin = parseOrigin(value);
      ok = origin.has_value();
      if (ok) options.trustedHosts.push_back({origin->host, origin->port});
    } else {
      return base::Error("unknown option " + std::string(name));
    }
    if (!ok) return base::Error("unusable value of " + std::string(name) + ": " + std::string(value));
  }
  // Width and height start at 0 and channel at -1, so these values show that the option was never
  // given; x, y and background keep their defaults.
  if (options.channel < 0 || options.parent == 0 || options.width == 0 || options.height == 0) {
    return base::Error("--channel, --parent, --width and --height are needed");
  }
  return options;
}

}  // namespace mailinglist
