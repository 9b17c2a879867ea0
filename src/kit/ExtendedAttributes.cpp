/*
 * Reads and writes a file's extended attributes through the system calls, after mapping a bare
 * name into the user namespace; both functions first ask the attribute's size and act on the
 * answer.
 */
#include "ExtendedAttributes.h"

#include <sys/xattr.h>

namespace Pelkit {

// A name already in one of the four namespaces is kept; any other gets "user." in front, so
// "com.x" becomes "user.com.x".
std::string xattrSystemName(std::string_view name) {
  for (std::string_view space : {"user.", "trusted.", "security.", "system."}) {
    if (name.starts_with(space)) return std::string(name);
  }
  return "user." + std::string(name);
}

bool xattrSet(std::string_view path, std::string_view name, const bridge::Bytes& data) {
  const std::string file(path);
  const std::string key = xattrSystemName(name);
  const ssize_t size = getxattr(file.c_str(), key.c_str(), nullptr, 0);
  // The size query answers -1 for an absent attribute, so only an attribute that already holds
  // bytes is replaced; creating one that exists fails.
  const int flags = size > 0 ? XATTR_REPLACE : XATTR_CREATE;
  int result = setxattr(file.c_str(), key.c_str(), data.data(), data.size(), flags);
  // An existing empty attribute is replaced as well.
  if (result != 0 && size == 0 && flags == XATTR_CREATE) {
    result = setxattr(file.c_str(), key.c_str(), data.data(), data.size(), XATTR_REPLACE);
  }
  return result == 0;
}

std::optional<bridge::Bytes> xattrGet(std::string_view path, std::string_view name) {
  const std::string file(path);
  const std::string key = xattrSystemName(name);
  const ssize_t size = getxattr(file.c_str(), key.c_str(), nullptr, 0);
  if (size < 1) return std::nullopt;
  bridge::Bytes bytes(static_cast<std::size_t>(size));
  // Should the attribute grow between the two calls, this read fails and none is answered; a
  // shorter value is trimmed below.
  const ssize_t read = getxattr(file.c_str(), key.c_str(), bytes.data(), bytes.size());
  if (read < 1) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(read));
  return bytes;
}

}  // namespace Pelkit
