// Stands in for the web engine's libraries: the engine-bound module loads only where this library is found.
extern "C" __attribute__((visibility("default"))) int VantorelFakeEngine() { return 1; }
