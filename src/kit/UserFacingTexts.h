/*
 * Each user-facing text of the kit becomes a small function that hands a key and its English
 * wording to localizedText, passing the language through. One macro produces every function, so
 * all share the same shape and key scheme. The macro is undefined at the end of the header, so its
 * short name does not reach the files that include it.
 */
#pragma once
// The localized texts of the hard reset, the managed menu items, the crash
// report and the file-error explanations. Placeholders ("<appName>",
// "<appName/>", "<vendorName>", "<errorCode>") are replaced at use.

#include "LocalizedText.h"

#include <string>
#include <string_view>

namespace Pelkit {

// Stringizes the function name into the key, so prefsReset(language) calls
// localizedText("Pelkit.prefsReset", "Reset", language); renaming an entry therefore also changes
// its key. The functions are inline because the header defines them in every file that includes
// it. The language defaults to an empty view when the caller gives none.
#define PELKIT_USER_TEXT(name, english)                              \
  inline std::string name(std::string_view language = {}) {          \
    return localizedText("Pelkit." #name, english, language);        \
  }

// Hard reset.
PELKIT_USER_TEXT(prefsResetConfirmTitle, "Are you sure you want to reset <appName>'s preferences?")
PELKIT_USER_TEXT(prefsResetExplaination,
                 "Resetting the preferences may help with trouble shooting and shouldn't affect any documents. "
                 "Please note that this operation cannot be undone.")
PELKIT_USER_TEXT(prefsReset, "Reset")

// Managed menu items.
PELKIT_USER_TEXT(kMenuCaptionAppAboutAppname, "About <appName>")
PELKIT_USER_TEXT(kMenuCaptionFileCloseAll, "Close All")
PELKIT_USER_TEXT(kMenuCaptionViewFullScreenEnter, "Enter Full Screen")
PELKIT_USER_TEXT(kMenuCaptionViewFullScreenExit, "Exit Full Screen")
PELKIT_USER_TEXT(kMenuCaptionWindowMenu, "Window")
PELKIT_USER_TEXT(kMenuCaptionWindowMinimize, "Minimize")
PELKIT_USER_TEXT(kMenuCaptonWindowZoom, "Zoom")
PELKIT_USER_TEXT(kMenuCaptonWindowCenter, "Center")
PELKIT_USER_TEXT(kMenuCaptionWindowBringAllToFront, "Bring All to Front")
PELKIT_USER_TEXT(kMenuCaptionAppNameHelp, "<appName/> Help")

// Crash report.
PELKIT_USER_TEXT(exceptionDialogTitle, "<appName> has a problem. Please \"Report\" this error so can we investigate")
PELKIT_USER_TEXT(buttonCaptionReportError, "Report Error")
PELKIT_USER_TEXT(buttonCaptionQuitNow, "Quit now")

// File-error explanations.
PELKIT_USER_TEXT(kIOExceptionDialogExplainationAppNeedsCodeSigning,
                 "This copy of <appName> needs code signing, please contact author.")
PELKIT_USER_TEXT(kIOExceptionDialogExplainationOperationNotPermitted,
                 "The system does not permit <appName> this operation on the file. The file may belong to another "
                 "user in a folder that protects its files, be marked immutable or append-only, lie on a volume "
                 "mounted read-only, or a sandbox may keep <appName> from it.")
PELKIT_USER_TEXT(kIOExceptionDialogExplainationIncorrectFilePermissions,
                 "The permissions on the file prevent <appName> from using it. Please contact the owner of the "
                 "file or use \"Permissions Reset\" to fix permissions problems.")
PELKIT_USER_TEXT(kIOExceptionDialogExplainationMacOSPrivacySecurity,
                 "macOS Security denied access to the file. In System Preferences \u2192 Privacy \u2192 Files and "
                 "Folders, select the checkboxes under the \"<appName>\" heading.")
PELKIT_USER_TEXT(kIOExceptionDialogExplainationUnknownReasonErrNoNil,
                 "Unknown reason, and trying to get more information came up with nothing (errno=nil).")
PELKIT_USER_TEXT(kIOExceptionDialogExplainationUnknownReasonUnkownCode, "Unknown errno: <errorCode>,")

#undef PELKIT_USER_TEXT

}  // namespace Pelkit
