#include "Pages.h"

#include "Embedding.h"
#include "TestAuthority.h"

#include <chrono>
#include <utility>

namespace mailinglist {
namespace {

// A wait that ends this much later than due was held up (the helper stopped,
// or starved of the processor), and the answer may have come meanwhile: the
// engine reads it on a thread of its own and hands it to the view, maybe after
// the timer has run. It gets kCatchUp to hand it on before the view judges.
constexpr std::chrono::microseconds kHeldUp{250000};
constexpr std::chrono::microseconds kCatchUp{5000000};

std::string textOf(const char* text) { return text != nullptr ? text : ""; }

WebKitURIRequest* requestOf(WebKitPolicyDecision* decision) {
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  return webkit_navigation_action_get_request(action);
}

}  // namespace

Pages::Pages(const HelperOptions& options, const Channel& channel, Embedding& embedding)
    : options_(options), channel_(channel), embedding_(embedding) {
  shown_ = makeView(nullptr);
  embedding_.show(GTK_WIDGET(shown_));
}

Pages::~Pages() {
  dropIncoming();
  stopAwaiting();
  for (auto& [id, asked] : asked_) {
    webkit_policy_decision_ignore(asked.decision);
    g_object_unref(asked.decision);
  }
  g_signal_handlers_disconnect_by_data(shown_, this);
  g_object_unref(shown_);
}

// Ours hold one reference of their own: the plug's may go with the plug.
WebKitWebView* Pages::makeView(WebKitWebView* related) {
  WebKitWebView* view = nullptr;
  if (related != nullptr) {
    // In the same page process, with the same context and settings.
    view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_related_view(related));
  } else {
    // Nothing of a visit stays on disk, and the page's process runs in the
    // engine's sandbox.
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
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
  webkit_web_view_load_html(shown_, request.page.c_str(), request.baseAddress.c_str());
}

void Pages::runScript(const std::string& script) {
  webkit_web_view_evaluate_javascript(shown_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void Pages::edit(const std::string& command) {
  const char* name = command == "copy"        ? WEBKIT_EDITING_COMMAND_COPY
                     : command == "cut"       ? WEBKIT_EDITING_COMMAND_CUT
                     : command == "paste"     ? WEBKIT_EDITING_COMMAND_PASTE
                     : command == "selectAll" ? WEBKIT_EDITING_COMMAND_SELECT_ALL
                     : command == "clear"     ? "Delete"
                                              : nullptr;
  if (name != nullptr) webkit_web_view_execute_editing_command(shown_, name);
}

gboolean Pages::decidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                             gpointer self) {
  Pages& pages = *static_cast<Pages*>(self);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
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
  pages.channel_.send({"navigate", id, address});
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
    startingAddress_[asked.view] = textOf(webkit_uri_request_get_uri(requestOf(asked.decision)));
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
  incoming_ = makeView(shown_);
  incomingAddress_ = textOf(webkit_uri_request_get_uri(request));
  startingAddress_[incoming_] = incomingAddress_;
  webkit_web_view_load_request(incoming_, request);
}

void Pages::showIncoming() {
  WebKitWebView* gone = std::exchange(shown_, std::exchange(incoming_, nullptr));
  incomingAddress_.clear();
  forgetAsked(gone);
  startingAddress_.erase(gone);
  g_signal_handlers_disconnect_by_data(gone, this);
  embedding_.show(GTK_WIDGET(shown_));
  g_object_unref(gone);
}

void Pages::dropIncoming() {
  if (incoming_ == nullptr) return;
  WebKitWebView* dropped = std::exchange(incoming_, nullptr);
  incomingAddress_.clear();
  if (awaited_ == dropped) stopAwaiting();
  forgetAsked(dropped);
  startingAddress_.erase(dropped);
  g_signal_handlers_disconnect_by_data(dropped, this);
  webkit_web_view_stop_loading(dropped);
  gtk_widget_destroy(GTK_WIDGET(dropped));
  g_object_unref(dropped);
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
      std::string address = uri;
      if (const auto starting = pages.startingAddress_.find(view); starting != pages.startingAddress_.end()) {
        if (!starting->second.empty()) address = starting->second;
        pages.startingAddress_.erase(starting);
      }
      pages.awaitAnswer(view, std::move(address));
      break;
    }
    case WEBKIT_LOAD_REDIRECTED:
      pages.startingAddress_.erase(view);  // the redirect's own, asked for meanwhile
      pages.progressed(view);
      break;
    case WEBKIT_LOAD_COMMITTED:
      pages.progressed(view);
      break;
    case WEBKIT_LOAD_FINISHED:
      if (pages.awaited_ == view) pages.stopAwaiting();
      pages.startingAddress_.erase(view);
      if (view == pages.incoming_) pages.showIncoming();
      pages.channel_.send({"finished", 0, uri});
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
  // What failed to arrive leaves the page shown as it is.
  if (view == pages.incoming_) pages.dropIncoming();
  // Navigations the window cancelled are no failures.
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
      g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
    return FALSE;
  }
  pages.channel_.send({"error", 0, protocol::errorPayload(error->code, error->message)});
  return FALSE;
}

void Pages::processEnded(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self) {
  Pages& pages = *static_cast<Pages*>(self);
  if (!pages.ours(view) || pages.failed_) return;
  pages.failed_ = true;
  const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED                  ? "crashed"
                    : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "ran out of memory"
                                                                          : "was ended";
  pages.embedding_.withdraw();
  pages.channel_.send({"failed", 0, std::string("the web page's process ") + why});
}

// ---- The wait for a server ----
//
// The wait covers the whole answer, its body included: it ends when the load
// finishes, fails or is replaced, and each step of progress (the answer's
// headers, a redirect, the page committed, more of the body) gives the server
// the whole time again. One load is waited for at a time.

void Pages::awaitAnswer(WebKitWebView* view, std::string address) {
  stopAwaiting();
  awaited_ = view;
  awaitedAddress_ = std::move(address);
  awaitFor(std::chrono::duration_cast<std::chrono::microseconds>(options_.loadDeadline).count());
}

void Pages::awaitFor(gint64 microseconds) {
  answerDue_ = g_get_monotonic_time() + microseconds;
  answerTimeout_ = g_timeout_add(static_cast<guint>((microseconds + 999) / 1000), &timedOut, this);
}

void Pages::progressed(WebKitWebView* view) {
  // The timer finds the later end of the wait when it runs.
  if (view != awaited_ || answerTimeout_ == 0) return;
  answerDue_ = g_get_monotonic_time() + std::chrono::duration_cast<std::chrono::microseconds>(options_.loadDeadline).count();
}

void Pages::stopAwaiting() {
  if (answerTimeout_ != 0) g_source_remove(answerTimeout_);
  answerTimeout_ = 0;
  awaited_ = nullptr;
  awaitedAddress_.clear();
}

gboolean Pages::timedOut(gpointer self) {
  Pages& pages = *static_cast<Pages*>(self);
  pages.answerTimeout_ = 0;
  const gint64 now = g_get_monotonic_time();
  if (now - pages.answerDue_ > kHeldUp.count()) {
    pages.awaitFor(kCatchUp.count());
  } else if (pages.answerDue_ > now) {
    pages.awaitFor(pages.answerDue_ - now);  // progress came meanwhile
  } else {
    pages.answerTimedOut();
  }
  return G_SOURCE_REMOVE;
}

// The server has not made progress in time: the view stops waiting, and keeps
// the page it shows.
void Pages::answerTimedOut() {
  WebKitWebView* view = awaited_;
  const std::string address = awaitedAddress_;
  stopAwaiting();
  if (view == incoming_) {
    dropIncoming();
  } else {
    webkit_web_view_stop_loading(view);
  }
  channel_.send({"unanswered", 0, address});
}

}  // namespace mailinglist
