#pragma once
// The mailing-list sign-up window: the sign-up page in a web view, shown by
// itself every third launch until the user has answered, and at any time
// from the Help menu. One at a time. Where no web view can run, the same
// choices stand on plain buttons.

#include "HelperWebView.h"
#include "SignUpRules.h"
#include "WebView.h"

#include "base/Result.h"
#include "corvane/SingleWindow.h"
#include "corvane/WindowObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace crv {
class EmbeddedView;
class Label;
class PushButton;
class Timer;
}  // namespace crv
namespace services {
class NSWindowCloseAnimation;
class TKWallpaperConcealer;
}  // namespace services

namespace mailinglist {

class joinMailingListWindow : public crv::Window, public crv::SingleWindow<joinMailingListWindow> {
 public:
  static constexpr int kWidth = 500;
  static constexpr int kHeight = 226;

  // Counts this launch and answers whether the invitation shows, every
  // `showOnLaunchNumber` launches.
  static bool shouldShow(std::int64_t showOnLaunchNumber);
  static std::int64_t launchCount();
  static bool hasInteracted();
  static void setHasInteracted(bool answered);

  // Makes the window's web view, or says why it cannot. `failed` is for a
  // view that finds out later that it cannot show the page.
  using WebViewMaker = std::function<base::Result<std::unique_ptr<WebView>>(
      joinMailingListWindow& window, WebView::Events events, std::function<void(const std::string&)> failed)>;
  // The view of the helper `program`, started in the window.
  static WebViewMaker helperWebViewMaker(std::string program, HelperDeadlines deadlines = {});

  // What the window depends on, handed in where it is made: the web view
  // (the bundle's helper unless a test hands in a fake).
  struct Hooks {
    WebViewMaker makeWebView;
  };

  explicit joinMailingListWindow(Hooks hooks = {});
  ~joinMailingListWindow() override;

  // Centres the window on its screen, then shows it in front.
  void Show();

  bool dontAskAgainVisible() const { return mdontAskAgainVisible; }
  void setDontAskAgainVisible(bool visible);

  const SignUpAddresses& addresses() const { return addresses_; }
  std::string signupConfirmURL() const { return addresses_.confirmationURL(); }
  const std::string& currentPage() const { return currentPage_; }

  // The web view; none once the window shows its choices as plain buttons.
  WebView* HTMLViewer1() const { return webView_.get(); }
  bool showsPlainButtons() const { return plainButtons_ != nullptr; }
  crv::Timer& safeClose() const { return *safeClose_; }
  services::NSWindowCloseAnimation& closeAnimation() const { return *closeAnimation_; }

  // The web view's events.
  void HTMLViewer1_Open();
  bool HTMLViewer1_CancelLoad(const std::string& address);
  void HTMLViewer1_Error(std::int64_t code, const std::string& message);
  void HTMLViewer1_DocumentComplete(const std::string& address);
  // The server of `address` (the mailing-list service, for the form) did not
  // answer in time: the page says so, its choices still there.
  void serverDidNotAnswer(const std::string& address);
  void mSetDontAskAgainVisibility(bool visible);
  void safeClose_Action();

 private:
  struct PlainButtons;
  void Event_Open();
  void Event_Paint(crv::Graphics& g);
  bool Event_CancelClose(CloseCause cause);
  bool Event_KeyDown(const std::string& key);
  bool _FileClose_Action();
  bool editAction(EditCommand command);
  void startWebView();
  void showPlainButtons(const std::string& reason);
  void endWebView();

  std::shared_ptr<services::NSWindowCloseAnimation> closeAnimation_;
  std::shared_ptr<services::TKWallpaperConcealer> concealer_;
  std::unique_ptr<crv::Timer> safeClose_;
  std::unique_ptr<WebView> webView_;
  // The page's place: while it has the window's focus, the keys typed in the
  // window that neither the program nor the window takes go on to the page.
  std::shared_ptr<crv::EmbeddedView> pagePlace_;
  std::unique_ptr<PlainButtons> plainButtons_;
  Hooks hooks_;
  SignUpAddresses addresses_;
  std::string currentPage_;
  bool mdontAskAgainVisible = true;
  bool pageShown_ = false;
  // A server's answer shows in place of the page; the page, put back after
  // such an answer was given up, says that the service did not answer.
  bool answerShown_ = false;
  bool tellUnansweredOnReturn_ = false;
};

}  // namespace mailinglist
