#include "Pages.h"

#include "Embedding.h"
#include "TestAuthority.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

namespace mailinglist {
namespace {

namespace kinds = protocol::kinds;
namespace payloads = protocol::payloads;

// A wait that ends this much later than due was held up (the helper stopped,
// or starved of the processor), and the answer may have come meanwhile: the
// engine reads it on a thread of its own and hands it to the view, maybe after
// the timer has run. It gets kCatchUp to hand it on before the view judges.
constexpr std::chrono::microseconds kHeldUp{250000};
constexpr std::chrono::microseconds kCatchUp{5000000};

template <typename Duration>
gint64 microsecondsOf(Duration duration) {
  return std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
}

std::string textOf(const char* text) { return text != nullptr ? text : ""; }

WebKitURIRequest* requestOf(WebKitPolicyDecision* decision) {
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  return webkit_navigation_action_get_request(action);
}

std::string mebibytes(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

using MemoryPressureSettings =
    std::unique_ptr<WebKitMemoryPressureSettings, decltype(&webkit_memory_pressure_settings_free)>;

// The engine's own bound on each of its processes, the answer's memory bound:
// a process past it is ended (a page's process is heard of as ended for want
// of memory). Each process reads what it holds every second, and gives back
// what it can from a third and from half of the bound on, as the engine does
// by default. (A page process busy in a script reads nothing: the helper's
// own watch bounds an answer as it arrives.)
MemoryPressureSettings engineMemoryBound() {
  MemoryPressureSettings settings(webkit_memory_pressure_settings_new(), &webkit_memory_pressure_settings_free);
  webkit_memory_pressure_settings_set_memory_limit(settings.get(),
                                                   static_cast<guint>(protocol::kMaximumAnswerMemory >> 20));
  webkit_memory_pressure_settings_set_kill_threshold(settings.get(), 1.0);
  webkit_memory_pressure_settings_set_poll_interval(settings.get(), 1.0);
  return settings;
}

}  // namespace

Pages::Pages(const HelperOptions& options, const Channel& channel, Embedding& embedding)
    : options_(options),
      channel_(channel),
      embedding_(embedding),
      memoryWatch_(protocol::kMaximumAnswerMemory, [this](std::uint64_t more) {
        giveUp(watched_, "it took " + mebibytes(more) + " of memory, on its way past " +
                             mebibytes(protocol::kMaximumAnswerMemory));
      }) {
  shown_ = makeView(nullptr);
  embedding_.show(GTK_WIDGET(shown_));
}

Pages::~Pages() {
  dropIncoming();
  stopAwaiting();
  if (releaseSource_ != 0) g_source_remove(releaseSource_);
  releaseDropped(this);
  for (auto& [id, asked] : asked_) {
    webkit_policy_decision_ignore(asked.decision);
    g_object_unref(asked.decision);
  }
  g_signal_handlers_disconnect_by_data(shown_, this);
  // Its page's process, busy in a script, would not see the helper go.
  webkit_web_view_terminate_web_process(shown_);
  g_object_unref(shown_);
}

// Ours hold one reference of their own: the plug's may go with the plug.
WebKitWebView* Pages::makeView(WebKitWebView* like) {
  WebKitWebView* view = nullptr;
  if (like != nullptr) {
    // With the same context and settings, in a page process of its own,
    // which can be ended without the page shown.
    view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", webkit_web_view_get_settings(like),
                                        "web-context", webkit_web_view_get_context(like), nullptr));
  } else {
    // Nothing of a visit stays on disk, the page's process runs in the
    // engine's sandbox, and each of the engine's processes is held to the
    // bound as it starts: the network process too, which the first view
    // starts.
    const MemoryPressureSettings memoryBound = engineMemoryBound();
    webkit_website_data_manager_set_memory_pressure_settings(memoryBound.get());
    WebKitWebsiteDataManager* store = webkit_website_data_manager_new_ephemeral();
    WebKitWebContext* context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", store,
                                                                "memory-pressure-settings", memoryBound.get(), nullptr));
    g_object_unref(store);  // the context holds it
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    for (const TrustedHost& host : options_.trustedHosts) {
      if (GTlsCertificate* certificate = certificateVouchedFor(options_.testAuthority, host)) {
        webkit_web_context_allow_tls_certificate_for_host(context, certificate, host.host.c_str());
        g_object_unref(certificate);
      }
    }
    WebKitSettings* settings = webkit_settings_new();
    // The page is ours, but the pages it leads to are not: no file reaches them.
    webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
    webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", settings, "web-context", context, nullptr));
    g_object_unref(settings);
    g_object_unref(context);  // the view holds it
  }
  g_object_ref_sink(view);
  const GdkRGBA background{options_.background[0], options_.background[1], options_.background[2], 1.0};
  webkit_web_view_set_background_color(view, &background);
  g_signal_connect(view, "decide-policy", G_CALLBACK(decidePolicy), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(loadChanged), this);
  g_signal_connect(view, "notify::estimated-load-progress", G_CALLBACK(progressChanged), this);
  g_signal_connect(view, "load-failed", G_CALLBACK(loadFailed), this);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(processEnded), this);
  return view;
}

std::string Pages::settingsReport() const {
  WebKitSettings* settings = webkit_web_view_get_settings(shown_);
  WebKitWebContext* context = webkit_web_view_get_context(shown_);
  const auto flag = [](gboolean on) { return on ? "1" : "0"; };
  return std::string("file-access-from-file-urls=") + flag(webkit_settings_get_allow_file_access_from_file_urls(settings)) +
         " universal-access-from-file-urls=" + flag(webkit_settings_get_allow_universal_access_from_file_urls(settings)) +
         " ephemeral=" + flag(webkit_web_view_is_ephemeral(shown_)) +
         " sandbox=" + flag(webkit_web_context_get_sandbox_enabled(context));
}

void Pages::load(const protocol::LoadRequest& request) {
  ownAddress_ = request.baseAddress;
  webkit_web_view_load_html(shown_, request.page.c_str(), request.baseAddress.c_str());
}

void Pages::runScript(const std::string& script) {
  webkit_web_view_evaluate_javascript(shown_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void Pages::edit(const std::string& command) {
  const char* name = command == payloads::kCopy        ? WEBKIT_EDITING_COMMAND_COPY
                     : command == payloads::kCut       ? WEBKIT_EDITING_COMMAND_CUT
                     : command == payloads::kPaste     ? WEBKIT_EDITING_COMMAND_PASTE
                     : command == payloads::kSelectAll ? WEBKIT_EDITING_COMMAND_SELECT_ALL
                     : command == payloads::kClear     ? "Delete"
                                              : nullptr;
  if (name != nullptr) webkit_web_view_execute_editing_command(shown_, name);
}

gboolean Pages::decidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                             gpointer self) {
  Pages& pages = *static_cast<Pages*>(self);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    WebKitResponsePolicyDecision* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (view == pages.awaited_ && webkit_response_policy_decision_is_main_frame_main_resource(response)) {
      // 0: no length declared. (What arrives of such an answer is not
      // counted here: the engine's process reads it, and says how much it
      // has only when it gets round to it. Its time bounds end it.)
      const guint64 length = webkit_uri_response_get_content_length(webkit_response_policy_decision_get_response(response));
      if (length > protocol::kMaximumAnswerSize) {
        webkit_policy_decision_ignore(decision);
        pages.giveUp(view, "its server declared " + std::to_string(length) + " bytes, more than " +
                               std::to_string(protocol::kMaximumAnswerSize));
        return TRUE;
      }
    }
    pages.progressed(view);  // a server's answer begins
    return FALSE;
  }
  const std::string address = textOf(webkit_uri_request_get_uri(requestOf(decision)));
  // The incoming view goes where the window has let it.
  if (view == pages.incoming_ && !pages.incomingAddress_.empty() && address == pages.incomingAddress_) {
    pages.incomingAddress_.clear();
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  const std::uint64_t id = pages.nextId_++;
  pages.asked_[id] = {WEBKIT_POLICY_DECISION(g_object_ref(decision)), view,
                      type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION};
  pages.channel_.send({kinds::kNavigate, id, address});
  return TRUE;
}

void Pages::answer(std::uint64_t id, bool load) {
  const auto found = asked_.find(id);
  if (found == asked_.end()) return;
  const Asked asked = found->second;
  asked_.erase(found);
  if (!load) {
    webkit_policy_decision_ignore(asked.decision);
  } else if (asked.newPage) {
    // There is no other window: the page comes to this one.
    receiveIncoming(requestOf(asked.decision));
    webkit_policy_decision_ignore(asked.decision);
  } else {
    starting_[asked.view] = {textOf(webkit_uri_request_get_uri(requestOf(asked.decision))), MemoryWatch::heldNow()};
    webkit_policy_decision_use(asked.decision);
  }
  g_object_unref(asked.decision);
}

void Pages::forgetAsked(WebKitWebView* view) {
  for (auto each = asked_.begin(); each != asked_.end();) {
    if (each->second.view != view) {
      ++each;
      continue;
    }
    webkit_policy_decision_ignore(each->second.decision);
    g_object_unref(each->second.decision);
    each = asked_.erase(each);
  }
}

void Pages::receiveIncoming(WebKitURIRequest* request) {
  dropIncoming();
  const std::uint64_t heldBefore = MemoryWatch::heldNow();  // before its page's process starts
  incoming_ = makeView(shown_);
  incomingAddress_ = textOf(webkit_uri_request_get_uri(request));
  starting_[incoming_] = {incomingAddress_, heldBefore};
  webkit_web_view_load_request(incoming_, request);
}

void Pages::showIncoming() {
  WebKitWebView* gone = std::exchange(shown_, std::exchange(incoming_, nullptr));
  incomingAddress_.clear();
  showsAnswer_ = true;
  forgetAsked(gone);
  starting_.erase(gone);
  g_signal_handlers_disconnect_by_data(gone, this);
  embedding_.show(GTK_WIDGET(shown_));
  g_object_unref(gone);
}

void Pages::dropIncoming() {
  if (incoming_ == nullptr) return;
  WebKitWebView* dropped = std::exchange(incoming_, nullptr);
  incomingAddress_.clear();
  if (awaited_ == dropped) stopAwaiting();
  if (watched_ == dropped) stopWatching();
  forgetAsked(dropped);
  starting_.erase(dropped);
  g_signal_handlers_disconnect_by_data(dropped, this);
  // Its page's process is its own: ending it ends the transfer at once, with
  // all the process holds, however far behind its reading is.
  webkit_web_view_stop_loading(dropped);
  webkit_web_view_terminate_web_process(dropped);
  releaseLater(dropped);
}

void Pages::releaseLater(WebKitWebView* view) {
  dropped_.push_back(view);
  if (releaseSource_ == 0) releaseSource_ = g_idle_add(&releaseDropped, this);
}

gboolean Pages::releaseDropped(gpointer self) {
  Pages& pages = *static_cast<Pages*>(self);
  pages.releaseSource_ = 0;
  for (WebKitWebView* view : std::exchange(pages.dropped_, {})) {
    gtk_widget_destroy(GTK_WIDGET(view));
    g_object_unref(view);
  }
  return G_SOURCE_REMOVE;
}

void Pages::loadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  Pages& pages = *static_cast<Pages*>(self);
  if (!pages.ours(view)) return;
  const std::string uri = textOf(webkit_web_view_get_uri(view));
  switch (event) {
    case WEBKIT_LOAD_STARTED: {
      // The page shown went elsewhere itself: what was coming to take its
      // place is not wanted any more.
      if (view == pages.shown_) pages.dropIncoming();
      Starting load{uri, std::nullopt};
      if (const auto starting = pages.starting_.find(view); starting != pages.starting_.end()) {
        if (!starting->second.address.empty()) load.address = starting->second.address;
        load.heldBefore = starting->second.heldBefore;
        pages.starting_.erase(starting);
      }
      pages.awaitAnswer(view, std::move(load));
      break;
    }
    case WEBKIT_LOAD_REDIRECTED:
      pages.starting_.erase(view);  // the redirect's own, asked for meanwhile
      pages.progressed(view);
      break;
    case WEBKIT_LOAD_COMMITTED:
      if (view == pages.awaited_) pages.awaitedCommitted_ = true;
      if (view == pages.shown_) pages.showsAnswer_ = uri != pages.ownAddress_;
      pages.progressed(view);
      break;
    case WEBKIT_LOAD_FINISHED:
      // An answer's memory stays watched for as long as it is shown: its
      // scripts run on. (The window's own page is the engine's to bound.)
      if (pages.awaited_ == view) pages.stopAwaiting();
      if (pages.watched_ == view && uri == pages.ownAddress_) pages.stopWatching();
      pages.starting_.erase(view);
      if (view == pages.incoming_) pages.showIncoming();
      pages.channel_.send({kinds::kFinished, 0, uri});
      break;
  }
}

void Pages::progressChanged(WebKitWebView* view, GParamSpec*, gpointer self) {
  static_cast<Pages*>(self)->progressed(view);
}

gboolean Pages::loadFailed(WebKitWebView* view, WebKitLoadEvent, gchar*, GError* error, gpointer self) {
  Pages& pages = *static_cast<Pages*>(self);
  if (!pages.ours(view)) return FALSE;
  if (pages.awaited_ == view) pages.stopAwaiting();
  if (pages.watched_ == view) pages.stopWatching();
  // What failed to arrive leaves the page shown as it is.
  if (view == pages.incoming_) pages.dropIncoming();
  // Navigations the window cancelled are no failures.
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
      g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
    return FALSE;
  }
  pages.channel_.send({kinds::kError, 0, protocol::errorPayload(error->code, error->message)});
  return FALSE;
}

void Pages::processEnded(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self) {
  Pages& pages = *static_cast<Pages*>(self);
  const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED                  ? "crashed"
                    : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "ran out of memory"
                                                                          : "was ended";
  // The answer's own process, out of sight: the page shown stays, and the
  // answer did not come. Shown, the answer goes the same way: the window
  // puts its own page back and says so.
  if (view == pages.incoming_ || (view == pages.shown_ && pages.showsAnswer_)) {
    return pages.giveUp(view, std::string("its page's process ") + why, ProcessState::Ended);
  }
  if (view == pages.shown_ && std::exchange(pages.endingShown_, false)) return;  // given up, the window told
  if (!pages.ours(view) || pages.failed_) return;
  pages.failed_ = true;
  pages.embedding_.withdraw();
  pages.channel_.send({kinds::kFailed, 0, std::string("the web page's process ") + why});
}

// ---- The wait for a server ----
//
// The wait covers the whole answer, its body included: it ends when the load
// finishes, fails or is replaced, and each step of progress (the answer's
// headers, a redirect, the page committed, more of the body) gives the server
// the whole time again, never past the time the whole answer may take. An
// answer whose server declares a length above the size bound is given up as
// its headers arrive. One load is waited for at a time.

void Pages::awaitAnswer(WebKitWebView* view, Starting load) {
  stopAwaiting();
  stopWatching();
  awaited_ = view;
  awaitedAddress_ = std::move(load.address);
  awaitStarted_ = g_get_monotonic_time();
  awaitFor(std::min(microsecondsOf(options_.loadDeadline), microsecondsOf(options_.wholeLoadDeadline)));
  if (load.heldBefore) {
    watched_ = view;
    memoryWatch_.start(*load.heldBefore);
  }
}

void Pages::awaitFor(gint64 microseconds) {
  answerDue_ = g_get_monotonic_time() + microseconds;
  answerTimeout_ = g_timeout_add(static_cast<guint>((microseconds + 999) / 1000), &timedOut, this);
}

void Pages::progressed(WebKitWebView* view) {
  // The timer finds the later end of the wait when it runs.
  if (view != awaited_ || answerTimeout_ == 0) return;
  answerDue_ = std::min(g_get_monotonic_time() + microsecondsOf(options_.loadDeadline),
                        awaitStarted_ + microsecondsOf(options_.wholeLoadDeadline));
}

void Pages::stopAwaiting() {
  if (answerTimeout_ != 0) g_source_remove(answerTimeout_);
  answerTimeout_ = 0;
  awaitedCommitted_ = false;
  awaited_ = nullptr;
  awaitedAddress_.clear();
}

void Pages::stopWatching() {
  memoryWatch_.stop();
  watched_ = nullptr;
}

gboolean Pages::timedOut(gpointer self) {
  Pages& pages = *static_cast<Pages*>(self);
  pages.answerTimeout_ = 0;
  const gint64 now = g_get_monotonic_time();
  if (now - pages.answerDue_ > kHeldUp.count()) {
    pages.awaitFor(kCatchUp.count());
  } else if (pages.answerDue_ > now) {
    pages.awaitFor(pages.answerDue_ - now);  // progress came meanwhile
  } else if (now - pages.awaitStarted_ >= microsecondsOf(pages.options_.wholeLoadDeadline)) {
    pages.giveUp(pages.awaited_,
                 "it had not all arrived within " + std::to_string(pages.options_.wholeLoadDeadline.count()) + " ms");
  } else {
    pages.giveUp(pages.awaited_, "it made no progress for " + std::to_string(pages.options_.loadDeadline.count()) + " ms");
  }
  return G_SOURCE_REMOVE;
}

void Pages::giveUp(WebKitWebView* view, const std::string& why, ProcessState process) {
  const bool awaited = view == awaited_;
  // The address it was let go to: the view names it only once its server answered.
  std::string address = textOf(webkit_web_view_get_uri(view));
  if (awaited) {
    address = awaitedAddress_;
  } else if (const auto starting = starting_.find(view); starting != starting_.end()) {
    address = starting->second.address;
  }
  // The page shown is the answer's: its process, which may be far behind in
  // reading it or busy in a script, is ended with the transfer.
  const bool endsShown = view == shown_ && (showsAnswer_ || (awaited && awaitedCommitted_));
  if (awaited) stopAwaiting();
  if (view == watched_) stopWatching();
  channel_.send({kinds::kLog, 0, "the answer of " + address + " was given up: " + why});
  channel_.send({kinds::kUnanswered, 0, address});
  if (view == incoming_) {
    dropIncoming();
    return;
  }
  webkit_web_view_stop_loading(view);
  if (!endsShown) return;
  showsAnswer_ = false;
  if (process == ProcessState::Running) {
    endingShown_ = true;
    webkit_web_view_terminate_web_process(view);
  }
}

}  // namespace mailinglist
