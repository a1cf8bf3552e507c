// Shadows <bullet/btBulletDynamicsCommon.h> for code above the engine: only src/platform/ uses this
// library.
#error "<bullet/btBulletDynamicsCommon.h> is the engine's own: game code goes through src/platform/"
