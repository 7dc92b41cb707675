#include "platform/Utf8Locale.h"

#include <QByteArray>
#include <clocale>
#include <langinfo.h>

namespace vantorel::platform {

namespace {

bool CharacterSetIsUtf8() {
  std::setlocale(LC_ALL, "");
  const char *codeset = nl_langinfo(CODESET);
  return qstricmp(codeset, "UTF-8") == 0 || qstricmp(codeset, "utf8") == 0;
}

} // namespace

// Only the character set changes, as the toolkit would change it, where LC_ALL leaves it to LC_CTYPE. An LC_ALL
// without UTF-8 (usually C, which C.UTF-8 matches in all but its character set) outranks LC_CTYPE, so it is the
// one replaced.
void ChooseUtf8Locale() {
  if (CharacterSetIsUtf8())
    return;
  qputenv(qEnvironmentVariableIsEmpty("LC_ALL") ? "LC_CTYPE" : "LC_ALL", "C.UTF-8");
  std::setlocale(LC_ALL, "");
}

} // namespace vantorel::platform
