#pragma once
// Sources of the scripts that run a shell command through "do shell script".
// The command and the prompt become AppleScript string literals, escaped so
// that no outside text can end the literal and add script of its own.

#include <string>
#include <string_view>

namespace bridge {

// `text` as the contents of an AppleScript string literal: a double quote the
// caller already escaped (\") counts as a plain double quote; then every
// backslash and double quote is escaped with a backslash.
std::string appleScriptStringContents(std::string_view text);

// do shell script "<command>"
std::string shellScriptSource(std::string_view command);

// do shell script "<command>" [with prompt "<prompt>"] with administrator privileges
// The prompt part is left out when the prompt is blank.
std::string shellScriptWithAuthorizationSource(std::string_view command, std::string_view prompt);

}  // namespace bridge
