/*
 * Runs each load on a detached thread that stores its result in Shared under the mutex and then
 * writes to an eventfd. A DescriptorWatch on that descriptor calls finished() from the main loop.
 * finished() takes the result, then either starts the read asked for meanwhile or hands the result
 * to done_. The thread keeps its own reference to Shared, so the result slot and the descriptor
 * outlive the reader.
 */
#include "macos/LayoutFileReader.h"

#include "macos/DescriptorWatch.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

namespace macos {

// Shared with the reading thread, which may outlive the reader.
struct LayoutFileReader::Shared {
  std::mutex lock;
  std::optional<LayoutFileRead> result;
  const int wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  ~Shared() {
    if (wake >= 0) ::close(wake);
  }
};

LayoutFileReader::LayoutFileReader(Done done, Load load)
    : done_(std::move(done)), load_(std::move(load)), shared_(std::make_shared<Shared>()) {
  // Without the descriptor no read could report back, so construction fails.
  if (shared_->wake < 0) throw std::runtime_error("display layout reader: no event descriptor");
  watch_ = std::make_unique<DescriptorWatch>(shared_->wake, DescriptorWatch::Readiness::Readable,
                                             [this] { finished(); });
}

LayoutFileReader::~LayoutFileReader() = default;

bool LayoutFileReader::reading() const { return reading_; }

void LayoutFileReader::read(const std::filesystem::path& file) {
  if (reading_) {
    again_ = file;
    return;
  }
  start(file);
}

void LayoutFileReader::start(const std::filesystem::path& file) {
  reading_ = true;
  std::thread([shared = shared_, load = load_, file] {
    LayoutFileRead read{file, std::nullopt, {}};
    try {
      read.layout = load(file);
    } catch (const std::exception& error) {
      // Any exception from the load becomes the refusal, so none escapes the thread.
      read.refusal = error.what();
    } catch (...) {
      read.refusal = "display layout file \"" + file.string() + "\": cannot be read";
    }
    {
      const std::lock_guard<std::mutex> held(shared->lock);
      shared->result = std::move(read);
    }
    const std::uint64_t one = 1;
    // Written only after the result is stored, so the wake finds it waiting.
    [[maybe_unused]] const auto written = ::write(shared->wake, &one, sizeof one);
  }).detach();
}

void LayoutFileReader::finished() {
  std::uint64_t count = 0;
  // Reading the eventfd resets its counter; otherwise the watch would keep firing.
  [[maybe_unused]] const auto taken = ::read(shared_->wake, &count, sizeof count);
  std::optional<LayoutFileRead> read;
  {
    const std::lock_guard<std::mutex> held(shared_->lock);
    read.swap(shared_->result);
  }
  // A wake with no result waiting changes nothing.
  if (!read) return;
  reading_ = false;
  if (again_) {
    // The file changed again while it was read: only the newer read counts.
    const std::filesystem::path file = std::move(*again_);
    again_.reset();
    start(file);
    return;
  }
  done_(std::move(*read));
}

}  // namespace macos
