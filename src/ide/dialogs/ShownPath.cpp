#include "ide/dialogs/ShownPath.h"

#include <QStringList>

namespace vantorel::ide {

namespace {

// Characters that would break the line, hide themselves or turn the text around them.
bool IsHidden(char32_t code) {
  return code < 0x20 || (code >= 0x7F && code < 0xA0) || code == 0x061C || code == 0x200E || code == 0x200F ||
         code == 0x2028 || code == 0x2029 || (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

// One entry per character as shown, so that a cut never splits a character or its code.
QStringList Shown(const QString &path) {
  QStringList shown;
  for (const char32_t code : path.toUcs4())
    shown << (IsHidden(code) ? QStringLiteral("<U+%1>").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper()
                             : QString::fromUcs4(&code, 1));
  return shown;
}

// The entries from one end that fit into budget characters.
QStringList Fitting(const QStringList &shown, qsizetype budget, bool fromEnd) {
  QStringList taken;
  for (qsizetype index = 0; index < shown.size(); ++index) {
    const QString &entry = shown[fromEnd ? shown.size() - 1 - index : index];
    if (entry.size() > budget)
      break;
    budget -= entry.size();
    if (fromEnd)
      taken.prepend(entry);
    else
      taken.append(entry);
  }
  return taken;
}

} // namespace

QString TShownPath::Of(const QString &path, qsizetype maxLength) {
  const QStringList shown = Shown(path);
  QString text = shown.join(QString());
  if (text.size() > maxLength) {
    const qsizetype head = (maxLength - 1) / 2;
    text = Fitting(shown, head, false).join(QString()) + QStringLiteral("\u2026") +
           Fitting(shown, maxLength - 1 - head, true).join(QString());
  }
  // First-strong isolate ... pop directional isolate: a right-to-left name stays inside the path.
  return QStringLiteral("\u2068") + text + QStringLiteral("\u2069");
}

} // namespace vantorel::ide
