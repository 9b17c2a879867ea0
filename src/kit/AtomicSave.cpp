#include "AtomicSave.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <optional>

namespace fs = std::filesystem;

namespace Pelkit {
namespace {

// The one road of every atomic write: a folder beside the file (else one of
// its own in the temporary folder), the new file in it, then one swap.
base::Result<void> writeAtomically(std::string_view text, const fs::path& file, const SaveLocation& location) {
  const base::Result<fs::path> beside = location(file);
  std::optional<fs::path> folder;
  if (beside) {
    folder = *beside;
  } else {
    // The road over the shared temporary folder: the save makes its own
    // folder there, so that only what it made is deleted afterwards.
    std::error_code failed;
    const fs::path temp = fs::temp_directory_path(failed);
    if (!failed) folder = bridge::makeUniqueFolder(temp, "save-");
    if (!folder) return beside.error();
  }
  const fs::path newFile = *folder / file.filename();
  if (const int failed = bridge::writeNewFile(newFile, text); failed != 0) {
    std::error_code ignored;
    fs::remove_all(*folder, ignored);
    return base::Error::explaining(fileErrorDescription(failed, file), base::Error::ofSystem(failed));
  }
  base::Result<void> replaced = atomicSaveReplace(file, newFile, TempFolder::Delete);
  if (!replaced) {
    std::error_code ignored;
    fs::remove_all(*folder, ignored);
    // From the temporary folder the swap fails for the reason no folder could
    // be had beside the file (or only because the temporary folder lies on
    // another volume): that reason is the one the user can act on.
    if (!beside && !beside.error().message().empty()) return beside.error();
  }
  return replaced;
}

}  // namespace

SaveLocation besideTheFile() {
  return [](const fs::path& destination) { return atomicSaveLocation(destination); };
}

base::Result<void> writeToFile(const nlohmann::json& item, const fs::path& file, JsonLayout layout,
                               const SaveLocation& location) {
  std::string text;
  try {
    text = layout == JsonLayout::Compact ? item.dump() : item.dump(2);
  } catch (const nlohmann::json::exception& e) {
    return base::Error(std::to_string(e.id) + " " + e.what());
  }
  return writeAtomically(text, file, location);
}

base::Result<void> writeTextToFile(std::string_view text, const fs::path& file) {
  return writeAtomically(text, file, besideTheFile());
}

base::Result<void> appendTextToFile(std::string_view text, const fs::path& file) {
  std::string content;
  std::error_code missing;
  if (fs::exists(file, missing)) {
    std::ifstream earlier(file, std::ios::binary);
    content.assign(std::istreambuf_iterator<char>(earlier), std::istreambuf_iterator<char>());
    if (!earlier.is_open() || earlier.bad()) {
      const int failed = errno != 0 ? errno : EIO;
      return base::Error("The file \u201c" + file.filename().string() + "\u201d couldn\u2019t be read",
                         base::Error::ofSystem(failed));
    }
  }
  content += text;
  return writeTextToFile(content, file);
}

}  // namespace Pelkit
