// The one main of every test program: private settings first, then GoogleTest.
#include "IsolatedSettings.h"

#include "objc/Encoding.h"
#include "objc/Ref.h"

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (!skelby::test::startIsolated(argv)) {
    std::perror("test main: cannot start in a private settings folder");
    return 1;
  }
  skelby::test::IsolatedSettings settings;
  objc::AutoreleasePool pool;
  // Every message sent through the typed wrappers is checked against the
  // types its receiver declares, so a wrongly typed wrapper fails its users' tests.
  objc::setVerifyMessageTypes(true);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
