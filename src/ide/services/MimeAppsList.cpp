/*
 * Edits the bytes of a mimeapps list by splitting them into lines that keep their own line ends,
 * marking the key lines that sit inside the default applications section, and joining the lines
 * back. DefaultOf reads the first matching key. WithoutDefault drops every matching line.
 * WithDefault first removes those lines, then inserts one fresh entry after the first section
 * header, or appends a new section at the end. Untouched lines come back byte for byte.
 */
#include "ide/services/MimeAppsList.h"

#include <QList>

namespace vantorel::ide {

namespace {

const QByteArray DefaultsSection = "[Default Applications]";

// One line of the file with its line end, so that joining the lines again gives the same bytes.
struct TLine {
  QByteArray Bytes;
  bool InDefaults = false;

  // Only a trailing "\n" or "\r\n" is cut, so "a=b\r\n" gives "a=b" while a "\r" inside the text
  // stays.
  QByteArray Text() const { return Bytes.endsWith('\n') ? Bytes.chopped(Bytes.endsWith("\r\n") ? 2 : 1) : Bytes; }
  bool IsKey(const QByteArray &key) const {
    const QByteArray text = Text();
    const qsizetype equals = text.indexOf('=');
    // A line starting with "=" has no key, so equals must be above zero; keys are compared
    // trimmed, so " t = x" matches "t".
    return InDefaults && equals > 0 && text.left(equals).trimmed() == key;
  }
};

QList<TLine> SplitLines(const QByteArray &list) {
  QList<TLine> lines;
  bool inDefaults = false;
  // A last piece without a newline still becomes a line; an empty list gives no lines at all.
  for (qsizetype start = 0; start < list.size();) {
    const qsizetype end = list.indexOf('\n', start);
    const qsizetype next = end < 0 ? list.size() : end + 1;
    TLine line{list.mid(start, next - start)};
    const QByteArray text = line.Text().trimmed();
    // A header switches the state for the lines after it, and the header itself never counts as
    // inside the section.
    if (text.startsWith('['))
      inDefaults = text == DefaultsSection;
    line.InDefaults = inDefaults && !text.startsWith('[');
    lines << line;
    start = next;
  }
  return lines;
}

QByteArray Joined(const QList<TLine> &lines) {
  QByteArray list;
  for (const TLine &line : lines)
    list += line.Bytes;
  return list;
}

} // namespace

QString TMimeAppsList::DefaultOf(const QByteArray &list, const QString &mimeType) {
  const QByteArray key = mimeType.toUtf8();
  for (const TLine &line : SplitLines(list))
    if (line.IsKey(key)) {
      const QByteArray text = line.Text();
      // Only the first entry of the value is taken: "a.desktop;b.desktop;" gives "a.desktop", and
      // an empty value gives an empty string.
      return QString::fromUtf8(text.mid(text.indexOf('=') + 1).trimmed()).section(QLatin1Char(';'), 0, 0);
    }
  return {};
}

QByteArray TMimeAppsList::WithDefault(const QByteArray &list, const QString &mimeType, const QString &desktopId) {
  const QByteArray entry = mimeType.toUtf8() + '=' + desktopId.toUtf8() + ';';
  // Removing first means repeated lines for the type collapse into the one new entry.
  QList<TLine> lines = SplitLines(WithoutDefault(list, mimeType));
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (lines[i].Text().trimmed() == DefaultsSection) {
      // A header at the very end without a newline gets one, so the entry starts on its own line.
      if (!lines[i].Bytes.endsWith('\n'))
        lines[i].Bytes += '\n';
      lines.insert(i + 1, TLine{entry + '\n', true});
      return Joined(lines);
    }
  // Without the section no line can match the key, so the original bytes need no removal.
  QByteArray result = list;
  if (!result.isEmpty() && !result.endsWith('\n'))
    result += '\n';
  // A blank line separates the new section from earlier content; an empty list starts straight
  // with the header.
  if (!result.isEmpty())
    result += '\n';
  return result + DefaultsSection + '\n' + entry + '\n';
}

QByteArray TMimeAppsList::WithoutDefault(const QByteArray &list, const QString &mimeType) {
  const QByteArray key = mimeType.toUtf8();
  QList<TLine> lines = SplitLines(list);
  lines.removeIf([&key](const TLine &line) { return line.IsKey(key); });
  return Joined(lines);
}

} // namespace vantorel::ide
