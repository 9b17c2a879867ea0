#include "AtomicSave.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace Pelkit {
namespace {

// The one road of every atomic write: a folder beside the file (else one of
// its own in the temporary folder), the new file in it, then one swap.
bool writeAtomically(std::string_view text, const fs::path& file, std::string& error, int& errorNumber,
                     const SaveLocation& location) {
  std::string locationError;
  errno = 0;
  std::optional<fs::path> folder = location(file, locationError);
  errorNumber = errno;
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
  {
    std::ofstream out(newFile, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
      errorNumber = errno != 0 ? errno : EIO;
      error = fileErrorDescription(errorNumber, file);
      std::error_code ignored;
      fs::remove_all(*folder, ignored);
      return false;
    }
  }
  std::string replaceError;
  if (!atomicSaveReplace(file, newFile, replaceError, TempFolder::Delete)) {
    if (!overTemporaryFolder || locationError.empty()) errorNumber = errno;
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

SaveLocation besideTheFile() {
  return [](const fs::path& destination, std::string& locationError) {
    return atomicSaveLocation(destination, locationError);
  };
}

}  // namespace

bool writeToFile(const nlohmann::json& item, const fs::path& file, std::string& error, JsonLayout layout) {
  return writeToFile(item, file, error, layout, besideTheFile());
}

bool writeToFile(const nlohmann::json& item, const fs::path& file, std::string& error, JsonLayout layout,
                 const SaveLocation& location) {
  std::string text;
  try {
    text = layout == JsonLayout::Compact ? item.dump() : item.dump(2);
  } catch (const nlohmann::json::exception& e) {
    error = std::to_string(e.id) + " " + e.what();
    return false;
  }
  int errorNumber = 0;
  return writeAtomically(text, file, error, errorNumber, location);
}

bool writeTextToFile(std::string_view text, const fs::path& file, std::string& error, int& errorNumber) {
  errorNumber = 0;
  return writeAtomically(text, file, error, errorNumber, besideTheFile());
}

bool appendTextToFile(std::string_view text, const fs::path& file, std::string& error, int& errorNumber) {
  errorNumber = 0;
  std::string content;
  std::error_code missing;
  if (fs::exists(file, missing)) {
    std::ifstream earlier(file, std::ios::binary);
    content.assign(std::istreambuf_iterator<char>(earlier), std::istreambuf_iterator<char>());
    if (!earlier.is_open() || earlier.bad()) {
      errorNumber = errno != 0 ? errno : EIO;
      error = "The file \u201c" + file.filename().string() + "\u201d couldn\u2019t be read: " +
              std::strerror(errorNumber) + ".";
      return false;
    }
  }
  content += text;
  return writeTextToFile(content, file, error, errorNumber);
}

}  // namespace Pelkit
