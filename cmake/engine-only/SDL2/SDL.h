// Shadows <SDL2/SDL.h> for code above the engine: only src/platform/ uses this library.
#error "<SDL2/SDL.h> is the engine's own: game code goes through src/platform/"
