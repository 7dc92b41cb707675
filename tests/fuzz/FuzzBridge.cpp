#include "FuzzBridge.h"

#include <cstdint>
#include <cstdlib>

// The toolkit's libraries keep no frame pointers: the fast unwinder takes stale stack words there for return
// addresses, and every such made-up stack stays in the sanitizer's stack store, which then grows run after run.
extern "C" const char *__asan_default_options() { return "fast_unwind_on_malloc=0"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static int argc = 1;
  static char name[] = "vantorel_fuzz_Bridge";
  static char *argv[] = {name, nullptr};
  // Headless, with a home folder of its own, so that nothing the toolkit keeps lands in the user's.
  static QApplication *application = [] {
    static QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    return new QApplication(argc, argv);
  }();
  static auto *fuzzer = new vantorel::fuzz::TBridgeFuzzer;
  (void)application;
  if (!fuzzer->Check(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))))
    std::abort();
  return 0;
}
