#include "AtomicSave.h"

#include <cerrno>
#include <fstream>

namespace fs = std::filesystem;

namespace Pelkit {

bool writeToFile(const nlohmann::json& item, const fs::path& file, std::string& error, bool compact) {
  return writeToFile(item, file, error, compact, [](const fs::path& destination, std::string& locationError) {
    return atomicSaveLocation(destination, true, locationError);
  });
}

bool writeToFile(const nlohmann::json& item, const fs::path& file, std::string& error, bool compact,
                 const SaveLocation& location) {
  std::string locationError;
  std::optional<fs::path> folder = location(file, locationError);
  const bool overTemporaryFolder = !folder;
  if (!folder) {
    // The road over the shared temporary folder: the save makes its own
    // folder there, so that only what it made is deleted afterwards.
    std::error_code failed;
    const fs::path temp = fs::temp_directory_path(failed);
    if (!failed) folder = bridge::makeUniqueFolder(temp, "save-");
    if (!folder) {
      error = locationError;
      return false;
    }
  }
  const fs::path newFile = *folder / file.filename();
  std::string text;
  try {
    text = compact ? item.dump() : item.dump(2);
  } catch (const nlohmann::json::exception& e) {
    error = std::to_string(e.id) + " " + e.what();
    std::error_code ignored;
    fs::remove_all(*folder, ignored);
    return false;
  }
  {
    std::ofstream out(newFile, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      error = fileErrorDescription(errno != 0 ? errno : EIO, file);
      std::error_code ignored;
      fs::remove_all(*folder, ignored);
      return false;
    }
  }
  std::string replaceError;
  if (!atomicSaveReplace(file, newFile, replaceError, true)) {
    // From the temporary folder the swap fails for the reason no folder could
    // be had beside the file (or only because the temporary folder lies on
    // another volume): that reason is the one the user can act on.
    error = overTemporaryFolder && !locationError.empty() ? locationError : replaceError;
    std::error_code ignored;
    fs::remove_all(*folder, ignored);
    return false;
  }
  return true;
}

}  // namespace Pelkit
