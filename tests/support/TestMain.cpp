// The one main of every test program: private settings first, then GoogleTest.
#include "IsolatedSettings.h"

#include "objc/Ref.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  skelby::test::IsolatedSettings settings;
  objc::AutoreleasePool pool;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
