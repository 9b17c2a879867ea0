#pragma once
// NSUserDefaults: the settings store.

#include "Collections.h"
#include "Number.h"
#include "Object.h"
#include "String.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ns {

class UserDefaults : public Object {
 public:
  using Object::Object;
  static UserDefaults standard() {
    return UserDefaults(sendToClass<"NSUserDefaults", id, "standardUserDefaults">());
  }
  // Forgets the shared store: the next standard() reads the settings afresh.
  static void resetStandard() { sendToClass<"NSUserDefaults", void, "resetStandardUserDefaults">(); }

  id objectForKey(std::string_view key) const { return send<id, "objectForKey:">(keyOf(key)); }
  bool boolForKey(std::string_view key) const { return send<BOOL, "boolForKey:">(keyOf(key)) != NO; }
  // The number stored under `key`; none where nothing is stored or what is
  // stored is a Boolean or a text, which NSUserDefaults' own integer and
  // double readers would have read as 1 or parsed.
  std::optional<Number> numberForKey(std::string_view key) const {
    const Number number(objectForKey(key));
    if (!number || !number.isKindOf("NSNumber") || number.isBoolean()) return std::nullopt;
    return number;
  }
  // The text stored under `key`; empty when there is none.
  std::string stringForKey(std::string_view key) const {
    return String(send<id, "stringForKey:">(keyOf(key))).text();
  }
  Dictionary dictionaryForKey(std::string_view key) const {
    return Dictionary(send<id, "dictionaryForKey:">(keyOf(key)));
  }

  // Values that stand while neither the user nor the program stored one.
  void registerDefaults(Dictionary defaults) const { send<void, "registerDefaults:">(defaults.get()); }
  void setObject(id value, std::string_view key) const { send<void, "setObject:forKey:">(value, keyOf(key)); }
  void setBool(bool value, std::string_view key) const {
    send<void, "setBool:forKey:">(objc::toBOOL(value), keyOf(key));
  }
  void setInteger(NSInteger value, std::string_view key) const { send<void, "setInteger:forKey:">(value, keyOf(key)); }
  void setDouble(double value, std::string_view key) const { send<void, "setDouble:forKey:">(value, keyOf(key)); }
  void removeObject(std::string_view key) const { send<void, "removeObjectForKey:">(keyOf(key)); }
  // The domains searched for a key, in order (their names).
  Array searchList() const { return Array(send<id, "searchList">()); }
  // Writes pending changes; false when the store could not be written.
  bool synchronize() const { return send<BOOL, "synchronize">() != NO; }
  // GNUstep reads the settings files at a synchronization only when their
  // folder changed after its last one, by the folder's time, which many
  // disks keep to the second: a file replaced within the second of that
  // synchronization, or changed in place, is not read. The next
  // synchronization after this reads them all.
  void readAllAtNextSynchronize() const {
    if (!objc::hasIvar(get(), "_lastSync")) return;
    id& lastSync = *static_cast<id*>(objc::ivarAddress(get(), "_lastSync"));
    // GNUstep's own retain goes with it; none means "never synchronized".
    const objc::Ref forgotten = objc::Ref::adopt(std::exchange(lastSync, nil));
  }

  // Whether the domain `name` holds changes that no synchronization wrote
  // yet (GNUstep's list of changed domains, emptied by a write).
  bool changedSinceWritten(std::string_view name) const {
    if (!objc::hasIvar(get(), "_changedDomains")) return false;
    const Array changed(*static_cast<id*>(objc::ivarAddress(get(), "_changedDomains")));
    return changed && changed.containsObject(keyOf(name));
  }

  Dictionary persistentDomain(std::string_view name) const {
    return Dictionary(send<id, "persistentDomainForName:">(keyOf(name)));
  }
  void setPersistentDomain(id domain, std::string_view name) const {
    send<void, "setPersistentDomain:forName:">(domain, keyOf(name));
  }
  // The names of the domains kept on disk.
  Array persistentDomainNames() const { return Array(send<id, "persistentDomainNames">()); }
  void removePersistentDomain(std::string_view name) const {
    send<void, "removePersistentDomainForName:">(keyOf(name));
  }
  // Domains kept in memory only (the argument and registration domains).
  Dictionary volatileDomain(std::string_view name) const {
    return Dictionary(send<id, "volatileDomainForName:">(keyOf(name)));
  }
  void setVolatileDomain(id domain, std::string_view name) const {
    send<void, "setVolatileDomain:forName:">(domain, keyOf(name));
  }
  void removeVolatileDomain(std::string_view name) const { send<void, "removeVolatileDomainForName:">(keyOf(name)); }

 private:
  static id keyOf(std::string_view key) { return String::make(key).get(); }
};

}  // namespace ns
