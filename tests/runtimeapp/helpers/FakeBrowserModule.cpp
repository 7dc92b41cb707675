// A shared library that loads, standing in for the browser-host module where only loading counts.
extern "C" __attribute__((visibility("default"))) int VantorelFakeBrowserModule() { return 1; }
