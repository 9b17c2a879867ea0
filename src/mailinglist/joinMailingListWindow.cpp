/*
 * Runs the window that asks the user to join the mailing list: it decides from stored launch
 * counts whether to show, builds the sign-up page and hands it to a web view made by a hook, by
 * default a helper program embedded in the window's X window. The view's events come back into
 * HTMLViewer1_CancelLoad, which sorts each navigation and, for closing choices, arms a one-shot
 * timer that closes the window, while DocumentComplete tracks whether the page or a server's
 * answer shows. When no view can be made, or it fails later, the same choices appear as plain
 * buttons calling the same handler.
 */
#include "joinMailingListWindow.h"

#include "SignUpPage.h"

#include "bridge/macOSThemeColors.h"
#include "corvane/EmbeddedView.h"
#include "corvane/Label.h"
#include "corvane/PushButton.h"
#include "corvane/SystemLog.h"
#include "corvane/Timer.h"
#include "kit/DesktopOpener.h"
#include "kit/LaunchSetup.h"
#include "kit/WindowUtilities.h"
#include "macos/NativeXWindow.h"
#include "objc/Runtime.h"
#include "objc/ns/Window.h"
#include "services/NSWindowCloseAnimation.h"
#include "services/TKWallpaperConcealer.h"
#include "shell/MainMenuBar.h"
#include "shell/ShellDefaults.h"

#include <algorithm>
#include <utility>

namespace mailinglist {

namespace {

constexpr char kEscape = 27;
constexpr const char* kLocation = "joinMailingListWindow.HTMLViewer1";

// The window starts at its minimum size, kWidth by kHeight, the size the page's area keeps, so
// resizing only grows it.
crv::Window::Options windowOptions() {
  crv::Window::Options options;
  options.kind = crv::Window::Kind::Document;
  options.title = "Join the Tarnwick Mailing List";
  options.bounds = base::IntRect{0, 0, joinMailingListWindow::kWidth, joinMailingListWindow::kHeight};
  options.resizeable = true;
  options.minimumWidth = joinMailingListWindow::kWidth;
  options.minimumHeight = joinMailingListWindow::kHeight;
  options.maximumWidth = options.maximumHeight = 32000;
  return options;
}

// Where the content's top-left corner lies in the window's X window: the
// X window holds the content alone where a window manager frames it, and a
// title bar above it, with even borders, where the toolkit draws its own.
base::IntPoint contentOffset(const macos::NativeXWindow& x, int contentWidth, int contentHeight) {
  ::Window root = 0;
  int left = 0, top = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  // Without a display, or when the geometry cannot be read, the content is taken to start at the
  // corner.
  if (x.display == nullptr || !XGetGeometry(x.display, x.window, &root, &left, &top, &width, &height, &border, &depth)) {
    return {0, 0};
  }
  // For an X window 510 by 532 around 500 by 500 of content, the side border is 5 and the top is
  // 532 − 500 − 5 = 27; where the X window holds the content alone, both are 0.
  const int side = std::max(0, (static_cast<int>(width) - contentWidth) / 2);
  return {side, std::max(0, static_cast<int>(height) - contentHeight - side)};
}

// Places the helper's view in the window's X window over the content area at its fixed size, on
// the window's background colour, and starts it with the sign-up addresses; a start that fails
// comes back as the error, which startWebView turns into plain buttons.
base::Result<std::unique_ptr<WebView>> helperWebView(const std::string& program, HelperDeadlines deadlines,
                                                     joinMailingListWindow& window, WebView::Events events,
                                                     std::function<void(const std::string&)> failed) {
  HelperPlacement placement;
  const macos::NativeXWindow x = macos::nativeXWindowOf(window.native());
  placement.xWindow = x.window;
  const base::IntPoint offset = contentOffset(x, window.Width(), window.Height());
  placement.area = base::IntRect{offset.x, offset.y, joinMailingListWindow::kWidth, joinMailingListWindow::kHeight};
  const crv::Color background = window.BackgroundColor();
  // The colour as 0xRRGGBB: red 0x12, green 0x34 and blue 0x56 give 0x123456.
  placement.background = (unsigned{background.red} << 16) | (unsigned{background.green} << 8) | background.blue;
  auto view = std::make_unique<HelperWebView>(program, std::move(events), std::move(failed), deadlines);
  if (base::Result<void> started = view->start(placement, window.addresses()); !started) return started.error();
  return std::unique_ptr<WebView>(std::move(view));
}

}  // namespace

// The choices of the page where no web view can show it.
struct joinMailingListWindow::PlainButtons {
  std::shared_ptr<crv::Label> heading;
  std::shared_ptr<crv::Label> text;
  std::shared_ptr<crv::PushButton> dontAskAgain;
  std::shared_ptr<crv::PushButton> later;
  std::shared_ptr<crv::PushButton> signUp;
};

std::int64_t joinMailingListWindow::launchCount() {
  return shell::defaults::wholeNumberFor(kLaunchCountKey, {0, kMaximumLaunchCount});
}

bool joinMailingListWindow::hasInteracted() { return shell::defaults::boolFor(kHasInteractedKey); }

void joinMailingListWindow::setHasInteracted(bool answered) { shell::defaults::setBool(kHasInteractedKey, answered); }

// Decides from whether the user already answered, the stored count and the launch to show on; the
// count is written back only when the decision carries a new one.
bool joinMailingListWindow::shouldShow(std::int64_t showOnLaunchNumber) {
  const LaunchDecision decision = decideLaunch(hasInteracted(), launchCount(), showOnLaunchNumber);
  if (decision.launchCount) shell::defaults::setInteger(kLaunchCountKey, *decision.launchCount);
  return decision.show;
}

// The program is moved into the maker and the deadlines copied, so the maker can be called after
// its arguments are gone.
joinMailingListWindow::WebViewMaker joinMailingListWindow::helperWebViewMaker(std::string program,
                                                                              HelperDeadlines deadlines) {
  return [program = std::move(program), deadlines](joinMailingListWindow& window, WebView::Events events,
                                                   std::function<void(const std::string&)> failed) {
    return helperWebView(program, deadlines, window, std::move(events), std::move(failed));
  };
}

joinMailingListWindow::joinMailingListWindow(Hooks hooks)
    : crv::Window(windowOptions()),
      hooks_(std::move(hooks)),
      addresses_(signUpAddresses(shell::defaults::stringFor(kServiceOriginKey),
                                 shell::defaults::stringFor(kMakerOriginKey))) {
  // A maker given in the hooks is kept; without one, the bundled helper program makes the view.
  if (!hooks_.makeWebView) hooks_.makeWebView = helperWebViewMaker(HelperWebView::bundledProgram());
  setMenuBar(shell::MainMenuBar());
  closeAnimation_ = crv::placeNonVisual<services::NSWindowCloseAnimation>(*this);
  // The timer does the closing the page's choices ask for: HTMLViewer1_CancelLoad sets it to run
  // once, so the window closes from the timer rather than inside the view's event, where Closing
  // would reset the view.
  safeClose_ = std::make_unique<crv::Timer>();
  safeClose_->setPeriod(1);
  safeClose_->Action = [this] { safeClose_Action(); };
  concealer_ = services::TKWallpaperConcealer::place(*this);

  Opening = [this] { Event_Open(); };
  Paint = [this](crv::Graphics& g) { Event_Paint(g); };
  CancelClose = [this](CloseCause cause) { return Event_CancelClose(cause); };
  KeyDown = [this](const std::string& key) { return Event_KeyDown(key); };
  Closing = [this] { endWebView(); };
  AddMenuHandler("FileClose", [this] { return _FileClose_Action(); });
  AddMenuHandler("EditClear", [this] { return editAction(EditCommand::Clear); });
  AddMenuHandler("EditCopy", [this] { return editAction(EditCommand::Copy); });
  AddMenuHandler("EditCut", [this] { return editAction(EditCommand::Cut); });
  AddMenuHandler("EditPaste", [this] { return editAction(EditCommand::Paste); });
  AddMenuHandler("EditSelectAll", [this] { return editAction(EditCommand::SelectAll); });
}

joinMailingListWindow::~joinMailingListWindow() = default;

void joinMailingListWindow::Show() {
  ns::Window(native()).center();
  crv::Window::Show();
}

void joinMailingListWindow::setDontAskAgainVisible(bool visible) {
  mdontAskAgainVisible = visible;
  mSetDontAskAgainVisibility(visible);
}

void joinMailingListWindow::Event_Open() {
  HTMLViewer1_Open();
  const ns::Window window(native());
  if (Pelkit::animationUse() && objc::respondsTo(native(), "setAnimationBehavior:")) {
    window.setAnimationBehavior(ns::WindowAnimationBehaviorDocumentWindow);
  }
  if (Pelkit::supportsTabbing() && objc::respondsTo(native(), "setTabbingMode:")) {
    window.setTabbingMode(ns::WindowTabbingModeDisallowed);
  }
}

void joinMailingListWindow::Event_Paint(crv::Graphics& g) {
  if (macOSThemeColors::needsUpdating()) macOSThemeColors::updateColors();
  if (Pelkit::pinstripesShouldDraw()) Pelkit::pinstripesForContentDraw(*this, g, 0);
}

// Returning true holds the close while the animation runs; a quitting application and a close with
// no animation go ahead at once.
bool joinMailingListWindow::Event_CancelClose(CloseCause cause) {
  if (cause == CloseCause::ApplicationQuitting) return false;
  if (!closeAnimation_->shouldAnimate()) return false;
  closeAnimation_->animate();
  return true;
}

// The page's place sends its keys here too, so escape closes the window from the page as well; any
// other key is left unhandled.
bool joinMailingListWindow::Event_KeyDown(const std::string& key) {
  if (key.size() != 1 || key[0] != kEscape) return false;
  Close();
  return true;
}

bool joinMailingListWindow::_FileClose_Action() {
  Close();
  return true;
}

// Without a web view (the plain buttons show, or the view has ended), the menu command is left
// unhandled.
bool joinMailingListWindow::editAction(EditCommand command) {
  if (!webView_) return false;
  webView_->edit(command);
  return true;
}

// Sets up the view's events and makes the place the page shows in before the view itself, since
// the view's shownIn and clicked events reach that place; both check pagePlace_, which endWebView
// clears.
void joinMailingListWindow::startWebView() {
  WebView::Events events;
  // The failure callback checks this weak pointer, so a failure reported after the window is gone
  // does nothing.
  const std::weak_ptr<crv::Window> self = weak_from_this();
  events.cancelLoad = [this](const std::string& address) { return HTMLViewer1_CancelLoad(address); };
  events.documentComplete = [this](const std::string& address) { HTMLViewer1_DocumentComplete(address); };
  events.error = [this](std::int64_t code, const std::string& message) { HTMLViewer1_Error(code, message); };
  events.unanswered = [this](const std::string& address) { serverDidNotAnswer(address); };
  // The page's place takes the window's keys from the start: the window is
  // key like any other, and what is typed in it goes to the page once there.
  pagePlace_ = add<crv::EmbeddedView>(base::IntRect{0, 0, kWidth, kHeight});
  pagePlace_->KeyDown = [this](const std::string& key) { return Event_KeyDown(key); };
  // What is typed before the page's field can take it waits for it.
  pagePlace_->holdKeys(kMostKeysHeldForThePage);
  pagePlace_->open();
  pagePlace_->SetFocus();
  events.shownIn = [this](unsigned long xWindow) {
    if (pagePlace_) pagePlace_->setEmbedded(xWindow);
  };
  events.clicked = [this](std::uint32_t time) {
    if (pagePlace_) pagePlace_->embeddedClicked(time);
  };
  base::Result<std::unique_ptr<WebView>> made =
      hooks_.makeWebView(*this, std::move(events), [this, self](const std::string& reason) {
        if (!self.expired()) showPlainButtons(reason);
      });
  // A view that cannot be made leaves the plain buttons, which also remove the place made above.
  if (!made) return showPlainButtons(made.error().text());
  webView_ = std::move(made).value();
}

// The view goes first, then its place; with no place left it returns, so a second call does
// nothing more.
void joinMailingListWindow::endWebView() {
  webView_.reset();
  if (!pagePlace_) return;
  removeControl(*pagePlace_);
  pagePlace_.reset();
}

// The edited page is kept in currentPage_ so that serverDidNotAnswer can load it again after an
// answer is given up.
void joinMailingListWindow::HTMLViewer1_Open() {
  currentPage_ = editedSignUpPage(signUpPageText(), addresses_, Pelkit::operatingSystemIsAtLeastVersion(10, 12, 0));
  startWebView();
  if (webView_) webView_->loadPage(currentPage_, addresses_.pageURL());
}

// Each address the view would go to, and each plain button's marker, is sorted here: the closing
// choices arm the one-shot timer, Don't Ask Again and the confirmation also record that the user
// answered, and addresses that open outside go to the browser. Whether the view's load is
// cancelled comes from cancelsLoad; the plain buttons ignore it.
bool joinMailingListWindow::HTMLViewer1_CancelLoad(const std::string& address) {
  const Navigation navigation = classifyNavigation(address, addresses_);
  switch (navigation) {
    case Navigation::DontAskAgain:
      setHasInteracted(true);
      safeClose_->setRunMode(crv::Timer::Mode::Single);
      break;
    case Navigation::Later:
    case Navigation::Close:
      safeClose_->setRunMode(crv::Timer::Mode::Single);
      break;
    case Navigation::Confirmation:
      setHasInteracted(true);
      break;
    case Navigation::LoadInside:
      break;
    case Navigation::OpenInBrowser:
      Pelkit::openWebPage(address, kLocation);
      break;
    case Navigation::Refuse:
      crv::systemDebugLog(std::string(kLocation) + " refused to go to an address that is no secure web page");
      break;
  }
  return cancelsLoad(navigation);
}

void joinMailingListWindow::HTMLViewer1_Error(std::int64_t code, const std::string& message) {
  crv::systemDebugLog("joinMailingListWindow.HTMLViewer1.Error " + std::to_string(code) + " \"" + message + "\".");
}

void joinMailingListWindow::HTMLViewer1_DocumentComplete(const std::string& address) {
  // Any completed document other than the page is a server's answer; serverDidNotAnswer uses this
  // to know whether the answer it gives up is the one showing.
  answerShown_ = !isPageAddress(address, addresses_);
  if (answerShown_) return;
  // Each fresh copy of the page brings its own button, so a hidden Don't Ask Again is hidden again
  // on every load.
  if (!mdontAskAgainVisible) mSetDontAskAgainVisibility(false);
  // The flag is cleared as it is read, so the page tells of the silent service once, when it
  // returns in place of an answer that was given up.
  if (std::exchange(tellUnansweredOnReturn_, false) && webView_) webView_->runScript(serviceSilentScript());
  // The focus script and the held keys run only the first time the page shows.
  if (pageShown_ || !webView_) return;
  pageShown_ = true;
  // Typing goes to the e-mail field from the start, whenever the window has
  // the keyboard; what was typed before waited, and follows the script.
  webView_->runScript(firstFieldScript());
  webView_->afterScripts([this] {
    if (pagePlace_) pagePlace_->passOnHeldKeys();
  });
}

// Logs every bound an answer can break, then tells the page, reloading it first when the answer
// itself was showing. The deadlines print as their count divided by 1000 (15000 prints 15), and
// the memory bound in MiB (268435456 shifted by 20 is 256).
void joinMailingListWindow::serverDidNotAnswer(const std::string& address) {
  crv::systemDebugLog(std::string(kLocation) + " " + address + " was given up: no progress for " +
                      std::to_string(protocol::kLoadDeadline.count() / 1000) + " s, not all arrived within " +
                      std::to_string(protocol::kWholeLoadDeadline.count() / 1000) + " s, declared more than " +
                      std::to_string(protocol::kMaximumAnswerSize) + " bytes, took more than " +
                      std::to_string(protocol::kMaximumAnswerMemory >> 20) + " MiB of memory, or its page's process ended");
  if (!webView_) return;
  if (std::exchange(answerShown_, false)) {
    // The answer shown has gone with its process: the page comes back to say so.
    tellUnansweredOnReturn_ = true;
    webView_->loadPage(currentPage_, addresses_.pageURL());
    return;
  }
  // No answer replaced the page, so it still shows and is told at once.
  webView_->runScript(serviceSilentScript());
}

// Applies to both the page and the plain buttons, whichever exist; setDontAskAgainVisible also
// stores the choice for later pages and buttons.
void joinMailingListWindow::mSetDontAskAgainVisibility(bool visible) {
  if (webView_) webView_->runScript(dontAskAgainScript(visible));
  if (!plainButtons_) return;
  const ns::Window window(native());
  // A hidden button hands the keyboard to the next one.
  if (!visible && window.firstResponder() == plainButtons_->dontAskAgain->native()) plainButtons_->later->SetFocus();
  plainButtons_->dontAskAgain->setVisible(visible);
}

void joinMailingListWindow::safeClose_Action() { Close(); }

// Ends any web view, then builds the buttons only the first time; a later failure only logs.
void joinMailingListWindow::showPlainButtons(const std::string& reason) {
  crv::systemDebugLog("joinMailingListWindow: no web view (" + reason + "); the choices show as plain buttons");
  endWebView();
  if (plainButtons_) return;
  plainButtons_ = std::make_unique<PlainButtons>();
  PlainButtons& buttons = *plainButtons_;
  buttons.heading = add<crv::Label>(base::IntRect{20, 20, 460, 20}, "Join the Tarnwick mailing list");
  buttons.heading->setBold(true);
  buttons.heading->setFontSize(15);
  buttons.text = add<crv::Label>(base::IntRect{20, 50, 460, 40},
                                 "Subscribe to our mailing list, and be informed of new Mac applications, updates and "
                                 "promotions, right in your mailbox.");
  buttons.text->setMultiline(true);
  // Buttons 21 high sit 20 above the window's bottom: for a height of 400, their top is 400 − 20 −
  // 21 = 359.
  constexpr int kButtonTop = kHeight - 20 - 21;
  buttons.dontAskAgain = add<crv::PushButton>(base::IntRect{20, kButtonTop, 150, 21}, "Don't Ask Me Again");
  // Passing the markers through HTMLViewer1_CancelLoad gives the same stored answer and timed
  // close as the page's links.
  buttons.dontAskAgain->Action = [this] { HTMLViewer1_CancelLoad(kDontAskAgainMarker); };
  buttons.dontAskAgain->setVisible(mdontAskAgainVisible);
  buttons.later = add<crv::PushButton>(base::IntRect{300, kButtonTop, 80, 21}, "Later");
  buttons.later->Action = [this] { HTMLViewer1_CancelLoad(kLaterMarker); };
  buttons.signUp = add<crv::PushButton>(base::IntRect{390, kButtonTop, 90, 21}, "Sign-Up");
  // Without a web view the maker's web site opens in the browser: the page
  // is the program's own, and the form's address only takes a posted form.
  buttons.signUp->Action = [this] { Pelkit::openWebPage(addresses_.makerSite(), kLocation); };
  buttons.signUp->setDefault(true);
  for (const auto& control : {std::static_pointer_cast<crv::Control>(buttons.heading),
                              std::static_pointer_cast<crv::Control>(buttons.text),
                              std::static_pointer_cast<crv::Control>(buttons.dontAskAgain),
                              std::static_pointer_cast<crv::Control>(buttons.later),
                              std::static_pointer_cast<crv::Control>(buttons.signUp)}) {
    control->open();  // made after the window opened its controls
  }
  // The first button takes the keyboard, as the page's field would.
  (mdontAskAgainVisible ? buttons.dontAskAgain : buttons.later)->SetFocus();
}

}  // namespace mailinglist
