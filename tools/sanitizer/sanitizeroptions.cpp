// Built into every program of a sanitizer build. Leak reports are off (Qt frees
// its own caches only in part at exit), and a finding ends the process even
// when a test starts it with an environment of its own.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0:abort_on_error=1";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
