#pragma once
// The crash report: an exception that nobody caught is written to the user's
// diagnostic-reports folder and shown in an alert that offers to mail it to
// the publisher, to quit, or to carry on.

#include "CrashReportText.h"

#include <ctime>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

namespace Pelkit {

// Called from the application's UnhandledException event. Returns when the
// user has dismissed the alert (or at once when another crash alert is open:
// this one then follows it). "Quit now" ends the process with status 0.
void reportCorvaneException(const std::exception_ptr& error, const std::string& vendorName,
                            const std::string& supportAddress);
void reportCorvaneException(const ExceptionSummary& exception, const std::string& vendorName,
                            const std::string& supportAddress);

// The exception's class, error number, reason, message and call stack.
ExceptionSummary summarizeException(const std::exception_ptr& error);

// "Library/Logs/DiagnosticReports" in the user's home folder.
std::filesystem::path diagnosticReportsFolder();

// Appends the report to its file in the diagnostic-reports folder, creating
// the folders on the way. Answers the file, or none when it was not written
// (the reason is in the debug log).
std::optional<std::filesystem::path> writeCrashReportFile(const std::string& reportText);
// The same, as written at `writtenAt`: the instant names the file and dates
// the banner, so two reports within one second share a file.
std::optional<std::filesystem::path> writeCrashReportFile(const std::string& reportText, std::time_t writtenAt);

// The three diagnostic lines of a report and of the feedback e-mail.
std::string reportApplicationInfo();
std::string reportOSInformation();
std::string reportHardwareInformation();

// Opens a new message to `recipient` in the user's mail program, with the
// diagnostic lines placed as asked. Sends nothing itself.
void createEmailToVendor(const std::string& subject, const std::string& body, const std::string& recipient,
                         DiagnosticPlacement diagnostics);

}  // namespace Pelkit
