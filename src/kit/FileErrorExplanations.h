#pragma once
// Which explanation a failed file operation gets. Pure: the caller supplies
// the signing state, the probe of the file and the localized texts.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Pelkit {

// The localized texts, looked up by the caller, placeholders still in them.
struct FileErrorTexts {
  std::string appNeedsCodeSigning;
  std::string operationNotPermitted;
  std::string incorrectFilePermissions;
  std::string privacySecurity;
  std::string unknownReasonErrNoNil;
  std::string unknownReasonUnknownCode;  // with "<errorCode>"
};

// Whether the system signs programs at all, and if so whether this one is.
enum class SigningSystem { NotAvailable, Unsigned, Signed };

// The outcome of trying to write the probe attribute on the file: the error
// number of that very call when it failed, none when it succeeded.
using WritabilityProbe = std::function<std::optional<int>()>;

struct FileErrorFacts {
  std::string message;           // the exception's own message, may be empty
  std::int64_t errorNumber = 0;  // the exception's error number
  bool hasFile = false;          // a file item was given
};

// The explanation, "<appName>" replaced and " errorCode: <n>" appended.
// `codeSigning` and `probe` are only asked when the error number calls for
// them. A refused operation (EPERM) is blamed on code signing or a security
// intervention only where the system signs programs; elsewhere it gets the
// causes that do refuse it there.
std::string fileErrorExplanation(const FileErrorFacts& facts, const FileErrorTexts& texts,
                                 std::string_view appName, const std::function<SigningSystem()>& codeSigning,
                                 const WritabilityProbe& probe);

}  // namespace Pelkit
