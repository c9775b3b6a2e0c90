// Allocator options of the fuzzers linked with this file: no stack kept per
// allocation and no quarantine. The targets make many short-lived strings, and
// that bookkeeping was most of a run's time (the quarantine alone held 0.8 GB).
// A fault found is rerun with full reports; ASAN_OPTIONS (for example
// quarantine_size_mb=256:thread_local_quarantine_size_kb=1024:malloc_context_size=30) overrides these.
extern "C" const char *__asan_default_options()
{
    return "malloc_context_size=0:quarantine_size_mb=0:thread_local_quarantine_size_kb=0:max_malloc_fill_size=0";
}
