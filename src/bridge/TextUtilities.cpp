#include "bridge/TextUtilities.h"


namespace bridge {
std::string toAscii(std::string_view utf8) {
  std::string ascii;
  ascii.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size(); ++at) {
    auto byte = static_cast<unsigned char>(utf8[at]);
    if (byte < 0x80) {
      ascii += static_cast<char>(byte);
    } else if ((byte & 0xC0) != 0x80) {
      ascii += '?';  // the lead byte of a character outside ASCII
    }
  }
  return ascii;
}

}  // namespace bridge
