#pragma once
// Where the checkout and the build keep what tests and benchmarks run or
// read. A target is given those it uses through skelby_build_paths
// (cmake/SkelbyBuildPaths.cmake), in one small file of its own, so that the
// checkout's folder stays out of every other unit's compile line.

namespace skelby::build {

extern const char* const appExecutable;         // Skelby.app/Skelby of this build
extern const char* const sourceDir;             // the checkout
extern const char* const updateFixtures;        // the update engine's test files
extern const char* const debianPackage;         // the program's package, as the updater receives it
extern const char* const publisherTool;         // skelby-publisher
extern const char* const roundTripCounter;      // the library preloaded to count X round trips
extern const char* const bareWindowExecutable;  // the launch benchmark's floor
extern const char* const xdndFileSource;        // the X client that drags files (ForeignFileDrag)
extern const char* const cleanupProbe;          // the test program the cleanup tests watch end
extern const char* const webViewHelper;         // SkelbyWebView, the sign-up window's web view

}  // namespace skelby::build
