#pragma once
// Uniform type identifiers of file names and their conformance, from a table
// of the types this program meets. Pure.

#include <initializer_list>
#include <string>
#include <string_view>

namespace Pelkit {

// The identifier of a file name's extension (or of a bare extension), letter
// case ignored. An unknown extension gets a dynamic identifier
// "dyn.ext.<extension>", the empty one "public.data".
std::string UTIForExtension(std::string_view name);

// Whether `uti` is `type` or one of its descendants in the type tree.
bool conformsTo(std::string_view uti, std::string_view type);

// True when `uti` equals or conforms to any of `types`; False without types.
bool UTTypeConformsTo(std::string_view uti, std::initializer_list<std::string_view> types);

}  // namespace Pelkit
