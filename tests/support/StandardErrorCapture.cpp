/*
 * Points descriptor 2 at a file under the test root while the object lives, keeping a duplicate of
 * the old descriptor to put back. text ends the capture before reading the file, while sofar only
 * flushes and reads.
 */
#include "StandardErrorCapture.h"

#include "FileContents.h"
#include "IsolatedSettings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace skelby::test {

StandardErrorCapture::StandardErrorCapture() : path_((testRoot() / "stderr.txt").string()) {
  std::fflush(stderr);
  saved_ = dup(STDERR_FILENO);
  const int file = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(file, STDERR_FILENO);
  close(file);
}

StandardErrorCapture::~StandardErrorCapture() { restore(); }

std::string StandardErrorCapture::text() {
  restore();
  return contentOf(path_);
}

std::string StandardErrorCapture::sofar() const {
  std::fflush(stderr);
  return contentOf(path_);
}

void StandardErrorCapture::restore() {
  // saved_ at -1 marks the capture as ended, so the destructor after text() does nothing.
  if (saved_ < 0) return;
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
  saved_ = -1;
}

}  // namespace skelby::test
