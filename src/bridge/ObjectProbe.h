#pragma once
// Tells whether an exported data symbol holds an object before anything is
// sent to it: the symbol's value must point at readable memory whose class
// pointer is a class the runtime knows.

#include "objc/Runtime.h"

namespace bridge {

// The object stored at `symbolAddress` when it is one of kind `cls`; nil
// for a missing symbol, a value that is not an object, or another class.
id objectStoredAt(const void* symbolAddress, Class cls);

}  // namespace bridge
