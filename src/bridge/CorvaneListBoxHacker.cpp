#include "bridge/CorvaneListBoxHacker.h"

#include "corvane/Listbox.h"
#include "objc/ClassBuilder.h"

namespace CorvaneListBoxHacker {
namespace {
unsigned char isOpaque(id, SEL) { return 0; }
}  // namespace

void hack() { objc::addOrReplaceMethod(crv::listboxViewClass(), "isOpaque", &isOpaque); }

}  // namespace CorvaneListBoxHacker
