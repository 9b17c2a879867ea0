#pragma once
// NSAppleScript and NSAppleEventDescriptor as GNUstep lacks them (it declares
// the classes without methods). Scripts are kept with their source but cannot
// run here: executeAndReturnError: answers nil and an error dictionary, as for
// a script the system refuses. Descriptors hold text, Booleans, 32-bit
// integers and lists, with the usual coercions between them.

namespace macos {

// Keys and values of the error dictionary of a script that cannot run.
inline constexpr const char* kNSAppleScriptErrorMessage = "NSAppleScriptErrorMessage";
inline constexpr const char* kNSAppleScriptErrorBriefMessage = "NSAppleScriptErrorBriefMessage";
inline constexpr const char* kNSAppleScriptErrorNumber = "NSAppleScriptErrorNumber";
inline constexpr long kScriptingUnavailableErrorNumber = -1750;

// Adds the methods; safe to call more than once.
void installMissingScripting();

}  // namespace macos
