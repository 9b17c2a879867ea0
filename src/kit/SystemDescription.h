#pragma once
// Readable descriptions of the running system from its own files. Pure.

#include <string>
#include <string_view>

namespace Pelkit {

// The value of a key of an os-release file ("PRETTY_NAME"), quotes and
// escapes removed; empty when the key is absent.
std::string osReleaseValue(std::string_view osReleaseText, std::string_view key);

// "<pretty name> (<kernel name> <kernel release>)", or the kernel part alone
// when the distribution does not name itself.
std::string systemVersionText(std::string_view prettyName, std::string_view kernelName,
                              std::string_view kernelRelease);

// The text before the first " (" of a locale's display name.
std::string languageOnly(std::string_view displayName);

// The first ".debug" removed (letter case counts).
std::string withoutDebugSuffix(std::string_view name);

}  // namespace Pelkit
