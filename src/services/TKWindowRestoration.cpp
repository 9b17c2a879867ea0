#include "TKWindowRestoration.h"

#include "bridge/AppKit.h"
#include "corvane/ApplicationObject.h"
#include "corvane/WindowObject.h"
#include "kit/AppFolders.h"
#include "kit/AtomicSave.h"
#include "kit/ErrorMessageBox.h"
#include "kit/FileUtilities.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/Resources.h"

#include <system_error>

namespace services::TKWindowRestoration {

namespace {

constexpr const char* kFileName = "TKWindowRestoration.json";
constexpr const char* kLocation = "TKWindowRestoration.AutoSave";

std::string fileURLText(const std::filesystem::path& path) {
  objc::AutoreleasePool pool;
  return ns::URL::fileURL(path.string()).absoluteString();
}

// A native window that cannot name a represented URL (GNUstep's knows only
// file names) represents no file, rather than failing the whole store.
bool representsFiles(const crv::Window& window) { return objc::respondsTo(window.native(), "representedURL"); }

// The box of the store's failures: shown once until the store works again
// or fails differently.
Pelkit::OperationErrorBox& storeFailures() {
  static Pelkit::OperationErrorBox box("Unable to store window restoration data", kLocation);
  return box;
}

// The box shows what failed on its first line and the reason under it.
std::string shownText(const base::Error& error) {
  return error.cause() != nullptr ? error.message() + "\n" + error.cause()->text() : error.message();
}

}  // namespace

base::Result<std::filesystem::path> windowDataFile() {
  std::optional<std::filesystem::path> folder = Pelkit::folderAppSupport();
  if (!folder) return base::Error("The application support folder couldn't be accessed.");
  std::error_code ignored;
  if (!std::filesystem::exists(*folder, ignored)) std::filesystem::create_directories(*folder, ignored);
  return *folder / kFileName;
}

RestorationDocument openWindowsDocument() {
  RestorationDocument document;
  crv::Application* app = crv::Application::current();
  if (app == nullptr) return document;
  const int count = app->WindowCount();
  for (int index = 0; index < count; ++index) {
    crv::Window* window = app->WindowAt(index);
    auto* restorable = dynamic_cast<TKRestorableWindow*>(window);
    if (restorable == nullptr || restorable->doNotRestore()) continue;
    StoredWindow stored;
    if (representsFiles(*window)) {
      if (auto file = Pelkit::representedFolderitem(*window)) stored.fileURL = fileURLText(*file);
    }
    const base::IntRect bounds = window->Bounds();
    stored.bounds = WindowBounds{bounds.x(), bounds.y(), bounds.width(), bounds.height()};
    stored.title = window->Title();
    stored.classIdentifier = restorable->classIdentifier();
    stored.contents = restorable->storeData();
    document.add(stored);
  }
  return document;
}

base::Result<void> writeDocument(const RestorationDocument& document, const std::filesystem::path& file) {
  const nlohmann::json item = nlohmann::json::parse(document.text());
  base::Result<void> saved = Pelkit::writeToFile(item, file, Pelkit::JsonLayout::Compact);
  if (saved) return saved;
  return base::Error("Failed to write the data to the file: " + file.string(), saved.error());
}

void AutoSave() {
  // Its own error box deactivates the application, which stores again.
  if (storeFailures().showing()) return;
  const RestorationDocument document = openWindowsDocument();
  const base::Result<std::filesystem::path> file = windowDataFile();
  const base::Result<void> stored = file ? writeDocument(document, *file) : base::Result<void>(file.error());
  // Only a store that did not happen is worth the user's attention.
  if (stored) {
    storeFailures().succeeded();
  } else {
    storeFailures().failed(shownText(stored.error()));
  }
}

void storeOpenWindows() {
  if (AppKit::NSQuitAlwaysKeepsWindows()) {
    AutoSave();
    return;
  }
  if (const base::Result<std::filesystem::path> file = windowDataFile()) {
    std::error_code failed;
    std::filesystem::remove(*file, failed);
  }
}

}  // namespace services::TKWindowRestoration
