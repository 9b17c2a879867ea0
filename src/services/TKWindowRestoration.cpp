#include "TKWindowRestoration.h"

#include "corvane/Application.h"
#include "corvane/Window.h"
#include "kit/AppFolders.h"
#include "kit/AtomicSave.h"
#include "kit/ErrorMessageBox.h"
#include "kit/FileUtilities.h"
#include "objc/Ref.h"
#include "objc/Strings.h"

#include <system_error>

namespace services::TKWindowRestoration {

namespace {

constexpr const char* kFileName = "TKWindowRestoration.json";
constexpr const char* kLocation = "TKWindowRestoration.AutoSave";

// Whether the system keeps an application's windows across a quit; YES when
// the user has not said.
bool quitKeepsWindows() {
  objc::AutoreleasePool pool;
  id defaults = objc::send(objc::classNamed("NSUserDefaults"), "standardUserDefaults");
  id value = objc::send(defaults, "objectForKey:", objc::nsString("NSQuitAlwaysKeepsWindows"));
  return value == nil || objc::send<signed char>(value, "boolValue") != 0;
}

std::string fileURLText(const std::filesystem::path& path) {
  objc::AutoreleasePool pool;
  id url = objc::send(objc::classNamed("NSURL"), "fileURLWithPath:", objc::nsString(path.string()));
  return objc::toString(objc::send(url, "absoluteString"));
}

}  // namespace

std::optional<std::filesystem::path> windowDataFile(std::string& error) {
  std::optional<std::filesystem::path> folder = Pelkit::folderAppSupport();
  if (!folder) {
    error = "The application support folder couldn't be accessed.";
    return std::nullopt;
  }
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
    if (auto file = Pelkit::representedFolderitem(*window)) stored.fileURL = fileURLText(*file);
    const crv::Rect bounds = window->Bounds();
    stored.bounds = WindowBounds{bounds.left, bounds.top, bounds.width, bounds.height};
    stored.title = window->Title();
    stored.classIdentifier = restorable->classIdentifier();
    stored.contents = restorable->storeData();
    document.add(stored);
  }
  return document;
}

std::optional<std::string> writeDocument(const RestorationDocument& document, const std::filesystem::path& file) {
  std::string error;
  const nlohmann::json item = nlohmann::json::parse(document.text());
  if (Pelkit::writeToFile(item, file, error, true)) return std::nullopt;
  return "Failed to write the data to the file: " + file.string() + "\n" + error;
}

void AutoSave() {
  const RestorationDocument document = openWindowsDocument();
  std::string error;
  std::optional<std::filesystem::path> file = windowDataFile(error);
  std::optional<std::string> failure;
  if (!file) {
    failure = error;
  } else {
    failure = writeDocument(document, *file);
  }
  // Only a store that did not happen is worth the user's attention.
  if (failure) Pelkit::msgBoxError("Unable to store window restoration data", *failure, kLocation);
}

void storeOpenWindows(bool) {
  if (quitKeepsWindows()) {
    AutoSave();
    return;
  }
  std::string ignored;
  if (auto file = windowDataFile(ignored)) {
    std::error_code failed;
    std::filesystem::remove(*file, failed);
  }
}

}  // namespace services::TKWindowRestoration
