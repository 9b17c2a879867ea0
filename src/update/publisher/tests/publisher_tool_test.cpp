/*
 * Runs the built publisher tool as a child process and checks its output and exit status. A feed
 * it signs must pass the application's own signature check using the public key it prints. Its
 * fingerprint output is pinned for a known input, and a bad key or wrong usage must give status 1
 * or 2.
 */
#include "BuildPaths.h"
#include "IsolatedSettings.h"
#include "TestKeys.h"
#include "update/engine/DRAVLight.h"
#include "update/publisher/FeedSigning.h"
#include "FileContents.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

using namespace update;

namespace {

struct ToolRun {
  int status;
  std::string output;
};

// Runs the tool with the arguments (no shell: each one passed as it is).
ToolRun runTool(const std::vector<std::string>& arguments) {
  // Only the child's standard output is piped; its standard error still goes to the test's.
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {-1, ""};
  const pid_t child = fork();
  if (child == 0) {
    // If execv fails, the child exits with 127, which then appears as the run's status.
    dup2(pipeEnds[1], 1);
    close(pipeEnds[0]);
    std::vector<char*> argv{const_cast<char*>(skelby::build::publisherTool)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(skelby::build::publisherTool, argv.data());
    _exit(127);
  }
  // The parent must close its write end, or read would never see end of file after the child
  // exits.
  close(pipeEnds[1]);
  std::string output;
  char buffer[4096];
  ssize_t count = 0;
  while ((count = read(pipeEnds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<std::size_t>(count));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal reports -1, the same as a failed pipe.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

using skelby::test::contentOf;

void writeText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

}  // namespace

TEST(publisher_tool, signs_a_feed_that_the_application_accepts_with_the_printed_key) {
  const auto folder = skelby::test::testRoot() / "publisher";
  std::filesystem::create_directories(folder);
  const std::string pem = test::makeRsaKeyPem(2048);
  writeText(folder / "key.pem", pem);  // the test's own throw-away key, removed with the test folder
  const std::string feed = R"({"bundleIdentifier":"com.tarnwick.skelby","f":9,"items":[{"h":"x"}]})";
  writeText(folder / "feed.json", feed);

  ASSERT_EQ(runTool({"sign", (folder / "key.pem").string(), (folder / "feed.json").string(),
                     (folder / "skelby1x.ysuf").string()})
                .status,
            0);
  const ToolRun key = runTool({"public-key", (folder / "key.pem").string()});
  ASSERT_EQ(key.status, 0);
  // Keeps only the first line, dropping the newline the tool prints.
  const std::string keyHex = key.output.substr(0, key.output.find('\n'));
  EXPECT_EQ(keyHex, publisher::SigningKey::fromPem(pem).publicKeyHex());

  // The fetcher is built only for its signature check, so its socket factory yields an empty
  // pointer. The key is handed over as hex text, the form the tool prints.
  DRAVLight fetcher([] { return std::shared_ptr<HttpSocket>(); });
  fetcher.signingPublicKey = Bytes(keyHex.begin(), keyHex.end());
  const std::string signedText = contentOf(folder / "skelby1x.ysuf");
  Bytes content;
  std::string message;
  EXPECT_TRUE(fetcher.validateSignedData(Bytes(signedText.begin(), signedText.end()), content, message)) << message;
  EXPECT_EQ(std::string(content.begin(), content.end()), feed);
}

TEST(publisher_tool, prints_a_packages_fingerprint) {
  const auto package = skelby::test::testRoot() / "Skelby-1.2.pkg";
  writeText(package, "what do ya want for nothing?");
  const ToolRun run = runTool({"fingerprint", package.string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "5DIc3d2z+ofdnYn/YD6KsY6TjB2o7oPwHnHO+BIlAhc=\n");
}

TEST(publisher_tool, refuses_what_is_not_a_private_rsa_key_and_wrong_usage) {
  const auto notAKey = skelby::test::testRoot() / "not-a-key.pem";
  writeText(notAKey, "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n");
  // A public key is not a private key, so fromPem throws and main exits with 1. Too few arguments
  // print the usage and exit with 2. A missing file throws in readFile and exits with 1.
  EXPECT_EQ(runTool({"public-key", notAKey.string()}).status, 1);
  EXPECT_EQ(runTool({"sign"}).status, 2);
  EXPECT_EQ(runTool({"public-key", (skelby::test::testRoot() / "missing.pem").string()}).status, 1);
}
