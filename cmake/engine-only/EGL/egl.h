// Shadows <EGL/egl.h> for code above the engine: only src/platform/ uses this library.
#error "<EGL/egl.h> is the engine's own: game code goes through src/platform/"
