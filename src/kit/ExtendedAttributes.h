#pragma once
// Extended attributes of files. Names without a namespace ("com.tarnwick.x")
// live in the user namespace ("user.com.tarnwick.x"). Symbolic links are
// followed both when reading and when writing.

#include "bridge/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace Pelkit {

// The name as the system stores it.
std::string xattrSystemName(std::string_view name);

// Creates the attribute, or replaces it when it already holds bytes.
bool xattrSet(std::string_view path, std::string_view name, const bridge::Bytes& data);
// The attribute's bytes; none when it is absent, empty or unreadable.
std::optional<bridge::Bytes> xattrGet(std::string_view path, std::string_view name);

}  // namespace Pelkit
