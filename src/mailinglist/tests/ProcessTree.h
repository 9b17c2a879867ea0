#pragma once
// The processes under a process, read from /proc: the sign-up tests find the
// web-view helper and the web engine's processes under it.

#include "base/ProcessTree.h"

#include <sys/types.h>

#include <set>
#include <string>

namespace mailinglist::test {

using base::commandOf;
using base::descendantsOf;
using base::isRunning;
using base::residentBytesOf;
using base::residentBytesOfTree;

// The processes under `root` whose command name starts with `prefix`.
std::set<pid_t> descendantsNamed(pid_t root, const std::string& prefix);

}  // namespace mailinglist::test
