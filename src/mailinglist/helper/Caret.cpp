#include "Caret.h"

#include "Embedding.h"

#include <webkit2/webkit2.h>

namespace mailinglist {
namespace {

// A script's answer comes once the page's process has taken every event sent
// before the script, but the engine may still hold the click back, and
// without a window manager the view becomes active, and puts the caret where
// the click asked, only once our own focus messages came back. So the page is
// asked again and again until the caret is in a field; the hold's time limit
// ends the asking after a click elsewhere.
constexpr const char* kCaretInField =
    "(function () { var e = document.activeElement;"
    " return !!e && (e.isContentEditable || e.tagName === 'INPUT' || e.tagName === 'TEXTAREA'); })()";
constexpr guint kAskIntervalMs = 15;

}  // namespace

// One question about the caret after one click.
struct Caret::Question {
  Caret* caret;
  std::weak_ptr<bool> alive;
  unsigned click;
};

Caret::Caret(Embedding& embedding) : embedding_(embedding) {
  embedding_.onClickReleased([this] { ask(std::make_unique<Question>(Question{this, alive_, embedding_.clicks()})); });
}

Caret::~Caret() {
  *alive_ = false;
  embedding_.onClickReleased(nullptr);
}

void Caret::ask(std::unique_ptr<Question> question) {
  // A later click asks for itself; the time limit may have ended the hold.
  if (question->click != embedding_.clicks() || !embedding_.holdingKeys()) return;
  GtkWidget* view = embedding_.view();
  if (view == nullptr) return;
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), kCaretInField, -1, nullptr, nullptr, nullptr, &answered,
                                      question.release());
}

void Caret::answered(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Question> question(static_cast<Question*>(data));
  bool inField = false;
  if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr)) {
    inField = jsc_value_to_boolean(value);
    g_object_unref(value);
  }
  if (question->alive.expired()) return;
  Caret& caret = *question->caret;
  if (question->click != caret.embedding_.clicks() || !caret.embedding_.holdingKeys()) return;
  if (inField) {
    caret.embedding_.releaseHeldKeys();
  } else {
    g_timeout_add(kAskIntervalMs, &askAgain, question.release());
  }
}

gboolean Caret::askAgain(gpointer data) {
  std::unique_ptr<Question> question(static_cast<Question*>(data));
  if (!question->alive.expired()) question->caret->ask(std::move(question));
  return G_SOURCE_REMOVE;
}

}  // namespace mailinglist
