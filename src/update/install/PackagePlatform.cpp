/*
 * Tells whether a MIME type is one of kInstallerPackageTypes regardless of case, so
 * "Application/X-Deb" matches.
 */
#include "PackagePlatform.h"

#include "base/Text.h"

namespace update {

bool isInstallerPackageType(std::string_view mimeType) {
  for (const std::string_view type : kInstallerPackageTypes) {
    if (base::equals(mimeType, type, base::CaseSensitivity::Insensitive)) return true;
  }
  return false;
}

}  // namespace update
