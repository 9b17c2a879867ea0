// The sign-up window's web view, in a program of its own so that the web
// engine's toolkit keeps its own main loop and X connection. It embeds its
// view in the window's X window (Embedding), where the window passes on to it
// the keys that are the page's, and speaks to the window over
// the socket it was given (Channel, mailinglist/HelperProtocol.h): the
// window's page and the pages it leads to (Pages), and the caret after a
// click (Caret). It ends when told to, when the socket closes (the window or
// the program went) or when its view goes; its starter has it killed when
// the program itself is killed. What it and its engine write goes to its
// standard output and error, which its starter relays to the program's log,
// also as it dies: the program writes nothing to the terminal.
#include "Caret.h"
#include "Channel.h"
#include "Embedding.h"
#include "HelperOptions.h"
#include "Pages.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace mailinglist {
namespace {

namespace kinds = protocol::kinds;
namespace payloads = protocol::payloads;

class Helper {
 public:
  Helper(const HelperOptions& options, const Channel& channel)
      : channel_(channel), embedding_(options, [this] { quit(); }), caret_(embedding_), pages_(options, channel, embedding_) {
    source_ = g_unix_fd_add(channel_.fd(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), &readable, this);
    embedding_.onClickPressed(
        [this](std::uint32_t time) { channel_.send({kinds::kClicked, 0, std::to_string(time)}); });
    channel_.send({kinds::kView, 0, std::to_string(embedding_.xWindow())});
    channel_.send({kinds::kReady, 0, pages_.settingsReport()});
  }
  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;
  ~Helper() {
    if (source_ != 0) g_source_remove(source_);
  }

 private:
  void quit() {
    if (quitting_) return;
    quitting_ = true;
    embedding_.withdraw();
    gtk_main_quit();
  }

  void handle(const protocol::Message& message) {
    if (message.kind == kinds::kLoad) {
      if (const auto request = protocol::parseLoadPayload(message.payload)) pages_.load(*request);
    } else if (message.kind == kinds::kAnswer) {
      pages_.answer(message.id, message.payload == payloads::kLoadIt);
    } else if (message.kind == kinds::kScript) {
      pages_.runScript(message.payload);
    } else if (message.kind == kinds::kEdit) {
      pages_.edit(message.payload);
    } else if (message.kind == kinds::kPing) {
      channel_.send({kinds::kPong, message.id, ""});
    } else if (message.kind == kinds::kQuit) {
      quit();
    }
  }

  static gboolean readable(gint fd, GIOCondition, gpointer self) {
    Helper& helper = *static_cast<Helper*>(self);
    char buffer[16384];
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) return G_SOURCE_CONTINUE;
    if (count <= 0) {
      helper.source_ = 0;
      helper.quit();
      return G_SOURCE_REMOVE;
    }
    helper.reader_.append(std::string_view(buffer, static_cast<std::size_t>(count)));
    while (auto message = helper.reader_.next()) helper.handle(*message);
    if (helper.reader_.broken()) {
      helper.channel_.send({kinds::kLog, 0, "the window sent a message that is not well formed"});
      helper.source_ = 0;
      helper.quit();
      return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
  }

  const Channel& channel_;
  Embedding embedding_;
  Caret caret_;
  Pages pages_;
  protocol::MessageReader reader_;
  guint source_ = 0;
  bool quitting_ = false;
};

}  // namespace
}  // namespace mailinglist

int main(int argc, char** argv) {
  const base::Result<mailinglist::HelperOptions> options = mailinglist::parseHelperOptions(argc, argv);
  if (!options) {
    // No window to tell: its starter got a command line it does not write.
    std::fprintf(stderr, "%s\n", options.error().text().c_str());
    return 2;
  }
  const mailinglist::Channel channel(options->channel);
  // The engine's processes must not inherit the channel: a page's process
  // could speak for the view.
  if (::fcntl(channel.fd(), F_SETFD, FD_CLOEXEC) != 0) {
    std::fprintf(stderr, "the channel %d is not open\n", channel.fd());
    return 2;
  }
  if (!gtk_init_check(nullptr, nullptr)) {
    channel.send({mailinglist::protocol::kinds::kFailed, 0, "the web view cannot reach the display"});
    return 1;
  }
  // The view's window is the program's, of its class, as the desktop entry
  // names it; its instance stays the helper's name. (GTK sets the class
  // while it starts.)
  gdk_set_program_class("Skelby");
  {
    mailinglist::Helper helper(*options, channel);
    gtk_main();
  }
  return 0;
}
