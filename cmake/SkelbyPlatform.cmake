# The native platform: gcc's Objective-C runtime, GNUstep Base and GUI, X11.
# GNUstep's libraries are only reached through the runtime, never by symbol, so
# they must be linked with --no-as-needed or the linker drops them.
find_package(PkgConfig REQUIRED)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11 xrandr)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(Threads REQUIRED)

add_library(skelby_native_runtime INTERFACE)
target_link_options(skelby_native_runtime INTERFACE
  "LINKER:--no-as-needed" -lgnustep-gui -lgnustep-base -lobjc "LINKER:--as-needed")
