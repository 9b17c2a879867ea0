// The sign-up window's web view, in a program of its own so that the web
// engine's toolkit keeps its own main loop and X connection. It embeds its
// view in the window's X window and speaks to the window over the socket it
// was given (mailinglist/HelperProtocol.h). It ends when told to, when the
// socket closes (the window or the program went) or when its view goes;
// its starter has it killed when the program itself is killed. What it and
// its engine write goes to the window, for the program's log: the program
// writes nothing to the terminal.
#include "CapturedOutput.h"
#include "HelperOptions.h"
#include "mailinglist/HelperProtocol.h"
#include "TestAuthority.h"

#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <webkit2/webkit2.h>
#include <X11/Xlib.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <memory>
#include <vector>
#include <string>

namespace {

namespace protocol = mailinglist::protocol;

// Keys wait for the page to take a click no longer than this.
constexpr guint kLongestKeyHoldMs = 1000;

struct Helper {
  mailinglist::HelperOptions options;
  GtkWidget* plug = nullptr;
  WebKitWebView* view = nullptr;
  protocol::MessageReader reader;
  std::map<std::uint64_t, WebKitPolicyDecision*> pending;  // one reference each
  std::map<std::uint64_t, bool> pendingNewWindow;
  std::uint64_t nextId = 1;
  bool quitting = false;
  // From a click until the page has taken it: the engine would hand keys
  // typed meanwhile to the page ahead of the click, before the click chose
  // the field they were meant for.
  bool holdingKeys = false;
  std::vector<std::unique_ptr<GdkEvent, decltype(&gdk_event_free)>> heldKeys;
  unsigned clicks = 0;
  guint holdTimeout = 0;
  // The address of the load the window let start (the view names it only
  // once its server answered), the load waiting for its server's answer,
  // and the time limit of the wait.
  std::string startingAddress;
  std::string awaitedAddress;
  guint answerTimeout = 0;
  gint64 answerDue = 0;  // the monotonic time the wait ends at
};

void send(const Helper& helper, const protocol::Message& message) {
  const std::string bytes = protocol::encode(message);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::send(helper.options.channel, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // the window has gone; the read side ends us
    done += static_cast<std::size_t>(written);
  }
}

// The plug's own X window; none once the plug has gone.
GdkWindow* plugWindow(const Helper& helper) {
  return helper.plug != nullptr ? gtk_widget_get_window(helper.plug) : nullptr;
}

// Takes the page off the window at once, ahead of the engine's slower
// teardown: the window's own buttons show where it was, and no click meant
// for them reaches a page that is going. Synced, so that the window is gone
// from the display before the program hears why.
void withdraw(Helper& helper) {
  GdkWindow* window = plugWindow(helper);
  if (window == nullptr) return;
  gdk_window_hide(window);
  gdk_display_sync(gdk_window_get_display(window));
}

void quit(Helper& helper) {
  if (helper.quitting) return;
  helper.quitting = true;
  withdraw(helper);
  gtk_main_quit();
}

// XEmbed's own messages, which an embedder sends a plug: the view then
// knows whether its window is active and whether it has the keyboard.
void sendXEmbed(Helper& helper, long message, long detail) {
  GdkWindow* window = plugWindow(helper);
  if (window == nullptr) return;
  Display* display = GDK_WINDOW_XDISPLAY(window);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = GDK_WINDOW_XID(window);
  event.xclient.message_type = XInternAtom(display, "_XEMBED", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = message;
  event.xclient.data.l[2] = detail;
  XSendEvent(display, GDK_WINDOW_XID(window), False, NoEventMask, &event);
  XFlush(display);
}

constexpr long kWindowActivate = 1, kWindowDeactivate = 2, kFocusIn = 4, kFocusOut = 5, kFocusCurrent = 0;

void setActive(Helper& helper, bool active) {
  if (active) {
    sendXEmbed(helper, kWindowActivate, 0);
    sendXEmbed(helper, kFocusIn, kFocusCurrent);
  } else {
    sendXEmbed(helper, kFocusOut, 0);
    sendXEmbed(helper, kWindowDeactivate, 0);
  }
}

// Whether the keyboard is in the view's window.
bool hasTheKeyboard(const Helper& helper) {
  GdkWindow* window = plugWindow(helper);
  if (window == nullptr) return false;
  ::Window focus = None;
  int revert = 0;
  XGetInputFocus(GDK_WINDOW_XDISPLAY(window), &focus, &revert);
  return focus == GDK_WINDOW_XID(window);
}

// The view takes the keyboard, as the active window's only field would.
void takeTheKeyboard(Helper& helper) {
  GdkWindow* window = plugWindow(helper);
  if (window == nullptr) return;
  GdkDisplay* display = gdk_window_get_display(window);
  // A window unmapped meanwhile refuses it (BadMatch), which changes nothing.
  gdk_x11_display_error_trap_push(display);
  XSetInputFocus(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), RevertToParent, CurrentTime);
  gdk_x11_display_error_trap_pop_ignored(display);
}

// The window is active or not. Its program counts the window inactive once
// the view has taken the keyboard from it: the view stays active then,
// until the keyboard leaves it.
void windowActive(Helper& helper, bool active) {
  if (active || !hasTheKeyboard(helper)) setActive(helper, active);
}

void edit(Helper& helper, const std::string& command) {
  const char* name = command == "copy"        ? WEBKIT_EDITING_COMMAND_COPY
                     : command == "cut"       ? WEBKIT_EDITING_COMMAND_CUT
                     : command == "paste"     ? WEBKIT_EDITING_COMMAND_PASTE
                     : command == "selectAll" ? WEBKIT_EDITING_COMMAND_SELECT_ALL
                     : command == "clear"     ? "Delete"
                                              : nullptr;
  if (name != nullptr) webkit_web_view_execute_editing_command(helper.view, name);
}

void answer(Helper& helper, std::uint64_t id, bool load) {
  const auto found = helper.pending.find(id);
  if (found == helper.pending.end()) return;
  WebKitPolicyDecision* decision = found->second;
  const bool newWindow = helper.pendingNewWindow[id];
  helper.pending.erase(found);
  helper.pendingNewWindow.erase(id);
  if (load && newWindow) {
    // There is no other window: the page opens in this view.
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    webkit_web_view_load_request(helper.view, webkit_navigation_action_get_request(action));
    webkit_policy_decision_ignore(decision);
  } else if (load) {
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    helper.startingAddress = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  g_object_unref(decision);
}

void handle(Helper& helper, const protocol::Message& message) {
  if (message.kind == "load") {
    if (const auto request = protocol::parseLoadPayload(message.payload)) {
      webkit_web_view_load_html(helper.view, request->page.c_str(), request->baseAddress.c_str());
    }
  } else if (message.kind == "answer") {
    answer(helper, message.id, message.payload == "load");
  } else if (message.kind == "script") {
    webkit_web_view_evaluate_javascript(helper.view, message.payload.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
  } else if (message.kind == "edit") {
    edit(helper, message.payload);
  } else if (message.kind == "focus") {
    windowActive(helper, message.payload == "1");
  } else if (message.kind == "keyboard") {
    takeTheKeyboard(helper);
    setActive(helper, true);
  } else if (message.kind == "ping") {
    send(helper, {"pong", message.id, ""});
  } else if (message.kind == "quit") {
    quit(helper);
  }
}

gboolean channelReadable(gint fd, GIOCondition, gpointer data) {
  Helper& helper = *static_cast<Helper*>(data);
  char buffer[16384];
  const ssize_t count = ::read(fd, buffer, sizeof buffer);
  if (count < 0 && errno == EINTR) return G_SOURCE_CONTINUE;
  if (count <= 0) {
    quit(helper);
    return G_SOURCE_REMOVE;
  }
  helper.reader.append(std::string_view(buffer, static_cast<std::size_t>(count)));
  while (auto message = helper.reader.next()) handle(helper, *message);
  if (helper.reader.broken()) {
    send(helper, {"log", 0, "the window sent a message that is not well formed"});
    quit(helper);
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

void stopAwaitingAnswer(Helper& helper);

gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
  Helper& helper = *static_cast<Helper*>(data);
  // The server's answer is here, one step before the page commits to it.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    stopAwaitingAnswer(helper);
    return FALSE;
  }
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::uint64_t id = helper.nextId++;
  helper.pending[id] = WEBKIT_POLICY_DECISION(g_object_ref(decision));
  helper.pendingNewWindow[id] = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
  send(helper, {"navigate", id, uri != nullptr ? uri : ""});
  return TRUE;
}

void stopAwaitingAnswer(Helper& helper) {
  if (helper.answerTimeout != 0) g_source_remove(helper.answerTimeout);
  helper.answerTimeout = 0;
}

// A wait that ends this much later than due was held up (the helper stopped,
// or starved of the processor), and the answer may have come meanwhile: the
// engine reads it on a thread of its own and hands it to the view, maybe after
// this timer has run. It gets kCatchUp to hand it on before the view judges.
constexpr std::chrono::microseconds kHeldUp{250000};
constexpr std::chrono::milliseconds kCatchUp{5000};

gboolean answerTimedOut(gpointer data);

void awaitAnswer(Helper& helper, std::chrono::milliseconds limit) {
  helper.answerDue = g_get_monotonic_time() + std::chrono::duration_cast<std::chrono::microseconds>(limit).count();
  helper.answerTimeout = g_timeout_add(static_cast<guint>(limit.count()), answerTimedOut, &helper);
}

// The server has not answered in time: the view stops waiting, and keeps the
// page it shows.
gboolean answerTimedOut(gpointer data) {
  Helper& helper = *static_cast<Helper*>(data);
  helper.answerTimeout = 0;
  if (g_get_monotonic_time() - helper.answerDue > kHeldUp.count()) {
    awaitAnswer(helper, kCatchUp);
    return G_SOURCE_REMOVE;
  }
  webkit_web_view_stop_loading(helper.view);
  send(helper, {"unanswered", 0, helper.awaitedAddress});
  return G_SOURCE_REMOVE;
}

void loadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  Helper& helper = *static_cast<Helper*>(data);
  const char* uri = webkit_web_view_get_uri(view);
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      stopAwaitingAnswer(helper);
      helper.awaitedAddress = !helper.startingAddress.empty() ? helper.startingAddress : uri != nullptr ? uri : "";
      helper.startingAddress.clear();
      awaitAnswer(helper, helper.options.loadDeadline);
      break;
    case WEBKIT_LOAD_REDIRECTED:
      helper.startingAddress.clear();  // the redirect's own, asked for meanwhile
      break;
    case WEBKIT_LOAD_COMMITTED:
      stopAwaitingAnswer(helper);
      break;
    case WEBKIT_LOAD_FINISHED:
      stopAwaitingAnswer(helper);
      helper.startingAddress.clear();
      send(helper, {"finished", 0, uri != nullptr ? uri : ""});
      break;
  }
}

gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data) {
  // Navigations the window cancelled are no failures.
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
      g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
    return FALSE;
  }
  send(*static_cast<Helper*>(data), {"error", 0, protocol::errorPayload(error->code, error->message)});
  return FALSE;
}

gboolean keyReleased(GtkWidget*, GdkEventKey* event, gpointer data) {
  Helper& helper = *static_cast<Helper*>(data);
  if (!helper.holdingKeys) return FALSE;
  helper.heldKeys.emplace_back(gdk_event_copy(reinterpret_cast<GdkEvent*>(event)), &gdk_event_free);
  return TRUE;
}

void pageProcessEnded(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  Helper& helper = *static_cast<Helper*>(data);
  const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED                  ? "crashed"
                    : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "ran out of memory"
                                                                          : "was ended";
  withdraw(helper);
  send(helper, {"failed", 0, std::string("the web page's process ") + why});
}

// The settings as the engine has them, for the window's log and for tests.
std::string settingsReport(WebKitWebView* view) {
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  WebKitWebContext* context = webkit_web_view_get_context(view);
  const auto flag = [](gboolean on) { return on ? "1" : "0"; };
  return std::string("file-access-from-file-urls=") + flag(webkit_settings_get_allow_file_access_from_file_urls(settings)) +
         " universal-access-from-file-urls=" + flag(webkit_settings_get_allow_universal_access_from_file_urls(settings)) +
         " ephemeral=" + flag(webkit_web_view_is_ephemeral(view)) +
         " sandbox=" + flag(webkit_web_context_get_sandbox_enabled(context));
}

// Keys typed while a click is on its way wait for it. (Escape and the menu
// bar's Close never reach the view: the window keeps them for itself.)
gboolean keyPressed(GtkWidget*, GdkEventKey* event, gpointer data) {
  Helper& helper = *static_cast<Helper*>(data);
  if (helper.holdingKeys) {
    helper.heldKeys.emplace_back(gdk_event_copy(reinterpret_cast<GdkEvent*>(event)), &gdk_event_free);
    return TRUE;
  }
  return FALSE;
}

void releaseHeldKeys(Helper& helper) {
  helper.holdingKeys = false;
  if (helper.holdTimeout != 0) g_source_remove(helper.holdTimeout);
  helper.holdTimeout = 0;
  const auto held = std::move(helper.heldKeys);
  helper.heldKeys.clear();
  for (const auto& key : held) gtk_main_do_event(key.get());
}

gboolean holdTimedOut(gpointer data) {
  Helper& helper = *static_cast<Helper*>(data);
  helper.holdTimeout = 0;
  releaseHeldKeys(helper);
  return G_SOURCE_REMOVE;
}

gboolean buttonPressed(GtkWidget*, GdkEventButton*, gpointer data) {
  // A click in the view gives it the keyboard, as a click in any text field
  // of the window would.
  Helper& helper = *static_cast<Helper*>(data);
  if (GdkWindow* window = plugWindow(helper)) {
    XSetInputFocus(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), RevertToParent, CurrentTime);
    setActive(helper, true);
  }
  helper.holdingKeys = true;
  ++helper.clicks;
  if (helper.holdTimeout != 0) g_source_remove(helper.holdTimeout);
  helper.holdTimeout = g_timeout_add(kLongestKeyHoldMs, holdTimedOut, &helper);
  return FALSE;
}

// Waiting for the page's process to have taken a click.
struct CatchUp {
  Helper* helper;
  unsigned click;
};

// A script's answer comes once the page's process has taken every event sent
// before the script, but the engine may still hold the click back, and
// without a window manager the view becomes active, and puts the caret where
// the click asked, only once our own focus messages came back. So the page
// is asked again and again until the caret is in a field; the hold's time
// limit ends the asking after a click elsewhere.
constexpr const char* kCaretInField =
    "(function () { var e = document.activeElement;"
    " return !!e && (e.isContentEditable || e.tagName === 'INPUT' || e.tagName === 'TEXTAREA'); })()";
constexpr guint kCaretAskIntervalMs = 15;

void askForCaret(std::unique_ptr<CatchUp> catchUp);

gboolean askForCaretAgain(gpointer data) {
  askForCaret(std::unique_ptr<CatchUp>(static_cast<CatchUp*>(data)));
  return G_SOURCE_REMOVE;
}

void pageAnswered(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<CatchUp> catchUp(static_cast<CatchUp*>(data));
  bool inField = false;
  if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr)) {
    inField = jsc_value_to_boolean(value);
    g_object_unref(value);
  }
  Helper& helper = *catchUp->helper;
  // A later click waits for itself; the time limit may have ended the hold.
  if (catchUp->click != helper.clicks || !helper.holdingKeys || helper.quitting) return;
  if (inField) {
    releaseHeldKeys(helper);
  } else {
    g_timeout_add(kCaretAskIntervalMs, askForCaretAgain, catchUp.release());
  }
}

void askForCaret(std::unique_ptr<CatchUp> catchUp) {
  Helper& helper = *catchUp->helper;
  if (catchUp->click != helper.clicks || !helper.holdingKeys || helper.quitting) return;
  webkit_web_view_evaluate_javascript(helper.view, kCaretInField, -1, nullptr, nullptr, nullptr, pageAnswered,
                                      catchUp.release());
}

gboolean buttonReleased(GtkWidget*, GdkEventButton*, gpointer data) {
  Helper& helper = *static_cast<Helper*>(data);
  askForCaret(std::make_unique<CatchUp>(CatchUp{&helper, helper.clicks}));
  return FALSE;
}

void plugGone(GtkWidget*, gpointer data) {
  Helper& helper = *static_cast<Helper*>(data);
  helper.plug = nullptr;  // nothing left to withdraw
  quit(helper);
}

WebKitWebView* makeView(Helper& helper) {
  // Nothing of a visit stays on disk, and the page's process runs in the
  // engine's sandbox.
  WebKitWebContext* context = webkit_web_context_new_ephemeral();
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  for (const mailinglist::TrustedHost& host : helper.options.trustedHosts) {
    if (GTlsCertificate* certificate = mailinglist::certificateVouchedFor(helper.options.testAuthority, host)) {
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
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", settings, "web-context", context, nullptr));
  g_object_unref(settings);
  g_object_unref(context);  // the view holds it
  GdkRGBA background{helper.options.background[0], helper.options.background[1], helper.options.background[2], 1.0};
  webkit_web_view_set_background_color(view, &background);
  return view;
}

}  // namespace

int main(int argc, char** argv) {
  Helper helper;
  base::Result<mailinglist::HelperOptions> options = mailinglist::parseHelperOptions(argc, argv);
  if (!options) {
    // No window to tell: its starter got a command line it does not write.
    syslog(LOG_ERR, "SkelbyWebView: %s", options.error().text().c_str());
    return 2;
  }
  helper.options = std::move(options).value();
  // The engine's processes must not inherit the channel: a page's process
  // could speak for the view.
  if (::fcntl(helper.options.channel, F_SETFD, FD_CLOEXEC) != 0) {
    syslog(LOG_ERR, "SkelbyWebView: the channel %d is not open", helper.options.channel);
    return 2;
  }
  mailinglist::CapturedOutput output([&helper](const std::string& line) { send(helper, {"log", 0, line}); });
  if (!gtk_init_check(nullptr, nullptr)) {
    output.flush();
    send(helper, {"failed", 0, "the web view cannot reach the display"});
    return 1;
  }
  // The view's window is the program's, of its class, as the desktop entry
  // names it; its instance stays the helper's name. (GTK sets the class
  // while it starts.)
  gdk_set_program_class("Skelby");
  helper.view = makeView(helper);
  helper.plug = gtk_plug_new(static_cast<Window>(helper.options.parent));
  gtk_window_set_default_size(GTK_WINDOW(helper.plug), helper.options.width, helper.options.height);
  gtk_container_add(GTK_CONTAINER(helper.plug), GTK_WIDGET(helper.view));
  g_signal_connect(helper.view, "decide-policy", G_CALLBACK(decidePolicy), &helper);
  g_signal_connect(helper.view, "load-changed", G_CALLBACK(loadChanged), &helper);
  g_signal_connect(helper.view, "load-failed", G_CALLBACK(loadFailed), &helper);
  g_signal_connect(helper.view, "web-process-terminated", G_CALLBACK(pageProcessEnded), &helper);
  g_signal_connect(helper.plug, "key-press-event", G_CALLBACK(keyPressed), &helper);
  g_signal_connect(helper.plug, "key-release-event", G_CALLBACK(keyReleased), &helper);
  g_signal_connect(helper.view, "button-press-event", G_CALLBACK(buttonPressed), &helper);
  g_signal_connect(helper.view, "button-release-event", G_CALLBACK(buttonReleased), &helper);
  g_signal_connect(helper.plug, "destroy", G_CALLBACK(plugGone), &helper);
  gtk_widget_show_all(helper.plug);
  // The view is what takes the keys that reach the plug.
  gtk_widget_grab_focus(GTK_WIDGET(helper.view));
  // No embedder maps a plug in a foreign window: it maps itself, where the
  // window asked for it.
  GdkWindow* window = gtk_widget_get_window(helper.plug);
  gdk_window_move_resize(window, helper.options.x, helper.options.y, helper.options.width, helper.options.height);
  gdk_window_show(window);

  g_unix_fd_add(helper.options.channel, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), channelReadable,
                &helper);
  send(helper, {"ready", 0, settingsReport(helper.view)});
  gtk_main();
  for (auto& [id, decision] : helper.pending) {
    webkit_policy_decision_ignore(decision);
    g_object_unref(decision);
  }
  output.flush();
  return 0;
}
