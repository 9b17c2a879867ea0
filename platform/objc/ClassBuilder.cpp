/*
 * Builds runtime classes with C++ functions as methods and patches methods on existing classes,
 * checking each function's types against any declaration the class or a superclass already has. A
 * builder either finds an existing class, which every adding call then leaves alone and build()
 * answers, or holds an unregistered class that collects methods, ivars and protocols until build()
 * registers it. The functions defined here check types before changing anything, so a mismatch
 * throws with the class untouched.
 */
#include "ClassBuilder.h"

#include <stdexcept>
#include <string>

namespace objc {
namespace {

// Throws when `cls` (or a superclass) declares `selector` with other types
// than the function about to be installed: the function would be called with
// arguments it does not expect.
void checkDeclaredTypes(Class cls, SEL selector, const char* types, bool classSide) {
  // Nil, as a root class's superclass, leaves nothing to check; an undeclared selector passes, and
  // only one declared with other types throws.
  Method declared = cls == Nil ? nullptr : class_getInstanceMethod(cls, selector);
  if (declared == nullptr || sameCall(method_getTypeEncoding(declared), types)) return;
  throw std::logic_error(std::string("objc: ") + (classSide ? "+[" : "-[") + class_getName(cls) + " " +
                         sel_getName(selector) + "] is declared as " + method_getTypeEncoding(declared) +
                         " but the function installed takes " + types);
}

// Throws when the runtime refused to add a method (it refuses a selector the
// class has already), so that a class is never built without a method it
// was given.
void checkAdded(bool added, Class cls, const char* selector, bool classSide) {
  if (added) return;
  throw std::logic_error(std::string("objc: the runtime refused ") + (classSide ? "+[" : "-[") + class_getName(cls) +
                         " " + selector + "]");
}

}  // namespace

ClassBuilder::ClassBuilder(const char* name, const char* superclassName) {
  existing_ = objc_lookUpClass(name);
  // pending_ stays Nil for an existing class, which makes every adding call below a no-op.
  if (existing_ != Nil) return;
  Class superclass = objc_lookUpClass(superclassName);
  if (superclass == Nil) {
    throw std::runtime_error(std::string{"objc::ClassBuilder no superclass "} + superclassName);
  }
  pending_ = objc_allocateClassPair(superclass, name, 0);
  if (pending_ == Nil) throw std::runtime_error(std::string{"objc::ClassBuilder cannot create "} + name);
}

ClassBuilder::~ClassBuilder() {
  // A builder dropped before build(), as when an adding call throws, disposes of its unregistered
  // class.
  if (pending_ != Nil) objc_disposeClassPair(pending_);
}

ClassBuilder& ClassBuilder::addMethod(const char* selector, IMP imp, const char* types) {
  if (pending_ == Nil) return *this;
  // The pending class has only what this builder added, so the declaration to agree with is an
  // inherited one.
  checkDeclaredTypes(class_getSuperclass(pending_), sel(selector), types, false);
  checkAdded(class_addMethod(pending_, sel(selector), imp, types), pending_, selector, false);
  return *this;
}

ClassBuilder& ClassBuilder::addClassMethod(const char* selector, IMP imp, const char* types) {
  if (pending_ == Nil) return *this;
  // Class methods live on the metaclass, whose superclass holds the inherited class methods to
  // check against.
  Class meta = object_getClass(reinterpret_cast<id>(pending_));
  checkDeclaredTypes(class_getSuperclass(meta), sel(selector), types, true);
  checkAdded(class_addMethod(meta, sel(selector), imp, types), pending_, selector, true);
  return *this;
}

ClassBuilder& ClassBuilder::pointerIvar(const char* name) {
  // Possible only before registration; the alignment is a base-two logarithm, so 3 means 8 bytes.
  if (pending_ != Nil) class_addIvar(pending_, name, sizeof(void*), 3, "^v");
  return *this;
}

ClassBuilder& ClassBuilder::protocol(const char* protocolName) {
  if (pending_ == Nil) return *this;
  if (Protocol* proto = objc_getProtocol(protocolName)) class_addProtocol(pending_, proto);
  return *this;
}

Class ClassBuilder::build() {
  // Later calls answer the registered class again; clearing pending_ keeps the destructor from
  // disposing of it.
  if (existing_ != Nil) return existing_;
  objc_registerClassPair(pending_);
  existing_ = pending_;
  pending_ = Nil;
  return existing_;
}

namespace detail {
IMP addOrReplaceMethod(Class cls, const char* selector, IMP imp, const char* types) {
  SEL s = sel(selector);
  checkDeclaredTypes(cls, s, types, class_isMetaClass(cls));
  // Adding succeeds when cls does not define the selector itself, even if a superclass does, and
  // nullptr is answered; otherwise the own implementation is replaced and answered.
  if (class_addMethod(cls, s, imp, types)) return nullptr;
  return class_replaceMethod(cls, s, imp, types);
}
bool addOwnMethod(Class cls, const char* selector, IMP imp, const char* types) {
  if (cls == Nil) return false;
  SEL s = sel(selector);
  checkDeclaredTypes(cls, s, types, class_isMetaClass(cls));
  return class_addMethod(cls, s, imp, types);
}
}  // namespace detail

namespace detail {
bool replaceMethodKeepingOriginal(Class cls, const char* selector, const char* keptSelector, IMP imp,
                                  const char* types) {
  if (cls == Nil) return false;
  const SEL s = sel(selector);
  // Refused before anything changes, so that a mismatch leaves no half swap.
  checkDeclaredTypes(cls, s, types, class_isMetaClass(cls));
  // Read before the replacement: afterwards the class answers the new one.
  Method original = class_getInstanceMethod(cls, s);
  // No copy is kept when nothing answers selector or cls defines keptSelector itself, yet the
  // replacement below is installed either way.
  const bool kept = original != nullptr && class_addMethod(cls, sel(keptSelector), method_getImplementation(original),
                                                           method_getTypeEncoding(original));
  addOrReplaceMethod(cls, selector, imp, types);
  return kept;
}

IMP replaceMethodKeepingTypes(Class cls, const char* selector, IMP imp, const char* types) {
  Method method = cls == Nil ? nullptr : class_getInstanceMethod(cls, sel(selector));
  if (method == nullptr) return nullptr;
  const IMP inherited = method_getImplementation(method);
  const IMP previous = addOrReplaceMethod(cls, selector, imp, types);
  // Example: cls only inherits the method, so addOrReplaceMethod adds it and answers nullptr, and
  // the inherited implementation read above is answered.
  return previous != nullptr ? previous : inherited;
}
}  // namespace detail

namespace {
Ivar findIvar(id object, const char* name) {
  Ivar ivar = object == nil ? nullptr : class_getInstanceVariable(object_getClass(object), name);
  if (ivar == nullptr) throw std::logic_error(std::string{"objc ivar missing: "} + name);
  return ivar;
}
}  // namespace

bool hasIvar(id object, const char* name) {
  return object != nil && class_getInstanceVariable(object_getClass(object), name) != nullptr;
}

void* ivarAddress(id object, const char* name) {
  Ivar ivar = findIvar(object, name);
  // The variable lies at its offset from the object's start; findIvar throws for nil or an unknown
  // name.
  return reinterpret_cast<char*>(object) + ivar_getOffset(ivar);
}

void* ivarPointer(id object, const char* name) { return *static_cast<void**>(ivarAddress(object, name)); }

void setIvarPointer(id object, const char* name, void* value) { setIvar(object, name, value); }

}  // namespace objc
