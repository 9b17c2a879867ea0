/*
 * Chooses the sentence that explains a failed file operation: the exception's message when it has
 * one, else a text picked by the error number. The signing state and the writability probe are
 * called only on the EPERM path.
 */
#include "FileErrorExplanations.h"

#include "CrashReportText.h"
#include "base/Text.h"
#include "Formatting.h"

#include <cerrno>
#include <cstring>

namespace Pelkit {
namespace {

std::string explanationByErrorNumber(const FileErrorFacts& facts, const FileErrorTexts& texts,
                                     const std::function<SigningSystem()>& codeSigning,
                                     const WritabilityProbe& probe) {
  switch (facts.errorNumber) {
    // EPERM tries its causes in order: no signing system, an unsigned program, no file to probe,
    // then the probe's own error number.
    case EPERM: {
      const SigningSystem signing = codeSigning();
      if (signing == SigningSystem::NotAvailable) return texts.operationNotPermitted;
      if (signing == SigningSystem::Unsigned) return texts.appNeedsCodeSigning;
      if (!facts.hasFile) return "macOS Security intervention";
      // Only the probe's own failure says why the file is refused; an
      // attribute that could be written tells nothing more.
      const std::optional<int> probeError = probe();
      if (!probeError) return texts.unknownReasonErrNoNil;
      if (*probeError == EPERM) return texts.privacySecurity;
      return base::replaceFirst(texts.unknownReasonUnknownCode, "<errorCode>", std::to_string(*probeError));
    }
    case EACCES:
      return texts.incorrectFilePermissions;
    default:
      // Any other number gets the system's own text for it.
      return std::strerror(static_cast<int>(facts.errorNumber));
  }
}

}  // namespace

std::string fileErrorExplanation(const FileErrorFacts& facts, const FileErrorTexts& texts,
                                 std::string_view appName, const std::function<SigningSystem()>& codeSigning,
                                 const WritabilityProbe& probe) {
  std::string explanation = facts.message.empty()
                                ? explanationByErrorNumber(facts, texts, codeSigning, probe)
                                : facts.message;
  // The message and the chosen text alike get "<appName>" replaced, and the number is appended
  // either way: EACCES with no message gives the permissions text, then " errorCode: " and the
  // number.
  return replaceMultiple(explanation, {{"<appName>", appName}}) + " errorCode: " + std::to_string(facts.errorNumber);
}

}  // namespace Pelkit
