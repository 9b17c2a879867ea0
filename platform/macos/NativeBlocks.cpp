/*
 * Builds a runtime class whose instances double as block objects. After the isa pointer come ivars
 * placed where a block keeps its flags and its invoke pointer, then a third ivar holding a heap
 * std::function. makeCompletionBlock sets the body and points invoke at invokeBody, which fetches
 * the function and runs it. invokeBlock calls any object of that layout through its invoke slot,
 * and dealloc deletes the function before NSObject's dealloc runs.
 */
#include "NativeBlocks.h"

#include "objc/ClassBuilder.h"

#include <cstddef>
#include <stdexcept>

namespace macos {

namespace {

// The layout GNUstep calls through when blocks are not a compiler feature.
struct BlockLayout {
  void* isa;
  int flags;
  int reserved;
  void (*invoke)(void*);
};

constexpr const char* kBodyIvar = "body";

void invokeBody(void* block) {
  auto* body = static_cast<std::function<void()>*>(objc::ivarPointer(static_cast<id>(block), kBodyIvar));
  if (body != nullptr && *body) {
    const std::function<void()> keep = *body;  // the block may be released inside
    keep();
  }
}

void blockDealloc(id self, SEL) {
  delete static_cast<std::function<void()>*>(objc::ivarPointer(self, kBodyIvar));
  objc::setIvarPointer(self, kBodyIvar, nullptr);
  objc::sendSuper<void>(self, objc::classNamed("NSObject"), objc::sel("dealloc"));
}

Class blockClass() {
  static Class cls = [] {
    // flagsAndReserved covers the flags and reserved ints; the check below confirms that both ivar
    // offsets match the block layout.
    Class built = objc::ClassBuilder("MacCompletionBlock", "NSObject")
                      .pointerIvar("flagsAndReserved")
                      .pointerIvar("invoke")
                      .pointerIvar(kBodyIvar)
                      .method("dealloc", &blockDealloc)
                      .build();
    // The ivars must sit where a block keeps its flags and its invoke pointer.
    if (ivar_getOffset(class_getInstanceVariable(built, "flagsAndReserved")) !=
            static_cast<ptrdiff_t>(offsetof(BlockLayout, flags)) ||
        ivar_getOffset(class_getInstanceVariable(built, "invoke")) !=
            static_cast<ptrdiff_t>(offsetof(BlockLayout, invoke))) {
      // Stops before any object is made with a layout that invokeBlock would misread.
      throw std::logic_error("MacCompletionBlock: instance layout differs from a block's");
    }
    return built;
  }();
  return cls;
}

}  // namespace

objc::Ref makeCompletionBlock(std::function<void()> body) {
  objc::Ref block = objc::Ref::adopt(objc::allocInit(blockClass()));
  objc::setIvarPointer(block.get(), kBodyIvar, new std::function<void()>(std::move(body)));
  // Written through the block layout, so the slot holds the plain function pointer that
  // invokeBlock calls.
  reinterpret_cast<BlockLayout*>(block.get())->invoke = &invokeBody;
  return block;
}

void invokeBlock(id block) {
  if (block == nil) return;
  auto* layout = reinterpret_cast<BlockLayout*>(block);
  // A block with no invoke pointer set is skipped.
  if (layout->invoke != nullptr) layout->invoke(block);
}

}  // namespace macos
