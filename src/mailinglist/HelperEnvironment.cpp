/*
 * Filters an environ-style list down to the variables named in kKept, plus every locale variable
 * whose name starts with LC_, and returns the kept entries whole, in their original order.
 */
#include "HelperEnvironment.h"

#include <string_view>

namespace mailinglist {
namespace {

constexpr std::string_view kKept[] = {
    "DISPLAY",        "XAUTHORITY",      "HOME",           "USER",         "LOGNAME",
    "PATH",           "LANG",            "LANGUAGE",       "TZ",           "XDG_RUNTIME_DIR",
    "XDG_DATA_DIRS",  "XDG_DATA_HOME",   "XDG_CONFIG_DIRS", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
    "DBUS_SESSION_BUS_ADDRESS",  // the accessibility bus, for screen readers
    "GDK_SCALE",      "GDK_DPI_SCALE",   "GTK_IM_MODULE",  "XMODIFIERS",   "GTK_THEME",
    "ASAN_OPTIONS",   "UBSAN_OPTIONS",   "LSAN_OPTIONS"};
constexpr std::string_view kKeptPrefix = "LC_";

bool isKept(std::string_view name) {
  if (name.starts_with(kKeptPrefix)) return true;
  for (std::string_view kept : kKept) {
    if (name == kept) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> helperEnvironment(const char* const* environment) {
  std::vector<std::string> kept;
  // Stops at a null list or at the first null entry. An entry with no '=' or an empty name, such
  // as "=x", is skipped, because the equals sign must be past index 0. Names are compared exactly,
  // so "PATHX" is dropped.
  for (const char* const* entry = environment; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    const std::size_t equals = text.find('=');
    if (equals != std::string_view::npos && equals > 0 && isKept(text.substr(0, equals))) kept.emplace_back(text);
  }
  return kept;
}

}  // namespace mailinglist
