#pragma once
// The alert for failures the user must see, and the readable explanation of a
// failed file operation.

#include "corvane/Exceptions.h"

#include <filesystem>
#include <optional>
#include <string>

namespace Pelkit {

// Logs "<location>: <message>. <reason>" and shows a caution alert titled with
// the application's name. With an existing file it offers to reveal it.
// Returns when the user has dismissed the alert.
void msgBoxError(const std::string& message, const std::string& reason, const std::string& location,
                 const std::optional<std::filesystem::path>& file = std::nullopt);

// The explanation of a file failure: the exception's own message, or a text
// chosen by its error number (probing the file when the system refused the
// operation), followed by " errorCode: " and the number.
std::string IOExceptionMessageMake(const crv::IOException& error,
                                   const std::optional<std::filesystem::path>& file = std::nullopt);

// Tries to write the probe attribute on the file and removes it again. Answers
// the error number of the failed write, or none when the write succeeded.
std::optional<int> probeFileWritability(const std::filesystem::path& file);

}  // namespace Pelkit
