#pragma once
// Files dragged in from another X client: a small program of the tests' own
// (skelby_xdnd_file_source) that speaks the source side of XDND, as a file
// manager does, drops them at a point of the root and says how the drag
// ended.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace skelby::test {

class ForeignFileDrag {
 public:
  // How long the source waits for each of the target's answers. Whatever the
  // target does, the source has said how the drag ended within kLongestDrag
  // (an answer to the entry, the target's quiet moment after its last
  // answer, the answer to the drop): a test judges then, not sooner, as a
  // busy machine holds up either side for seconds.
  static constexpr std::chrono::milliseconds kPatience{20000};
  static constexpr std::chrono::milliseconds kLongestDrag = 3 * kPatience + std::chrono::seconds(5);

  // Starts the drag at once; the program under test must keep handling its
  // events (a test that runs the application pumps its run loop).
  ForeignFileDrag(int rootX, int rootY, const std::vector<std::string>& paths);
  ForeignFileDrag(const ForeignFileDrag&) = delete;
  ForeignFileDrag& operator=(const ForeignFileDrag&) = delete;
  ~ForeignFileDrag();

  // How the drag ended ("dropped", "refused", "no target", "no answer",
  // "no finish"), once the source has said so; none while it goes on.
  std::optional<std::string> outcome();

 private:
  pid_t source_ = -1;
  int output_ = -1;
  std::string said_;
  bool ended_ = false;
};

}  // namespace skelby::test
