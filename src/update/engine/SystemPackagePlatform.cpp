/*
 * Connects the update actions' desktop needs to this system. Extended attributes mark downloaded
 * files, GIO tells a file's content type, its description and its default program, the "gio open"
 * command starts that program, and the kit's dialogs ask and inform. systemPackagePlatform gathers
 * these into a PackagePlatform whose hand-off and bringHandlerForward share one HandlerActivation
 * slot, so bringHandlerForward does more than call its callback only after openWithDefaultHandler
 * has run. GIO is loaded on demand; when it cannot be loaded, each function that needs it falls
 * back to a plain answer or an error.
 */
#include "SystemPackagePlatform.h"

#include "HandlerActivation.h"
#include "corvane/ApplicationObject.h"
#include "corvane/Keyboard.h"
#include "corvane/MessageDialog.h"
#include "corvane/SaveFileDialog.h"
#include "kit/AppInfo.h"
#include "kit/ChildProcess.h"
#include "kit/DesktopOpener.h"
#include "kit/ExtendedAttributes.h"
#include "kit/FileUtilities.h"
#include "macos/GioLibrary.h"

#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

namespace update {
namespace {

using macos::GioLibrary;

// Releases through GIO's loaded function; used only once GIO is loaded.
struct ObjectUnref {
  // These deleters call value() on the loader's result, so they may only run once GIO has loaded;
  // every owner below is made after its function has checked `loaded`.
  void operator()(gpointer object) const { GioLibrary::get().value()->objectUnref(object); }
};
struct TextFree {
  void operator()(gchar* text) const { GioLibrary::get().value()->free(text); }
};
struct ErrorFree {
  void operator()(GError* error) const { GioLibrary::get().value()->errorFree(error); }
};

// How long the desktop's opener may take to start a package's handler.
constexpr std::chrono::milliseconds kOpenerTimeLimit = std::chrono::seconds(15);

// What a file is when its type cannot be told.
constexpr const char* kUnknownContentType = "application/octet-stream";

// GObjects are released by unref; GIO's strings and errors use TextFree and ErrorFree instead.
template <typename T>
using GOwned = std::unique_ptr<T, ObjectUnref>;

bridge::Bytes bytesOf(const std::string& text) { return bridge::Bytes(text.begin(), text.end()); }

// With no parent callback, or one that answers null, the dialog is shown free-standing.
crv::MessageDialog::Result showDialog(crv::MessageDialog& dialog, const std::function<crv::Window*()>& parent) {
  crv::Window* window = parent ? parent() : nullptr;
  return window != nullptr ? dialog.ShowModalWithin(*window) : dialog.ShowModal();
}

}  // namespace

base::Result<void> markDownloadedFile(const std::filesystem::path& file, const std::string& originURL,
                                      const std::string& creator) {
  // The two attributes are set in a fixed order. An empty value is skipped, so a file with no
  // origin still gets the creator mark. The first failure stops the loop, and the creator is then
  // not tried.
  for (const auto& [name, value] : {std::pair{kOriginURLAttribute, originURL}, std::pair{kCreatorAttribute, creator}}) {
    if (value.empty()) continue;
    if (!Pelkit::xattrSet(file.string(), name, bytesOf(value))) {
      // errno is copied before strerror and the string building can change it.
      const int error = errno;
      return base::Error(std::string("The attribute ") + name + " cannot be set: " + std::strerror(error), error);
    }
  }
  return {};
}

std::string contentTypeOf(const std::filesystem::path& file) {
  const base::Result<const GioLibrary*> loaded = GioLibrary::get();
  if (!loaded) return kUnknownContentType;
  const GioLibrary* gio = *loaded;
  // The handle is owned here, so it is released on every return.
  const GOwned<GFile> handle(gio->fileNewForPath(file.c_str()));
  GError* failure = nullptr;
  const GOwned<GFileInfo> info(gio->fileQueryInfo(handle.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                                  G_FILE_QUERY_INFO_NONE, nullptr, &failure));
  // The error is taken only so that it is freed; a failed query is handled through the null info
  // below.
  const std::unique_ptr<GError, ErrorFree> error(failure);
  const char* type = info ? gio->fileInfoGetContentType(info.get()) : nullptr;
  // Both a failed query and a missing type end as the generic octet-stream type.
  if (type == nullptr) return kUnknownContentType;
  const std::unique_ptr<gchar, TextFree> mime(gio->contentTypeGetMimeType(type));
  // When the type has no MIME form, GIO's own content type text is answered.
  return mime ? std::string(mime.get()) : std::string(type);
}

std::string contentTypeDescription(const std::string& mimeType) {
  const base::Result<const GioLibrary*> loaded = GioLibrary::get();
  // Without GIO, or without a matching content type, the MIME text itself serves as the
  // description.
  if (!loaded) return mimeType;
  const GioLibrary* gio = *loaded;
  const std::unique_ptr<gchar, TextFree> type(gio->contentTypeFromMimeType(mimeType.c_str()));
  if (!type) return mimeType;
  const std::unique_ptr<gchar, TextFree> description(gio->contentTypeGetDescription(type.get()));
  return description ? std::string(description.get()) : mimeType;
}

base::Result<void> openWithDefaultHandler(const std::filesystem::path& file) {
  const base::Result<const GioLibrary*> loaded = GioLibrary::get();
  if (!loaded) return base::Error("The desktop's programs for a file type cannot be asked", loaded.error());
  const GioLibrary* gio = *loaded;
  const std::string mime = contentTypeOf(file);
  // The MIME type is mapped back to GIO's content type; FALSE lets the default program be one that
  // does not accept URIs.
  const std::unique_ptr<gchar, TextFree> type(gio->contentTypeFromMimeType(mime.c_str()));
  const GOwned<GAppInfo> handler(type ? gio->appInfoGetDefaultForType(type.get(), FALSE) : nullptr);
  if (!handler) {
    // A missing content type or a missing default program both end here, before anything is
    // started.
    return base::Error("The desktop has no program that opens a " + contentTypeDescription(mime) + " (" + mime + ").");
  }
  // The desktop's own opener starts the handler; the path is one argument.
  // Only the opener's end is awaited: the handler, which may stay open for as
  // long as the user installs, inherits nothing of ours to wait on.
  const std::optional<int> status = Pelkit::runAndWait("gio", {"open", file.string()}, kOpenerTimeLimit);
  // The name is read after the opener returns, while `handler` is still owned.
  const std::string handlerName = gio->appInfoGetDisplayName(handler.get());
  // A status that runAndWait does not give is reported as the time limit having passed.
  if (!status) {
    return base::Error("The desktop's opener did not start " + handlerName + " within " +
                       std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kOpenerTimeLimit).count()) +
                       " seconds.");
  }
  // The status is a wait status: death by a signal and a non-zero exit code both count as failure.
  if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
    return base::Error("The desktop's opener could not open it with " + handlerName + ".");
  }
  return {};
}

PackagePlatform systemPackagePlatform(EngineServices& services, std::function<crv::Window*()> sheetParent) {
  PackagePlatform platform;
  // Read at the moment of each call, not when the platform is built.
  platform.optionKeyDown = [] { return crv::Keyboard::AsyncOptionKey(); };
  // Each dialog lambda keeps its own copy of sheetParent; the extension becomes the dialog's
  // filter.
  platform.chooseSaveFile = [sheetParent](const std::string& name, const std::string& extension) {
    crv::SaveFileDialog dialog;
    dialog.SuggestedFileName = name;
    dialog.Filter = extension;
    crv::Window* window = sheetParent ? sheetParent() : nullptr;
    return window != nullptr ? dialog.ShowModalWithin(*window) : dialog.ShowModal();
  };
  platform.confirm = [sheetParent](const std::string& message, const std::string& explanation,
                                   const std::string& action) {
    crv::MessageDialog dialog;
    dialog.Message = message;
    dialog.Explanation = explanation;
    dialog.IconKind = crv::MessageDialog::Icon::Caution;
    dialog.ActionButton = {action, true};
    dialog.CancelButton.Visible = true;
    // Only the action button answers yes; Cancel or any other result answers false.
    return showDialog(dialog, sheetParent) == crv::MessageDialog::Result::Action;
  };
  platform.inform = [sheetParent](const std::string& message, const std::string& explanation) {
    crv::MessageDialog dialog;
    dialog.Message = message;
    dialog.Explanation = explanation;
    showDialog(dialog, sheetParent);
  };
  // The engine's own error box and Trash are passed through, so both sides report and discard in
  // the same way.
  platform.msgBoxError = services.msgBoxError;
  platform.openWebPage = [](const std::string& url) { Pelkit::openWebPage(url, "YsUpdateEngineV9.optionsButton.Change"); };
  platform.reveal = [](const std::filesystem::path& item) { Pelkit::showInFinder(item); };
  platform.moveToTrash = services.moveToTrash;
  platform.quarantine = [](const std::filesystem::path& file, const std::string& origin) {
    // The download's origin and this program's bundle identifier become the two marks.
    return markDownloadedFile(file, origin, Pelkit::infoBundleIdentifier());
  };
  platform.typeOf = &contentTypeOf;
  platform.typeDescription = &contentTypeDescription;
  // The desktop's windows are noted before the hand-off, so that the
  // handler's window can be told apart afterwards.
  auto activation = std::make_shared<std::unique_ptr<HandlerActivation>>();
  // Each hand-off replaces the slot before the opener runs, so the noted windows belong to the
  // latest attempt; the slot is filled even when opening then fails.
  platform.openWithDefaultHandler = [activation](const std::filesystem::path& package) {
    *activation = std::make_unique<HandlerActivation>();
    return update::openWithDefaultHandler(package);
  };
  platform.bringHandlerForward = [activation](std::function<void()> done) {
    // With no hand-off recorded, `done` runs at once.
    if (!*activation) return done();
    (*activation)->activateNewWindow(std::chrono::seconds(3), std::move(done));
  };
  // The exit code is not used; with no current application nothing happens.
  platform.quit = [](int) {
    if (crv::Application* app = crv::Application::current()) app->Quit();
  };
  platform.appName = [] { return Pelkit::infoLocalizedAppName(); };
  return platform;
}

}  // namespace update
