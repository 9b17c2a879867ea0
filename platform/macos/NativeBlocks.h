#pragma once
// Completion blocks without compiler support for blocks: a native object laid
// out as a block (class pointer, flags, reserved, invoke), so that GNUstep's
// block calls and ordinary retain/release both work on it.

#include "objc/Ref.h"

#include <functional>

namespace macos {

// A block object whose invocation runs `body`; the caller owns its one retain.
objc::Ref makeCompletionBlock(std::function<void()> body);
// Calls a block laid out as above (any block of that layout); nil does nothing.
void invokeBlock(id block);

}  // namespace macos
