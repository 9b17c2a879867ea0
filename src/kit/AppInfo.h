#pragma once
// Texts about the application and the machine: names, versions, the bundle's
// publisher entries, the system, the computer, code signing, language and
// processor architecture.

#include "FileErrorExplanations.h"
#include "corvane/ApplicationObject.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Pelkit {

// What the program knows of its own code signing: nothing until it is first
// asked, then the answer, kept for the run.
enum class CodeSigning { Unknown, NotSigned, Signed };
CodeSigning codeSigningState();

// The running application's localized name, its first ".debug" removed; the
// bundle's name, else the process name, when the system gives none.
std::string infoLocalizedAppName();

// "<version> (<build>)" of the application object's version data (of the
// running application object when none is given).
std::string infoVersionString(const crv::VersionInfo& version);
std::string infoVersionString();
double infoBuildVersion(const crv::VersionInfo& version);

std::string infoBundleIdentifier();  // "" when the program runs outside its bundle
// The distribution's name and the kernel: "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0)".
std::string infoOSVersion();
std::string infoComputerName();
// "Not code signed": programs on this system carry no signing certificate.
std::string infoSigningIdentity();
bool infoIsCodeSigned();
// Whether the system signs programs at all: it does not here.
SigningSystem infoCodeSigning();
// The name of the user's locale without its region, named in `displayLanguage`
// ("" for the user's own language).
std::string infoUserLanguage(std::string_view displayLanguage);

// Entries of the bundle's information property list; "" when absent.
std::string infoPublisherName();
std::string infoPublisherURL();
std::string infoPublisherSupportEmail();
std::string infoProductURL();

// The program's own build architecture ("x86_64" or "Intel 64-Bit"), with
// "*t" when it runs translated.
enum class ArchitectureName { Short, Display };  // "x86_64", "Intel 64-Bit"
std::string infoArchitecture(ArchitectureName name);
// The processor type of this build, in the kernel's numbering.
std::uint64_t buildProcessorType();

// Whether the Metal framework could be loaded; settled on the first call.
bool metal_IsAvailable();

}  // namespace Pelkit
