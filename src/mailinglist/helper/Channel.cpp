/*
 * Writes each encoded message to the window's socket, looping until every byte is sent.
 */
#include "Channel.h"

#include <sys/socket.h>

#include <cerrno>

namespace mailinglist {

void Channel::send(const protocol::Message& message) const {
  const std::string bytes = protocol::encode(message);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    // A peer that has closed yields an error rather than SIGPIPE, thanks to MSG_NOSIGNAL; the rest
    // of the message is then dropped.
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

}  // namespace mailinglist
