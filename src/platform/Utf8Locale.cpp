#include "platform/Utf8Locale.h"

#include <QByteArray>
#include <clocale>
#include <langinfo.h>

namespace vantorel::platform {

namespace {

// Every category of the C library's locale but the character set's.
constexpr const char *OtherCategories[] = {"LC_NUMERIC",   "LC_TIME",        "LC_COLLATE",       "LC_MONETARY",
                                           "LC_MESSAGES",  "LC_PAPER",       "LC_NAME",          "LC_ADDRESS",
                                           "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"};

bool CharacterSetIsUtf8() {
  std::setlocale(LC_ALL, "");
  const char *codeset = nl_langinfo(CODESET);
  return qstricmp(codeset, "UTF-8") == 0 || qstricmp(codeset, "utf8") == 0;
}

} // namespace

// Only the character set changes, as the toolkit would change it: languages, numbers and dates keep what the
// environment says. LC_ALL outranks LC_CTYPE, so where it is set its value moves to every other category.
void ChooseUtf8Locale() {
  if (CharacterSetIsUtf8())
    return;
  if (const QByteArray all = qgetenv("LC_ALL"); !all.isEmpty()) {
    qunsetenv("LC_ALL");
    for (const char *category : OtherCategories)
      qputenv(category, all);
  }
  qputenv("LC_CTYPE", "C.UTF-8");
  std::setlocale(LC_ALL, "");
}

} // namespace vantorel::platform
