// Shadows <fontconfig/fontconfig.h> for code above the engine: only src/platform/ uses
// this library.
#error "<fontconfig/fontconfig.h> is the engine's own: game code goes through src/platform/"
