#pragma once
// The pages the view shows and the answers of their servers: the window's
// own page, the window asked before each navigation, the time a server may
// let pass without progress, the time its whole answer may take and the
// answer's size. A page that opens as a new page (the sign-up form's answer)
// arrives in a view of its own, with a page process of its own, out of
// sight, and takes the place of the page shown once it has all arrived:
// until then the page shown stays as it is, its buttons working, however the
// answer stalls, drips or swells; giving it up ends its process, and with it
// the transfer. So does an answer that takes more memory than its bound, or
// whose page process ends: while it arrives, and for as long as it shows
// (its scripts run on), when the window puts its own page back.

#include "Channel.h"
#include "HelperOptions.h"
#include "MemoryWatch.h"

#include <webkit2/webkit2.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mailinglist {

class Embedding;

class Pages {
 public:
  // Shows the first, empty view in `embedding`; asks the window over
  // `channel` before each navigation.
  Pages(const HelperOptions& options, const Channel& channel, Embedding& embedding);
  Pages(const Pages&) = delete;
  Pages& operator=(const Pages&) = delete;
  // Refuses the navigations the window has not answered yet.
  ~Pages();

  // The engine's settings as it has them, for the window's log and for tests.
  std::string settingsReport() const;

  // The window's own page, shown as the document at the base address.
  void load(const protocol::LoadRequest& request);
  // The window's answer to navigation `id`.
  void answer(std::uint64_t id, bool load);
  void runScript(const std::string& script);
  // copy, cut, paste, selectAll or clear.
  void edit(const std::string& command);

 private:
  struct Asked {
    WebKitPolicyDecision* decision;  // one reference
    WebKitWebView* view;
    bool newPage;  // opens as a new page: it arrives out of sight
  };
  // A load the window let start: the view names its address only once its
  // server answered, and what it may take is counted from what the helper
  // and its engine held before it. (The window's own page, which no server
  // sends, is not counted: the engine's processes start as it loads.)
  struct Starting {
    std::string address;
    std::optional<std::uint64_t> heldBefore;
  };

  // A view with the settings and context of `like`, when given.
  WebKitWebView* makeView(WebKitWebView* like);
  void receiveIncoming(WebKitURIRequest* request);
  void showIncoming();
  void dropIncoming();
  // Destroys the view from the main loop: it may be in one of its own
  // signals.
  void releaseLater(WebKitWebView* view);
  static gboolean releaseDropped(gpointer self);
  void forgetAsked(WebKitWebView* view);
  bool ours(WebKitWebView* view) const { return view == shown_ || view == incoming_; }

  void awaitAnswer(WebKitWebView* view, Starting load);
  void awaitFor(gint64 microseconds);
  void progressed(WebKitWebView* view);
  void stopAwaiting();
  void stopWatching();
  // The answer in `view` is given up: its load stops, the page shown stays
  // (or, when the answer shows, its process is ended), and the window hears
  // of it.
  enum class ProcessState { Running, Ended };
  void giveUp(WebKitWebView* view, const std::string& why, ProcessState process = ProcessState::Running);

  static gboolean decidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                               gpointer self);
  static void loadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void progressChanged(WebKitWebView* view, GParamSpec* property, gpointer self);
  static gboolean loadFailed(WebKitWebView* view, WebKitLoadEvent event, gchar* uri, GError* error, gpointer self);
  static void processEnded(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self);
  static gboolean timedOut(gpointer self);

  const HelperOptions& options_;
  const Channel& channel_;
  Embedding& embedding_;
  WebKitWebView* shown_ = nullptr;     // the plug holds it
  WebKitWebView* incoming_ = nullptr;  // one reference
  // The address the incoming view was given, which the window has let go.
  std::string incomingAddress_;
  std::map<std::uint64_t, Asked> asked_;
  std::uint64_t nextId_ = 1;
  std::map<WebKitWebView*, Starting> starting_;
  // The load waiting for its server, its address, and the time its wait ends.
  WebKitWebView* awaited_ = nullptr;
  std::string awaitedAddress_;
  guint answerTimeout_ = 0;
  bool awaitedCommitted_ = false;  // its document replaced the one before
  gint64 awaitStarted_ = 0;        // monotonic
  gint64 answerDue_ = 0;     // monotonic
  // Of the answer waited for, and then of its page for as long as it shows.
  MemoryWatch memoryWatch_;
  WebKitWebView* watched_ = nullptr;
  std::string ownAddress_;    // the window's own page's
  bool showsAnswer_ = false;  // the page shown is a server's answer, not the window's own
  bool endingShown_ = false;  // its process is being ended: the window was told why
  std::vector<WebKitWebView*> dropped_;  // one reference each
  guint releaseSource_ = 0;
  bool failed_ = false;   // the window was told that the page's process ended
};

}  // namespace mailinglist
