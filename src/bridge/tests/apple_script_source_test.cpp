/*
 * Checks the AppleScript source text built around shell commands and prompts, above all how quotes
 * and backslashes are escaped.
 */
#include "bridge/AppleScriptSource.h"

#include <gtest/gtest.h>

using namespace bridge;

TEST(bridge_apple_script_source, builds_shell_scripts) {
  EXPECT_EQ(shellScriptSource("ls -l"), "do shell script \"ls -l\"");
  EXPECT_EQ(shellScriptWithAuthorizationSource("ls", "Skelby needs your password."),
            "do shell script \"ls\" with prompt \"Skelby needs your password.\" with administrator privileges");
  // A prompt of only whitespace, like an empty prompt, leaves out the with prompt clause.
  EXPECT_EQ(shellScriptWithAuthorizationSource("ls", "  \t "),
            "do shell script \"ls\" with administrator privileges");
  EXPECT_EQ(shellScriptWithAuthorizationSource("ls", ""), "do shell script \"ls\" with administrator privileges");
}

TEST(bridge_apple_script_source, double_quotes_are_escaped_exactly_once) {
  // Unescaped and already escaped quotes give the same single backslash.
  EXPECT_EQ(shellScriptWithAuthorizationSource(R"(echo "hi")", ""),
            R"(do shell script "echo \"hi\"" with administrator privileges)");
  // A backslash already in front of a quote stays single rather than being doubled.
  EXPECT_EQ(shellScriptWithAuthorizationSource(R"(echo \"hi\")", ""),
            R"(do shell script "echo \"hi\"" with administrator privileges)");
  EXPECT_EQ(shellScriptSource(R"(echo "hi")"), R"(do shell script "echo \"hi\"")");
}

TEST(bridge_apple_script_source, outside_text_cannot_end_the_string_and_add_script) {
  // Copied unescaped, the quote would close the literal and run the rest as script.
  const char* command = R"(touch a" & (do shell script "rm -rf ~") & ")";
  // Each quote in the command becomes backslash-quote, so the whole command stays one string
  // literal.
  EXPECT_EQ(shellScriptSource(command),
            R"(do shell script "touch a\" & (do shell script \"rm -rf ~\") & \"")");
  EXPECT_EQ(shellScriptWithAuthorizationSource("ls", R"(Hi" & (do shell script "id") & ")"),
            R"(do shell script "ls" with prompt "Hi\" & (do shell script \"id\") & \"" with administrator privileges)");
  // A trailing backslash would escape the closing quote.
  EXPECT_EQ(shellScriptSource(R"(echo a\)"), R"(do shell script "echo a\\")");
  // appleScriptStringContents doubles each backslash, so a backslash followed by n stays two
  // characters rather than becoming a newline escape.
  EXPECT_EQ(appleScriptStringContents(R"(a\nb)"), R"(a\\nb)");
}
