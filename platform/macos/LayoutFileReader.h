#pragma once
// Reads the display-layout file on a thread of its own and hands the parsed
// layout, or the reason it was refused, back to the main run loop: a file
// on a slow or stuck file system never holds up the main loop, however long
// its read takes.

#include "macos/DisplayLayout.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace macos {

class DescriptorWatch;

struct LayoutFileRead {
  std::filesystem::path file;
  std::optional<DisplayLayout> layout;  // none when the file was refused
  std::string refusal;                  // the one-line reason, when refused
};

class LayoutFileReader {
 public:
  using Load = std::function<DisplayLayout(const std::filesystem::path&)>;
  using Done = std::function<void(LayoutFileRead)>;

  // `done` runs on the main thread, from the run loop. `load` runs on the
  // reading thread and must not message the platform (loadDisplayLayoutFile).
  explicit LayoutFileReader(Done done, Load load = loadDisplayLayoutFile);
  LayoutFileReader(const LayoutFileReader&) = delete;
  LayoutFileReader& operator=(const LayoutFileReader&) = delete;
  // A read still under way finishes on its own; its result goes nowhere.
  ~LayoutFileReader();

  // Reads `file`. Asked while a read is under way, the file is read once more
  // after it, and only that newer read is handed back.
  void read(const std::filesystem::path& file);
  bool reading() const;

 private:
  struct Shared;
  void start(const std::filesystem::path& file);
  void finished();

  Done done_;
  Load load_;
  std::shared_ptr<Shared> shared_;
  std::unique_ptr<DescriptorWatch> watch_;
  bool reading_ = false;
  std::optional<std::filesystem::path> again_;
};

}  // namespace macos
