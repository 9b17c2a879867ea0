#pragma once
// Runs a piece of a test as the unprivileged user nobody, in a child process:
// the tests run as root, whom no permission stops, so a case about a file a
// user cannot read or a folder a user cannot write in runs there.

#include <functional>
#include <optional>
#include <string>

namespace skelby::test {

// Runs `body` in a child process as nobody (as this process's user when it is
// not root) and answers the text `body` answered; none when the child could
// not run it to its end.
std::optional<std::string> runAsNobody(const std::function<std::string()>& body);

}  // namespace skelby::test
