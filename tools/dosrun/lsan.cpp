// Under LeakSanitizer, the emulator library's own caches (it keeps
// translation blocks it never frees) are not the runner's leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libunicorn.so\n"; }
