// Reports ThreadSanitizer cannot judge, built into the test program so that a run under
// -fsanitize=thread needs no environment. Unused in every other build.
//
// Qt's QReadWriteLock hands a contended lock its waiting state from a lock-free free
// list; the list's atomics are compiled into the Qt library, which is not instrumented, so
// the sanitizer sees the state allocated on one thread and locked on another with nothing
// in between. Index parts that run ahead open and close their own connections while the
// caller's thread runs statements, and both take the lock of Qt's connection registry.

extern "C" const char* __tsan_default_suppressions();

extern "C" const char* __tsan_default_suppressions() {
    return "race:QReadWriteLock::\n";
}
