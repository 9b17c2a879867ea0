#pragma once
// The alert for failures the user must see, and the readable explanation of a
// failed file operation.

#include "RepeatedFailure.h"
#include "corvane/Exceptions.h"

#include <filesystem>
#include <optional>
#include <string>

namespace Pelkit {

// Logs "<location>: <message>. <reason>" and shows a caution alert titled with
// the application's name. With an existing file it offers to reveal it.
// Returns when the user has dismissed the alert.
void msgBoxError(const std::string& message, const std::string& reason, const std::string& location,
                 const std::optional<std::filesystem::path>& file = std::nullopt);

// The error box of an operation that runs again and again, such as a save on
// every deactivation. Each failure is logged, in one line; the user sees it
// once, and again only after a success or when it fails differently. While
// its box is up the operation must not run again (the box itself takes the
// focus and deactivates the application); a failure that comes meanwhile
// all the same is only logged.
class OperationErrorBox {
 public:
  OperationErrorBox(std::string message, std::string location)
      : message_(std::move(message)), location_(std::move(location)) {}
  OperationErrorBox(const OperationErrorBox&) = delete;
  OperationErrorBox& operator=(const OperationErrorBox&) = delete;

  bool showing() const { return showing_; }
  void failed(const std::string& reason);
  void succeeded() { failures_.succeeded(); }

 private:
  std::string message_;
  std::string location_;
  RepeatedFailure failures_;
  bool showing_ = false;
};

// The explanation of a file failure: the exception's own message, or a text
// chosen by its error number (probing the file when the system refused the
// operation), followed by " errorCode: " and the number.
std::string IOExceptionMessageMake(const crv::IOException& error,
                                   const std::optional<std::filesystem::path>& file = std::nullopt);

// Tries to write the probe attribute on the file and removes it again. Answers
// the error number of the failed write, or none when the write succeeded.
std::optional<int> probeFileWritability(const std::filesystem::path& file);

}  // namespace Pelkit
