#pragma once
// An environment variable that a test case changes is put back as it was
// when the case ends, so that the cases run after it in the same process
// (the test program run whole) start with the environment it started with.

#include <cstdlib>
#include <optional>
#include <string>

namespace skelby::test {

class KeptEnvironmentVariable {
 public:
  explicit KeptEnvironmentVariable(std::string name) : name_(std::move(name)) {
    if (const char* value = std::getenv(name_.c_str())) value_ = value;
  }
  ~KeptEnvironmentVariable() {
    if (value_) {
      setenv(name_.c_str(), value_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  KeptEnvironmentVariable(const KeptEnvironmentVariable&) = delete;
  KeptEnvironmentVariable& operator=(const KeptEnvironmentVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> value_;
};

}  // namespace skelby::test
