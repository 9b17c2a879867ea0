#pragma once
// What the process writes to its standard error (where NSLog and the debug
// log write) while the object lives.

#include <string>

namespace skelby::test {

class StandardErrorCapture {
 public:
  StandardErrorCapture();
  ~StandardErrorCapture();
  StandardErrorCapture(const StandardErrorCapture&) = delete;
  StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;
  // Ends the capture and answers what was written.
  std::string text();
  // What was written so far; the capture goes on.
  std::string sofar() const;

 private:
  void restore();
  std::string path_;
  int saved_ = -1;
};

}  // namespace skelby::test
