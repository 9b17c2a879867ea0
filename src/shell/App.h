#pragma once
// The application object: the program's start-up in Open, the application
// events and the Help and Edit menu handlers; it keeps the one reference
// through which the program finds the notch window.

#include "corvane/ApplicationObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class notchWindow;

class App : public crv::Application {
 public:
  App();
  ~App() override;

  // The notch window, or none when it is hidden or has gone.
  std::shared_ptr<notchWindow> currentNotch() const { return mcurrentNotch.lock(); }
  void setCurrentNotch(const std::shared_ptr<notchWindow>& window) { mcurrentNotch = window; }

  // Shows the preferences window, made when none is open. The window stands
  // above the shell, so start-up gives the application what shows it.
  void setPreferencesPresenter(std::function<void()> show) { mpreferencesPresenter = std::move(show); }
  void showPreferences() const;

  // The mailing-list sign-up window stands above the shell too: start-up
  // gives the application its launch rule and the ways of showing it.
  struct MailingListInvitation {
    std::function<bool(std::int64_t showOnLaunchNumber)> shouldShow;  // counts the launch
    std::function<void()> show;
    std::function<void()> showWithoutDontAskAgain;  // the page's "Don't Ask Me Again" hidden
  };
  void setMailingListInvitation(MailingListInvitation invitation) { mmailingList = std::move(invitation); }

  // Whether App implements the event of that name.
  bool IsEventImplemented(const std::string& eventName) const;

  // Menu handlers, each answering true once its action is done. A web page
  // opens in the desktop's default browser; the handler answers false when
  // that could not start, after the error box said why.
  bool HelpVisitpublishersWebsite();
  bool HelpContactpublisher();
  bool helpFollowTarnwickonTwitter();
  bool HelpLikeTarnwickonFacebook();
  bool EditPreferences();
  // Shows the sign-up window without its "Don't Ask Me Again" button; counts
  // no launch and stores nothing.
  bool helpjointheTarnwickMailingList();

  // Registers the Help and Edit menu handlers under their item names, so that the
  // class library calls them when the user chooses those items. Call it
  // before the event loop starts.
  void registerMenuHandlers();
  // Gives the application the one menu bar, each menu with its native menu.
  // Native menus need the running native application: Open calls it, once
  // the notch is shown and before the steps that use the menus. Answers
  // whether GNUstep took it: when it raised, the program runs without it.
  bool installMenuBar();

 private:
  // The menus' items that depend on the running program, once the bar is in.
  void completeMenuBar();
  void OpenEvent();
  void EnableMenuItemsEvent();
  bool UnhandledExceptionEvent(const std::exception_ptr& error);
  bool CancelCloseEvent();
  void DeactivateEvent();
  void AppearanceChangedEvent();
  void ScreensChangedEvent();

  std::weak_ptr<notchWindow> mcurrentNotch;
  std::function<void()> mpreferencesPresenter;
  MailingListInvitation mmailingList;
};

namespace shell {
// The application object; none before start-up has created it.
::App* App();
}  // namespace shell
