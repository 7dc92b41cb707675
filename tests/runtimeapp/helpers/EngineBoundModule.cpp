// A browser-host module that needs the (fake) web engine: it loads once the engine is installed next to it.
extern "C" int VantorelFakeEngine();
extern "C" __attribute__((visibility("default"))) int VantorelEngineBoundModule() { return VantorelFakeEngine(); }
