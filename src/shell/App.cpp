#include "App.h"

#include "MainMenuBar.h"
#include "MenuDefinitions.h"
#include "NotchSettings.h"
#include "ShellDefaults.h"
#include "bridge/CorvaneCanvasDelegates.h"
#include "bridge/CorvaneListBoxHacker.h"
#include "bridge/CorvaneToolbarDelegate.h"
#include "bridge/NSWindowDelegates.h"
#include "bridge/TKQLPreviewController.h"
#include "corvane/Exceptions.h"
#include "corvane/Keyboard.h"
#include "corvane/MenuItem.h"
#include "corvane/SystemLog.h"
#include "corvane/WindowObject.h"
#include "kit/AppInfo.h"
#include "kit/CrashReport.h"
#include "kit/DesktopOpener.h"
#include "kit/FreedMemory.h"
#include "kit/HardReset.h"
#include "kit/LaunchSetup.h"
#include "kit/ManagedMenuItems.h"
#include "kit/WindowUtilities.h"
#include "bridge/macOSThemeColors.h"
#include "macos/QuietRunLoop.h"
#include "services/TKWindowRestoration.h"
#include "services/tkNotificationCenter.h"
#include "notchWindow.h"
#include "ShellResources.h"
#include "update/engine/YsUpdateEngineV9.h"
#include "base/Text.h"
#include "objc/ExceptionGuard.h"
#include "objc/ns/Application.h"
#include "objc/ns/Resources.h"

namespace {

constexpr const char* kVendorName = "Tarnwick Co., Ltd.";
constexpr const char* kSupportAddress = "support@tarnwick.example";
constexpr const char* kTwitterPage = "https://twitter.com/tarnwick";
constexpr const char* kFacebookPage = "https://www.facebook.com/tarnwick";
constexpr const char* kPublisherPlaceholder = "<publisher>";
constexpr const char* kUpdateFeedURL = "https://www.tarnwick.example/skelby/skelby1x.ysuf";
// The setting that names another feed address (a publisher's staging server,
// a test's own); only an HTTPS address of a sane length is taken.
constexpr const char* kUpdateFeedURLKey = "updateFeedURL";
constexpr std::size_t kUpdateFeedURLMaximumLength = 2048;
constexpr const char* kFeedbackSubjectSuffix = " Feedback";
constexpr const char* kFeedbackBody = "Please enter your message below:";
constexpr std::int64_t kMailingListLaunchInterval = 3;

constexpr const char* kEvents[] = {"Open", "EnableMenuItems", "UnhandledException", "CancelClose",
                                   "Deactivate", "HandleAppleEvent", "AppearanceChanged"};

// The item of that name anywhere in the menu bar; NilObjectException when the
// bar has none, as the next use of a missing item would raise.
std::shared_ptr<crv::MenuItem> menuItem(const crv::Application& app, const std::string& name) {
  std::shared_ptr<crv::MenuItem> bar = app.MenuBar();
  std::shared_ptr<crv::MenuItem> item = bar ? bar->Child(name) : nullptr;
  if (!item) throw crv::NilObjectException("The menu bar has no item named " + name);
  return item;
}

std::string updateFeedURL() {
  const std::string stored = shell::defaults::stringFor(kUpdateFeedURLKey);
  if (stored.size() > kUpdateFeedURLMaximumLength || !base::startsWith(stored, "https://", base::CaseSensitivity::Insensitive)) {
    return kUpdateFeedURL;
  }
  return stored;
}

}  // namespace

App::App() {
  Open = [this] { OpenEvent(); };
  EnableMenuItems = [this] { EnableMenuItemsEvent(); };
  UnhandledException = [this](const std::exception_ptr& error) { return UnhandledExceptionEvent(error); };
  CancelClose = [this] { return CancelCloseEvent(); };
  Deactivate = [this] { DeactivateEvent(); };
  AppearanceChanged = [this] { AppearanceChangedEvent(); };
  ScreensChanged = [this] { ScreensChangedEvent(); };
}

App::~App() {
  mcurrentNotch.reset();
  shell::releaseMainMenuBar();
}

::App* shell::App() { return dynamic_cast<::App*>(crv::Application::current()); }

bool App::IsEventImplemented(const std::string& eventName) const {
  for (const char* event : kEvents) {
    if (eventName == event) return true;
  }
  return false;
}

void App::registerMenuHandlers() {
  AddMenuHandler("HelpVisitpublishersWebsite", [this] { return HelpVisitpublishersWebsite(); });
  AddMenuHandler("HelpContactpublisher", [this] { return HelpContactpublisher(); });
  AddMenuHandler("EditPreferences", [this] { return EditPreferences(); });
  AddMenuHandler("helpFollowTarnwickonTwitter", [this] { return helpFollowTarnwickonTwitter(); });
  AddMenuHandler("HelpLikeTarnwickonFacebook", [this] { return HelpLikeTarnwickonFacebook(); });
  AddMenuHandler("helpjointheTarnwickMailingList", [this] { return helpjointheTarnwickMailingList(); });
}

bool App::installMenuBar() {
  const auto bar = shell::MainMenuBar();
  // GNUstep moves a top-level item without a native menu into its
  // application menu, so the Window menu, empty until Open fills it, gets
  // its native menu before the bar is installed, like every other menu.
  for (int index = 0; index < bar->Count(); ++index) bar->Item(index)->nativeSubmenu();
  // GNUstep lays out the whole bar as it installs it, and may raise there (a
  // font it cannot draw with): the program keeps running with its notch, and
  // nothing more is asked of a bar that every change would make it lay out
  // again.
  try {
    objc::guarded([&] { setMenuBar(bar); });
    return true;
  } catch (const objc::ObjcException& failure) {
    crv::systemDebugLog("The menu bar could not be installed (" + failure.reason() + "); Skelby runs without it");
    return false;
  }
}

void App::completeMenuBar() {
  Pelkit::makeCloseAll(menuItem(*this, "FileCloseAll"));
  Pelkit::makeFullScreenMenuItem(menuItem(*this, "ViewEnterFullScreen"));
  Pelkit::makeAboutApplication(menuItem(*this, "HelpAboutAppName"));
  Pelkit::makeApplicationHelp(menuItem(*this, "HelpApphelp"));

  const std::string publisher = Pelkit::infoPublisherName();
  for (const char* name : {"HelpContactpublisher", "HelpVisitpublishersWebsite"}) {
    const auto item = menuItem(*this, name);
    item->setText(base::replaceFirst(item->Text(), kPublisherPlaceholder, publisher));
  }

  Pelkit::makeWindowMenu(menuItem(*this, "WindowMenu"), Pelkit::WindowMenuItems::Standard);
  // The native bar last checked its menus while the Window menu was empty.
  MenuBar()->updateEnabling();

  if (!Pelkit::supportsTabbing()) {
    for (const char* name : {"ViewMergeAllWindows", "ViewNextTab", "ViewPreviousTab", "ViewMoveTabtoWindow"}) {
      MenuBar()->RemoveByName(name);
    }
  }
}

void App::OpenEvent() {
  // The menu bar comes once the notch is on the screen, unless the reset of
  // the settings is offered first: that dialog is shown under the bar.
  const crv::ModifierState keys = crv::keyboardModifiers();
  const bool resetOffered = Pelkit::hardResetRequested(keys);
  bool menuBarInstalled = resetOffered && installMenuBar();
  Pelkit::checkForHardReset(keys);
  Pelkit::initWithArguments({{"NSApplicationCrashOnExceptions", bridge::Value(true)}});

  CorvaneCanvasDelegates::init();
  NSWindowDelegates::init();

  // The notch first: GNUstep builds and lays out the menu bar for a good
  // part of the launch.
  if (!shell::defaults::boolFor(shell::keys::kHide)) {
    setCurrentNotch(notchWindow::create());
    if (auto notch = currentNotch()) notch->showWithAnimation();
  }
  // The extensions of the controls' classes, which the notch has none of,
  // once it is drawn: they build those classes.
  TKQLPreviewController::hack();
  CorvaneListBoxHacker::hack();
  if (Pelkit::operatingSystemisAtLeastBigSur()) CorvaneToolbarDelegate::hack();

  if (!resetOffered) menuBarInstalled = installMenuBar();
  if (menuBarInstalled) completeMenuBar();

  if (shell::defaults::wholeNumberFor(shell::keys::kShowPrefsOnLaunch) != 1) showPreferences();

  // The update engine gets what it needs, in the order it expects, then
  // checks as its schedule says.
  update::YsUpdateEngineV9& updates = update::YsUpdateEngineV9::shared();
  updates.signingPublicKey = shell::resources::updateSigningKey();
  updates.showIfUpdatesFoundWhileOnSilent = true;
  updates.updateFileURLDefault = updateFeedURL();
  if (menuBarInstalled) updates.setMenuitem(menuItem(*this, "HelpCheckforUpdates"));
  updates.checkAtLaunch();

  // Nothing wakes the program while nothing changes; what the launch built
  // and drew for a while is given back once it is over.
  macos::quietenPeriodicTimers();
  Pelkit::returnFreedMemorySoon();

  // Last: the mailing-list invitation, when its launch rule says so.
  if (mmailingList.shouldShow && mmailingList.shouldShow(kMailingListLaunchInterval)) mmailingList.show();
}

void App::EnableMenuItemsEvent() {
  if (!Pelkit::supportsTabbing()) return;
  if (WindowCount() >= 2) {
    if (auto item = MenuBar() ? MenuBar()->Child("ViewMergeAllWindows") : nullptr) item->setEnabled(true);
  }
}

bool App::UnhandledExceptionEvent(const std::exception_ptr& error) {
  Pelkit::reportCorvaneException(error, kVendorName, kSupportAddress);
  return true;
}

bool App::CancelCloseEvent() {
  services::TKWindowRestoration::storeOpenWindows();
  return false;
}

void App::DeactivateEvent() { services::TKWindowRestoration::AutoSave(); }

void App::AppearanceChangedEvent() {
  macOSThemeColors::setNeedsUpdating();
  const int count = WindowCount();
  for (int index = 0; index < count; ++index) {
    if (crv::Window* window = WindowAt(index)) Pelkit::NSViewInvalidate(window->contentView());
  }
  services::tkNotificationCenter::send("app.appearanceChanged", services::Variant(), services::Variant());
}

void App::ScreensChangedEvent() {
  if (auto notch = currentNotch()) notch->screensChanged();
}

bool App::HelpVisitpublishersWebsite() { return Pelkit::openWebPage(Pelkit::infoPublisherURL(), "App.HelpVisitpublishersWebsite"); }

void App::showPreferences() const {
  if (mpreferencesPresenter) mpreferencesPresenter();
}

bool App::EditPreferences() {
  showPreferences();
  return true;
}

bool App::helpjointheTarnwickMailingList() {
  if (mmailingList.showWithoutDontAskAgain) mmailingList.showWithoutDontAskAgain();
  return true;
}

bool App::HelpContactpublisher() {
  Pelkit::createEmailToVendor(Pelkit::infoLocalizedAppName() + kFeedbackSubjectSuffix, std::string(kFeedbackBody) + "\n",
                              Pelkit::infoPublisherSupportEmail(), Pelkit::DiagnosticPlacement::AfterBody);
  return true;
}

bool App::helpFollowTarnwickonTwitter() { return Pelkit::openWebPage(kTwitterPage, "App.helpFollowTarnwickonTwitter"); }

bool App::HelpLikeTarnwickonFacebook() { return Pelkit::openWebPage(kFacebookPage, "App.HelpLikeTarnwickonFacebook"); }
