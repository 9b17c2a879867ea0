#pragma once
// What the helper and its web engine's processes hold while a page's answer
// arrives: their resident memory, summed, read every
// protocol::kAnswerMemoryInterval. The engine's own watch in each of its
// processes acts only when that process's main loop gets round to it, which a
// page process busy in a script, or far behind in reading an answer that
// comes fast, does late or never; the helper's main loop waits on neither.
// Which processes there are is read from the whole system's list, which
// takes a few milliseconds: at the start and every kRescanEvery readings,
// so that a process started since (the engine's network process again, say)
// counts too.

#include "base/ProcessTree.h"

#include <glib.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>

namespace mailinglist {

class MemoryWatch {
 public:
  // `exceeded` is told how much more than before the processes hold, once
  // that may pass `bound` before the engine has ended the answer's process;
  // the watch has stopped by then.
  MemoryWatch(std::uint64_t bound, std::function<void(std::uint64_t more)> exceeded);
  MemoryWatch(const MemoryWatch&) = delete;
  MemoryWatch& operator=(const MemoryWatch&) = delete;
  ~MemoryWatch();

  // What the helper and every process under it hold now, in bytes.
  static std::uint64_t heldNow();

  // Watches until stopped, against what the processes held `before`.
  void start(std::uint64_t before);
  void stop();

 private:
  static constexpr int kRescanEvery = 5;
  using Reading = std::map<pid_t, base::ResidentMemory>;  // of each process
  // Of the helper and every process under it; of those in `known` alone,
  // when given.
  static Reading readNow(const Reading* known = nullptr);
  static std::uint64_t totalOf(const Reading& reading);
  static gboolean measure(gpointer self);

  const std::uint64_t bound_;
  const std::function<void(std::uint64_t)> exceeded_;
  std::uint64_t before_ = 0;
  Reading last_;
  int readings_ = 0;
  guint source_ = 0;
};

}  // namespace mailinglist
