#include "MemoryWatch.h"

#include "base/ProcessTree.h"
#include "mailinglist/HelperProtocol.h"

#include <unistd.h>

#include <algorithm>

namespace mailinglist {

MemoryWatch::MemoryWatch(std::uint64_t bound, std::function<void(std::uint64_t)> exceeded)
    : bound_(bound), exceeded_(std::move(exceeded)) {}

MemoryWatch::~MemoryWatch() { stop(); }

MemoryWatch::Reading MemoryWatch::readNow(const Reading* known) {
  const pid_t helper = ::getpid();
  Reading reading{{helper, base::residentMemoryOf(helper)}};
  if (known != nullptr) {
    for (const auto& [pid, memory] : *known) {
      if (pid != helper) reading[pid] = base::residentMemoryOf(pid);  // none once it has gone
    }
  } else {
    for (const pid_t pid : base::descendantsOf(helper)) reading[pid] = base::residentMemoryOf(pid);
  }
  return reading;
}

std::uint64_t MemoryWatch::totalOf(const Reading& reading) {
  std::uint64_t total = 0;
  for (const auto& [pid, memory] : reading) total += memory.total;
  return total;
}

std::uint64_t MemoryWatch::heldNow() { return base::residentBytesOfTree(::getpid()); }

void MemoryWatch::start(std::uint64_t before) {
  stop();
  before_ = before;
  last_ = readNow();
  readings_ = 0;
  source_ = g_timeout_add(static_cast<guint>(protocol::kAnswerMemoryInterval.count()), &measure, this);
}

void MemoryWatch::stop() {
  if (source_ != 0) g_source_remove(source_);
  source_ = 0;
}

// Gives up early enough that the processes stay within the bound until the
// engine has ended the answer's process: what they made since the last
// reading they may make twice over before the next reading and the end (an
// answer that comes fast, a hundred megabytes or more), and a tenth of the
// bound goes to what the engine took before the first reading, sending the
// form, and takes as the process ends. (A process that starts meanwhile, the
// answer's own page process as it maps the engine's libraries, is counted
// whole, but its files are no sign of what comes next.)
gboolean MemoryWatch::measure(gpointer self) {
  MemoryWatch& watch = *static_cast<MemoryWatch*>(self);
  const Reading now = ++watch.readings_ % kRescanEvery == 0 ? readNow() : readNow(&watch.last_);
  std::int64_t made = 0;
  for (const auto& [pid, memory] : now) {
    if (const auto last = watch.last_.find(pid); last != watch.last_.end()) {
      made += static_cast<std::int64_t>(memory.made) - static_cast<std::int64_t>(last->second.made);
    }
  }
  watch.last_ = now;
  const std::uint64_t held = totalOf(now);
  const std::uint64_t reserve = 2 * static_cast<std::uint64_t>(std::max<std::int64_t>(made, 0)) + watch.bound_ / 10;
  if (held + reserve <= watch.before_ + watch.bound_) return G_SOURCE_CONTINUE;
  watch.source_ = 0;
  watch.exceeded_(held > watch.before_ ? held - watch.before_ : 0);
  return G_SOURCE_REMOVE;
}

}  // namespace mailinglist
