/*
 * Renames the process after the main bundle's executable, trying the Info keys in order and
 * answering the process's own name when neither names one.
 */
#include "macos/BundleProcessName.h"

#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/Process.h"
#include "objc/ns/Resources.h"

namespace macos {

std::string nameProcessAfterBundle() {
  objc::AutoreleasePool pool;
  const ns::ProcessInfo process = ns::ProcessInfo::current();
  const ns::Bundle bundle = ns::Bundle::main();
  for (const char* key : {"CFBundleExecutable", "NSExecutable"}) {
    const std::string name = objc::toString(bundle.objectForInfoDictionaryKey(key));
    // A missing key reads as an empty name, so the next key is tried.
    if (name.empty()) continue;
    if (name != process.processName()) process.setProcessName(name);
    return name;
  }
  // Neither key named an executable: the name GNUstep gave stays.
  return process.processName();
}

}  // namespace macos
