#pragma once
// The caret after a click in the page: the keys typed since the click wait
// (Embedding) until the page has put the caret where the click asked, which
// the page is asked about again and again.

#include <gio/gio.h>

#include <memory>

namespace mailinglist {

class Embedding;

class Caret {
 public:
  // Follows the clicks in the view that `embedding` shows.
  explicit Caret(Embedding& embedding);
  Caret(const Caret&) = delete;
  Caret& operator=(const Caret&) = delete;
  ~Caret();

 private:
  struct Question;
  void ask(std::unique_ptr<Question> question);
  static void answered(GObject* view, GAsyncResult* result, gpointer question);
  static gboolean askAgain(gpointer question);

  Embedding& embedding_;
  // Questions on their way hold this; it goes with the caret.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace mailinglist
