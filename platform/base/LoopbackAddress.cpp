/*
 * Decides from the text alone, with no name lookup, whether an IP literal, or the host of an https
 * address, is a loopback address; the address check cuts out the host and hands it to the IP
 * check.
 */
#include "LoopbackAddress.h"

#include "Text.h"

#include <arpa/inet.h>

#include <cstring>
#include <string>

namespace base {

bool isLoopbackIP(std::string_view address) {
  // inet_pton needs a terminated string, which a string_view need not be.
  const std::string text(address);
  in_addr v4{};
  if (::inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (::inet_pton(AF_INET6, text.c_str(), &v6) != 1) return false;
  if (std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0) return true;
  static constexpr unsigned char kMappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  return std::memcmp(v6.s6_addr, kMappedPrefix, sizeof kMappedPrefix) == 0 && v6.s6_addr[12] == 127;
}

bool isLoopbackHttpsAddress(std::string_view url) {
  constexpr std::string_view scheme = "https://";
  if (!startsWith(url, scheme, CaseSensitivity::Insensitive)) return false;
  std::string_view authority = url.substr(scheme.size());
  authority = authority.substr(0, authority.find_first_of("/?#"));
  // User information would make the text before "@" look like the host.
  if (authority.find('@') != std::string_view::npos) return false;
  std::string_view host;
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    host = authority.substr(1, close - 1);
    const std::string_view rest = authority.substr(close + 1);
    if (!rest.empty() && !rest.starts_with(':')) return false;
  } else {
    host = authority.substr(0, authority.find(':'));
  }
  return isLoopbackIP(host);
}

}  // namespace base
