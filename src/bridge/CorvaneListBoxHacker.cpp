/*
 * Replaces isOpaque on the class library's list box view class with a method that always answers
 * NO.
 */
#include "bridge/CorvaneListBoxHacker.h"

#include "corvane/Listbox.h"
#include "objc/ClassBuilder.h"

namespace CorvaneListBoxHacker {
namespace {
objc::BOOL isOpaque(id, SEL) { return NO; }
}  // namespace

void hack() { objc::addOrReplaceMethod(crv::listboxViewClass(), "isOpaque", &isOpaque); }

}  // namespace CorvaneListBoxHacker
