# Writes the build's time into OUTPUT as a C++ definition (run when the
# application is built from a changed source or library; see src/app.cmake).
# string(TIMESTAMP) takes SOURCE_DATE_EPOCH when it is set, so a reproducible
# build carries the time it is given.
string(TIMESTAMP built "%s" UTC)
set(text "// Written at build time; see cmake/WriteBuildStamp.cmake.\n#include \"BuildStamp.h\"\n\nstd::int64_t skelby::buildTime() { return ${built}; }\n")
file(WRITE "${OUTPUT}" "${text}")
