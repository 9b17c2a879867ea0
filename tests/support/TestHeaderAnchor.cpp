// The target that compiles GoogleTest's precompiled header for every test
// program needs a source of its own.
