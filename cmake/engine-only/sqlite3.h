// Shadows <sqlite3.h> for code above the engine: only src/platform/ uses this library.
#error "<sqlite3.h> is the engine's own: game code goes through src/platform/"
