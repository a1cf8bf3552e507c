#pragma once
// Checks an invariant the engine relies on (an object destroyed by its own world, a frame
// never run inside a frame, a store batch closed once). A failed check goes to the handler:
// by default it names the check in the log and aborts, since what follows would build on a
// broken state; the tests make it fail the running test instead, and the fuzzers keep the
// abort. Release builds (NDEBUG) compile the checks out, so a check must not do work.
namespace dt {

using AssertHandler = void (*)(const char* file, int line, const char* check, const char* what);

// nullptr puts the default back.
void SetAssertHandler(AssertHandler handler);
AssertHandler CurrentAssertHandler();
void AssertFailed(const char* file, int line, const char* check, const char* what);

}  // namespace dt

#ifdef NDEBUG
#define DT_ASSERT(check, what) static_cast<void>(0)
#else
#define DT_ASSERT(check, what) \
  ((check) ? static_cast<void>(0) : ::dt::AssertFailed(__FILE__, __LINE__, #check, what))
#endif
