// The sanitizers' options for every executable of a sanitized build: reports
// stop the run with a stack, and leaks wholly inside the uninstrumented
// libraries underneath (see leaks.supp) are not reported.

extern "C" {

const char* __asan_default_options() { return "detect_leaks=1:check_initialization_order=1:strict_init_order=1"; }

const char* __lsan_default_options() { return "suppressions=" SKELBY_LEAK_SUPPRESSIONS ":print_suppressions=0"; }

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

}  // extern "C"
