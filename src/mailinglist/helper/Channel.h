#pragma once
// The helper's end of the socket to the sign-up window, over which the two
// speak the messages of mailinglist/HelperProtocol.h.

#include "mailinglist/HelperProtocol.h"

namespace mailinglist {

class Channel {
 public:
  explicit Channel(int fd) : fd_(fd) {}

  int fd() const { return fd_; }
  // Sends the whole message; to a window that has gone, nothing (reading
  // the channel then ends the helper).
  void send(const protocol::Message& message) const;

 private:
  int fd_;
};

}  // namespace mailinglist
