// Shadows <GL/glu.h> for code above the engine: only src/platform/ uses this library.
#error "<GL/glu.h> is the engine's own: game code goes through src/platform/"
