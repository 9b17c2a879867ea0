#pragma once
// The shell's files in the application bundle: the camera picture, the
// display database and the display icons it names.

#include "objc/Runtime.h"

#include <memory>
#include <string>

namespace crv {
class Picture;
}

namespace shell::resources {

// The folder of the bundle's resources ("" when there is no bundle).
std::string resourceFolder();
// The camera picture, or none when it cannot be read.
std::shared_ptr<crv::Picture> cameraPicture();

// The display database: vendors, products and the pictures they name.
std::string displayDatabasePath();
// A picture value that is a path; relative paths lie beside the database.
std::string picturePath(const std::string& value);
// The file of a named display icon, or "" when there is none.
std::string iconResourcePath(const std::string& name);

// The public key that verifies the update feed, as the bundle's
// "UpdateSigningKey.txt" holds it (hexadecimal DER; a publisher replaces the
// file without rebuilding); "" when it cannot be read.
std::string updateSigningKey();

// An autoreleased NSImage of the file, or nil when it cannot be read.
id imageAtPath(const std::string& path);

}  // namespace shell::resources
