#pragma once
// The desktop's side of acting on a release, on this system: dialogs of the
// class library, the kit's file-manager reveal and web opener, the
// freedesktop.org extended attributes of downloaded files, types from the
// shared MIME database (GIO) and the hand-off to the desktop's default
// handler of a package's type.

#include "PackagePlatform.h"
#include "macos/FileTypes.h"

#include <chrono>
#include <functional>

namespace crv {
class Window;
}

namespace update {

// The extended attributes that say where a downloaded file came from.
inline constexpr const char* kOriginURLAttribute = "user.xdg.origin.url";
inline constexpr const char* kCreatorAttribute = "user.xdg.creator";

// The error box and the Trash are the owner's (the engine's services);
// `sheetParent` answers the window the dialogs belong to (none: free-standing).
PackagePlatform desktopPackagePlatform(decltype(PackagePlatform::msgBoxError) msgBoxError,
                                       decltype(PackagePlatform::moveToTrash) moveToTrash,
                                       std::function<crv::Window*()> sheetParent);

// Marks a downloaded file with its final address and the program that fetched it.
base::Result<void> markDownloadedFile(const std::filesystem::path& file, const std::string& originURL,
                                      const std::string& creator);

// The file's MIME type from its content and name (shared-mime-info), and a type's description.
using macos::contentTypeDescription;
using macos::contentTypeOf;

// How long the desktop's opener may take to start a package's handler.
inline constexpr std::chrono::milliseconds kOpenerTimeLimit = std::chrono::seconds(15);

// Opens the file with the desktop's default handler of its type ("gio open",
// started without a shell); an error when the type has no handler, or the
// opener could not start, did not start the handler within `openerLimit` or
// failed: each says which.
base::Result<void> openWithDefaultHandler(const std::filesystem::path& file,
                                          std::chrono::milliseconds openerLimit = kOpenerTimeLimit);

}  // namespace update
