// Shadows <sqlite3.h> for code above the engine: only src/platform/ uses this library. The
// engine's own store tests drive SQLite directly (a failing file system under the store)
// and are let through.
#pragma once
#pragma GCC system_header
#if defined(DT_ENGINE_LIBS_ALLOWED)
#include_next <sqlite3.h>
#else
#error "<sqlite3.h> is the engine's own: game code goes through src/platform/"
#endif
