// Shadows <GL/glext.h> for code above the engine: only src/platform/ uses this library.
#error "<GL/glext.h> is the engine's own: game code goes through src/platform/"
