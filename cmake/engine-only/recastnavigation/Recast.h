// Shadows <recastnavigation/Recast.h> for code above the engine: only src/platform/ uses this
// library.
#error "<recastnavigation/Recast.h> is the engine's own: game code goes through src/platform/"
