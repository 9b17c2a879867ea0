// The update window's own events: its set-up when it opens, the log's key
// and contextual item, the question before closing during a download, the
// pinstripes and the pocket strip over scrolled notes.

#include "WindowTexts.h"
#include "update/engine/YsUpdateEngineV9.h"
#include "YsUpdateEngineV9Window.h"

#include "bridge/AppKit.h"
#include "bridge/ProcessorArchitecture.h"
#include "bridge/macOSSystem.h"
#include "bridge/macOSThemeColors.h"
#include "corvane/MenuItem.h"
#include "corvane/MessageDialog.h"
#include "corvane/Mouse.h"
#include "corvane/SystemLog.h"
#include "base/Text.h"
#include "kit/AppInfo.h"
#include "kit/LaunchSetup.h"
#include "kit/PopupMenus.h"
#include "kit/WindowUtilities.h"
#include "objc/ns/Application.h"
#include "objc/ns/Color.h"
#include "objc/ns/Collections.h"
#include "objc/ns/TextView.h"
#include "objc/ns/Window.h"

namespace update::window {
namespace {

constexpr std::string_view kEscapeKey = "\x1b";
constexpr const char* kScreensChanged = "NSApplicationDidChangeScreenParametersNotification";

}  // namespace

std::shared_ptr<YsUpdateEngineV9Window> YsUpdateEngineV9Window::make(YsUpdateEngineV9& engine) {
  // Kept alive while open, like every window; the engine holds it weakly.
  return crv::makeWindow<YsUpdateEngineV9Window>(engine);
}

YsUpdateEngineV9Window::~YsUpdateEngineV9Window() = default;

void YsUpdateEngineV9Window::Event_Open() {
  const ns::Window window(native());
  // GNUstep animates no window's appearance, and has no such setting.
  if (window.respondsTo("setAnimationBehavior:")) window.setAnimationBehavior(ns::WindowAnimationBehaviorDocumentWindow);
  if (Pelkit::supportsTabbing()) window.setTabbingMode(ns::WindowTabbingModeDisallowed);
  setWidth(500);
  setHeight(200);
  window.center();

  // What a check compares the feed's releases with.
  buildDateTotalSeconds =
      static_cast<double>(engine().services().runningBuildDate().time_since_epoch().count());
  systemOperatingVersion = Pelkit::runningSystemVersion();
  systemCPUArchitecture = macOSSystem::architectureShortName(macOSSystem::systemCPUArchitecture());
  appBundleIdentifier = Pelkit::infoBundleIdentifier();
  updateFileURL = engine().updateFileURLDefault;
  setTitle(windowTitle(Pelkit::infoLocalizedAppName()));
  // The largest display can change: the window's largest size follows it.
  NSViewNotificationsHandler1_->addNotificationForObject(kScreensChanged,
                                                         objc::handleOf(ns::Application::shared().get()));
  fitSizeLimits();

  if (!Pelkit::operatingSystemisAtLeastBigSur()) return;
  const ns::Array colours(objc::objectOf(AppKit::NSColor_alternatingContentBackgroundColors()));
  if (colours.count() > 0) window.setBackgroundColor(colours.objectAt(0));
  window.setTitlebarAppearsTransparent(true);
  PagePanel1_->setTop(PagePanel1_->Top() - 10);
  PagePanel1_->setHeight(PagePanel1_->Height() + 10);
  const ns::ScrollView notes(changeInformation_->scrollView());
  notes.setDrawsBackground(false);
  notes.setBorderType(ns::NoBorder);
  notes.contentView().setPostsBoundsChangedNotifications(true);
  NSViewNotificationsHandler1_->addNotificationForObject("NSViewBoundsDidChangeNotification",
                                                         objc::handleOf(notes.contentView().get()));
}

void YsUpdateEngineV9Window::NSViewNotificationsHandler1_notificationArrived(const std::string& name,
                                                                            objc::Handle object) {
  if (name == kScreensChanged) return fitSizeLimits();
  if (!base::equals(name, "NSViewBoundsDidChangeNotification", base::CaseSensitivity::Insensitive)) return;
  const ns::View clip(changeInformation_->clipView());
  if (objc::handleOf(clip.get()) != object) return;
  const bool scrolled = clip.bounds().origin.y != 0;
  if (scrolled == showsPocket) return;
  showsPocket = scrolled;
  // Only the strip along the notes' top edge is drawn again.
  ns::View(contentView()).setNeedsDisplayInRect(
      base::DoubleRect(0, changeInformation_->Top() - 2, Width(), 6));
}

void YsUpdateEngineV9Window::Event_Paint(crv::Graphics& g) {
  if (macOSThemeColors::needsUpdating()) macOSThemeColors::updateColors();
  if (Pelkit::pinstripesShouldDraw()) Pelkit::pinstripesForContentDraw(*this, g, 0);
  if (showsPocket && PagePanel1_->Value() == pageValue(updatePanel)) {
    Pelkit::drawPocket(g, 0, changeInformation_->Top() - 1, Width());
  }
}

bool YsUpdateEngineV9Window::Event_KeyDown(const std::string& key) {
  // Escape closes the window (through the question during a download) when
  // no Cancel button took it first; no desktop does it for GNUstep's windows.
  if (key == kEscapeKey) {
    Close();
    return true;
  }
  if (!base::equals(key, "l", base::CaseSensitivity::Insensitive)) return false;
  showLog();
  return true;
}

// A contextual click on the window offers the log.
bool YsUpdateEngineV9Window::Event_MouseDown(int x, int y) {
  if (!crv::IsContextualClick()) return false;
  const std::shared_ptr<crv::MenuItem> menu = crv::MenuItem::create("");
  auto item = crv::MenuItem::create("View log...");
  item->Tag = "log";
  menu->AddMenu(item);
  const std::shared_ptr<crv::MenuItem> chosen = Pelkit::popUpWithinView(*menu, x, y, *PagePanel1_, -1);
  if (chosen && chosen->Tag == "log") showLog();
  return true;
}

bool YsUpdateEngineV9Window::Event_CancelClose(CloseCause) {
  if (!downloadRunning()) return false;
  crv::MessageDialog question;
  question.Message = kCloseDuringDownloadMessage;
  question.Explanation = closeDuringDownloadExplanation(Pelkit::infoLocalizedAppName());
  question.ActionButton = {"Close", true};
  question.CancelButton.Visible = true;
  crv::systemDebugLog(std::string("YsUpdateEngineV9 shows: ") + kCloseDuringDownloadMessage);
  if (question.ShowModalWithin(*this) == crv::MessageDialog::Result::Cancel) return true;
  // The window goes (or the program quits) with the download: so does its partial file.
  actions_->download().abandon();
  return false;
}

void YsUpdateEngineV9Window::hide() { Hide(); }

void YsUpdateEngineV9Window::showWhenReady() {
  Pelkit::showWhenReady(std::static_pointer_cast<crv::Window>(crv::Window::shared_from_this()));
}

void YsUpdateEngineV9Window::bringForward() { Show(); }

void YsUpdateEngineV9Window::closeSoon() {
  safeClose_.setRunMode(crv::Timer::Mode::Single);
}

}  // namespace update::window
