/*
 * Walks method type encodings one type at a time, stepping over qualifiers and the frame offsets
 * after each type, either to copy the types as written or to reduce each to a form where pointer
 * kinds and structure names no longer differ, which decides whether a declared and an installed
 * method agree. A flag, off until set, applies the same comparison to each typed message sent.
 */
#include "Encoding.h"

#include <atomic>
#include <stdexcept>
#include <string_view>

namespace objc {
namespace {

// Qualifier letters that may precede a type; they never take part in a comparison.
constexpr std::string_view kQualifiers = "rnNoORV";

// Skips one type of an encoding; answers where the next one starts.
const char* skipType(const char* c) {
  while (*c != '\0' && kQualifiers.find(*c) != std::string_view::npos) ++c;
  switch (*c) {
    case '\0':
      return c;
    case '^':
      return skipType(c + 1);
    case '@':
      // "@?" is a block, two characters long.
      return c[1] == '?' ? c + 2 : c + 1;
    case '{':
    case '(':
    case '[': {
      const char open = *c;
      const char close = open == '{' ? '}' : open == '(' ? ')' : ']';
      // Only the bracket kind that opened is counted, so "{_NSRect={_NSPoint=dd}{_NSSize=dd}}"
      // ends just past its last brace.
      int depth = 0;
      do {
        if (*c == open) ++depth;
        if (*c == close) --depth;
        ++c;
      } while (*c != '\0' && depth > 0);
      return c;
    }
    default:
      return c + 1;
  }
}

const char* skipOffset(const char* c) {
  while (*c == '-' || (*c >= '0' && *c <= '9')) ++c;
  return c;
}

// One type in a comparable form: no qualifiers, no structure names, every
// pointer, object or block "^".
std::string comparable(const char* begin, const char* end) {
  while (begin < end && kQualifiers.find(*begin) != std::string_view::npos) ++begin;
  if (begin == end) return {};
  // Objects, classes, blocks and pointers of any kind are all one machine
  // pointer: GNUstep declares some objects as untyped or block pointers.
  if (*begin == '^' || *begin == '*' || *begin == '@' || *begin == '#') return "^";
  std::string out;
  for (const char* c = begin; c < end; ++c) {
    if (*c == '{' || *c == '(') {
      out += *c;
      const char* equals = c;
      while (equals < end && *equals != '=' && *equals != '}' && *equals != ')') ++equals;
      // Example: "{_NSRect={_NSPoint=dd}{_NSSize=dd}}" becomes "{{dd}{dd}}"; the loop's increment
      // steps past the '='.
      if (equals < end && *equals == '=') c = equals;  // drop the name
      continue;
    }
    out += *c;
  }
  return out;
}

std::string comparableCall(const char* encoding) {
  std::string out;
  for (const char* c = encoding; *c != '\0';) {
    const char* next = skipType(c);
    if (next == c) break;
    // The comma keeps adjacent types from running together: "v48@0:8" reads as "v,^,:,".
    out += comparable(c, next) + ",";
    c = skipOffset(next);
  }
  return out;
}

}  // namespace

std::string withoutOffsets(const char* encoding) {
  std::string out;
  for (const char* c = encoding; *c != '\0';) {
    while (*c != '\0' && kQualifiers.find(*c) != std::string_view::npos) ++c;
    const char* next = skipType(c);
    if (next == c) break;
    out.append(c, next);
    c = skipOffset(next);
  }
  return out;
}

std::string declaredTypes(Class cls, const char* selector, MethodSide side) {
  if (cls == Nil) return {};
  const Method method = side == MethodSide::Instance ? class_getInstanceMethod(cls, sel(selector))
                                                     : class_getClassMethod(cls, sel(selector));
  // Empty both for a Nil class and for a selector it does not answer.
  return method == nullptr ? std::string() : withoutOffsets(method_getTypeEncoding(method));
}

bool sameCall(const char* declared, const char* installed) {
  return comparableCall(declared) == comparableCall(installed);
}

namespace {
std::atomic<bool> verifying{false};
}  // namespace

// Relaxed order suffices: only the flag's own value is read, and no other data depends on it.
void setVerifyMessageTypes(bool on) noexcept { verifying.store(on, std::memory_order_relaxed); }
bool verifyingMessageTypes() noexcept { return verifying.load(std::memory_order_relaxed); }

void verifyMessageTypes(id receiver, SEL selector, const char* types) {
  // For a class object this is its metaclass, so class methods are checked the same way; an
  // undeclared selector passes.
  Class cls = object_getClass(receiver);
  Method declared = class_getInstanceMethod(cls, selector);
  if (declared == nullptr || sameCall(method_getTypeEncoding(declared), types)) return;
  throw std::logic_error(std::string("objc: ") + class_getName(cls) + " declares " + sel_getName(selector) + " as " +
                         method_getTypeEncoding(declared) + " but is sent it as " + types);
}

}  // namespace objc
