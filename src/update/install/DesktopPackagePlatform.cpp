/*
 * Builds the PackagePlatform that the install steps call for everything on the desktop's side.
 * This covers save and message dialogs, the Option key, revealing files, web pages, quitting, and
 * handing a package to the desktop's default handler. Dialogs attach to the window sheetParent
 * returns, and show free-standing when there is none. Downloaded files get origin and creator
 * extended attributes. Opening a package and bringing its handler forward share one
 * HandlerActivation: each open makes a new one, and bringing forward acts on the latest.
 */
#include "DesktopPackagePlatform.h"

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
#include "kit/Formatting.h"

#include <cerrno>
#include <chrono>
#include <memory>
#include <utility>

namespace update {
namespace {

bridge::Bytes bytesOf(const std::string& text) { return bridge::Bytes(text.begin(), text.end()); }

// Shown within the parent's window when `parent` is set and returns one; otherwise shown on its
// own.
crv::MessageDialog::Result showDialog(crv::MessageDialog& dialog, const std::function<crv::Window*()>& parent) {
  crv::Window* window = parent ? parent() : nullptr;
  return window != nullptr ? dialog.ShowModalWithin(*window) : dialog.ShowModal();
}

}  // namespace

// Empty values are skipped. The first attribute that fails ends the loop, so a failed origin
// leaves the creator unset. errno is read at once, before building the message could change it.
base::Result<void> markDownloadedFile(const std::filesystem::path& file, const std::string& originURL,
                                      const std::string& creator) {
  for (const auto& [name, value] : {std::pair{kOriginURLAttribute, originURL}, std::pair{kCreatorAttribute, creator}}) {
    if (value.empty()) continue;
    if (!Pelkit::xattrSet(file.string(), name, bytesOf(value))) {
      const int error = errno;
      return base::Error(std::string("The attribute ") + name + " cannot be set", base::Error::ofSystem(error));
    }
  }
  return {};
}

// Fails early when the type lookup errs or finds no handler, so the opener only runs for a type
// the desktop can open; then it waits at most openerLimit for "gio open" to end.
base::Result<void> openWithDefaultHandler(const std::filesystem::path& file, std::chrono::milliseconds openerLimit) {
  const std::string mime = contentTypeOf(file);
  base::Result<std::optional<std::string>> handler = macos::defaultHandlerName(mime);
  if (!handler) return handler.error();
  if (!*handler) {
    return base::Error("The desktop has no program that opens a " + contentTypeDescription(mime) + " (" + mime + ").");
  }
  // The desktop's own opener starts the handler; the path is one argument.
  // Only the opener's end is awaited: the handler, which may stay open for as
  // long as the user installs, inherits nothing of ours to wait on.
  const base::Result<int> status = Pelkit::runAndWait("gio", {"open", file.string()}, openerLimit);
  const std::string handlerName = **handler;
  // The time limit is checked before other failures so it is told as such; formatTimeDuration
  // takes seconds, so 15000 ms becomes 15.0.
  if (!status && Pelkit::stillRunning(status.error())) {
    return base::Error("The desktop's opener did not start " + handlerName + " within " +
                       Pelkit::formatTimeDuration(std::chrono::duration<double>(openerLimit).count(),
                                                  Pelkit::kDurationWords) +
                       ".");
  }
  if (!status) return base::Error("The desktop's opener could not open it with " + handlerName, status.error());
  // The opener ran to its end; its exit status still has to say it succeeded.
  if (const base::Result<void> ended = Pelkit::endedWell("gio", *status); !ended) {
    return base::Error("The desktop's opener could not open it with " + handlerName, ended.error());
  }
  return {};
}

PackagePlatform desktopPackagePlatform(decltype(PackagePlatform::msgBoxError) msgBoxError,
                                       decltype(PackagePlatform::moveToTrash) moveToTrash,
                                       std::function<crv::Window*()> sheetParent) {
  PackagePlatform platform;
  platform.optionKeyDown = [] { return crv::Keyboard::AsyncOptionKey(); };
  platform.chooseSaveFile = [sheetParent](const std::string& name, const std::string& extension) {
    crv::SaveFileDialog dialog;
    dialog.SuggestedFileName = name;
    dialog.Filter = extension;
    crv::Window* window = sheetParent ? sheetParent() : nullptr;
    return window != nullptr ? dialog.ShowModalWithin(*window) : dialog.ShowModal();
  };
  // True only when the action button was chosen; Cancel or any other result answers false.
  platform.confirm = [sheetParent](const std::string& message, const std::string& explanation,
                                   const std::string& action) {
    crv::MessageDialog dialog;
    dialog.Message = message;
    dialog.Explanation = explanation;
    dialog.IconKind = crv::MessageDialog::Icon::Caution;
    dialog.ActionButton = {action, true};
    dialog.CancelButton.Visible = true;
    return showDialog(dialog, sheetParent) == crv::MessageDialog::Result::Action;
  };
  // The dialog's result is not needed: it only informs.
  platform.inform = [sheetParent](const std::string& message, const std::string& explanation) {
    crv::MessageDialog dialog;
    dialog.Message = message;
    dialog.Explanation = explanation;
    showDialog(dialog, sheetParent);
  };
  platform.msgBoxError = std::move(msgBoxError);
  platform.openWebPage = [](const std::string& url) { Pelkit::openWebPage(url, "YsUpdateEngineV9.optionsButton.Change"); };
  platform.reveal = [](const std::filesystem::path& item) { Pelkit::showInFinder(item); };
  platform.moveToTrash = std::move(moveToTrash);
  // The creator recorded is the running program's bundle identifier.
  platform.quarantine = [](const std::filesystem::path& file, const std::string& origin) {
    return markDownloadedFile(file, origin, Pelkit::infoBundleIdentifier());
  };
  platform.typeOf = &contentTypeOf;
  platform.typeDescription = &contentTypeDescription;
  // The desktop's windows are noted before the hand-off, so that the
  // handler's window can be told apart afterwards.
  auto activation = std::make_shared<std::unique_ptr<HandlerActivation>>();
  // The activation is made before the opener runs, so windows already open are noted first; each
  // open replaces the previous one.
  platform.openWithDefaultHandler = [activation](const std::filesystem::path& package) {
    *activation = std::make_unique<HandlerActivation>();
    // Uses the default opener limit, kOpenerTimeLimit.
    return update::openWithDefaultHandler(package);
  };
  // With no package opened yet, done runs at once; otherwise the activation waits up to three
  // seconds for a new window.
  platform.bringHandlerForward = [activation](std::function<void()> done) {
    if (!*activation) return done();
    (*activation)->activateNewWindow(std::chrono::seconds(3), std::move(done));
  };
  // The exit code is ignored; with no current application nothing happens.
  platform.quit = [](int) {
    if (crv::Application* app = crv::Application::current()) app->Quit();
  };
  platform.appName = [] { return Pelkit::infoLocalizedAppName(); };
  return platform;
}

}  // namespace update
