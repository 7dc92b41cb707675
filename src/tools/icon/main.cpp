// VantorelIcon "<program>" "<icon file>": replaces the program's main icon with the icon file's images.
// Exit code 0 on success; otherwise a message on standard error and another code.
#include "platform/Utf8Locale.h"
#include "shared/exe/ExeUtils.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char **argv) {
  vantorel::platform::ChooseUtf8Locale();
  QCoreApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  if (arguments.size() != 3) {
    std::fputs("Usage: VantorelIcon \"<program>\" \"<icon file>\"\n", stderr);
    return 2;
  }
  const auto changed = vantorel::TExeUtils().ChangeExeIcon(arguments[1], arguments[2]);
  if (!changed) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(changed.error()));
    return 1;
  }
  return 0;
}
