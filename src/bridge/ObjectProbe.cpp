#include "bridge/ObjectProbe.h"

#include "objc/ns/Object.h"

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace bridge {
namespace {

// Reads `size` bytes at `address` without faulting on memory that is not
// mapped: the kernel copies them through a pipe and answers EFAULT instead.
bool readSafely(const void* address, void* into, std::size_t size) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  bool copied = write(ends[1], address, size) == static_cast<ssize_t>(size) &&
                read(ends[0], into, size) == static_cast<ssize_t>(size);
  close(ends[0]);
  close(ends[1]);
  return copied;
}

bool isKnownClass(Class candidate) {
  int count = objc_getClassList(nullptr, 0);
  std::vector<Class> classes(static_cast<std::size_t>(count));
  count = objc_getClassList(classes.data(), count);
  for (int i = 0; i < count; ++i) {
    if (classes[static_cast<std::size_t>(i)] == candidate) return true;
  }
  return false;
}

}  // namespace

id objectStoredAt(const void* symbolAddress, Class cls) {
  if (symbolAddress == nullptr || cls == Nil) return nil;
  void* value = nullptr;
  if (!readSafely(symbolAddress, &value, sizeof value) || value == nullptr) return nil;
  Class isa = Nil;
  if (!readSafely(value, &isa, sizeof isa) || isa == Nil || !isKnownClass(isa)) return nil;
  id object = static_cast<id>(value);
  return ns::Object(object).isKindOf(class_getName(cls)) ? object : nil;
}

}  // namespace bridge
