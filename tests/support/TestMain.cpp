// Test entry point: every test program runs headless with a HOME of its own, so that tests never
// touch the real user's documents, configuration or registry store.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdlib>

#include "platform/Utf8Locale.h"
#include "support/TestSupport.h"

// A program that defines its own runs it; the others run this one.
__attribute__((weak)) void vantorel::test::BeforeApplication() {}

int main(int argc, char **argv) {
  // The tests run alike with LANG unset, C or C.UTF-8, as the programs do.
  vantorel::platform::ChooseUtf8Locale();
  QTemporaryDir home;
  if (!home.isValid())
    return 2;
  qputenv("HOME", home.path().toLocal8Bit());
  for (const char *name :
       {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_DOCUMENTS_DIR", "XDG_DESKTOP_DIR"})
    qunsetenv(name);
  const QString runtimeDir = home.path() + QStringLiteral("/.runtime");
  QDir().mkpath(runtimeDir);
  QFile::setPermissions(runtimeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", runtimeDir.toLocal8Bit());
  // Programs under test that check for a new release ask a closed port on this machine, never the maker's server.
  qputenv("VANTOREL_RELEASE_SERVER", "http://127.0.0.1:9");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // The web engine's sandbox refuses root, which CI runs as; only tests turn it off.
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  ::testing::InitGoogleTest(&argc, argv);
  vantorel::test::BeforeApplication();
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
