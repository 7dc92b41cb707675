/*
 * Parses and writes the app's settings text. FromBytes decodes by byte-order mark, splits lines,
 * and keeps Key=Value lines only inside headers naming "App" in any case. Values sit in an ordered
 * list with a hash from case-folded key to list index; IndexOf and Append keep both in step, so
 * ToBytes writes keys in first-seen order.
 */
#include "AppIni.h"

#include "platform/LittleEndian.h"

#include <QStringDecoder>

namespace vantorel {

namespace {

const QString Section = QStringLiteral("App");
const QString LineEnd = QStringLiteral("\r\n");

QString DecodeText(const QByteArray &bytes) {
  // Both UTF-16 marks are checked before the UTF-8 mark; text without a mark is read as UTF-8.
  if (bytes.startsWith("\xFF\xFE"))
    return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
  if (bytes.startsWith("\xFE\xFF"))
    return QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));
  if (bytes.startsWith("\xEF\xBB\xBF"))
    return QString::fromUtf8(bytes.mid(3));
  return QString::fromUtf8(bytes);
}

QList<QStringView> SplitLines(QStringView text) {
  QList<QStringView> lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n')
      continue;
    lines.append(text.mid(start, i - start));
    // CR LF is one break, a lone CR or LF another: "a\r\nb\n" gives "a" and "b", with no empty
    // line between.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
      ++i;
    start = i + 1;
  }
  // Text after the last break still forms a line; empty text gives none.
  if (start < text.size())
    lines.append(text.mid(start));
  return lines;
}

} // namespace

TAppIni TAppIni::FromBytes(const QByteArray &bytes) {
  TAppIni ini;
  const QString text = DecodeText(bytes);
  bool inSection = false;
  for (const QStringView line : SplitLines(text)) {
    const QStringView trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u';'))
      continue;
    if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
      // Every header switches the state, so several "App" sections all count and lines between
      // them do not.
      inSection = trimmed.mid(1, trimmed.size() - 2).trimmed().compare(Section, Qt::CaseInsensitive) == 0;
      continue;
    }
    // The first "=" splits; the key is trimmed but the value is kept as written, so "Key = v "
    // stores " v ".
    const qsizetype equals = line.indexOf(u'=');
    if (!inSection || equals < 0)
      continue;
    const QString key = line.left(equals).trimmed().toString();
    // Of keys equal after case folding only the first is kept.
    if (!key.isEmpty() && ini.IndexOf(key) < 0)
      ini.Append(key, line.mid(equals + 1).toString());
  }
  return ini;
}

QByteArray TAppIni::ToBytes() const {
  QString text = QLatin1Char('[') + Section + QLatin1Char(']') + LineEnd;
  for (const auto &[key, value] : FValues)
    text += key + QLatin1Char('=') + value + LineEnd;
  text += LineEnd;
  // A little-endian byte-order mark, then the text as UTF-16LE.
  QByteArray bytes("\xFF\xFE");
  platform::TLittleEndian::AppendUtf16(bytes, text);
  return bytes;
}

bool TAppIni::ValueExists(const QString &key) const { return IndexOf(key) >= 0; }

QString TAppIni::ReadString(const QString &key, const QString &defaultValue) const {
  const qsizetype index = IndexOf(key);
  return index < 0 ? defaultValue : FValues[index].second;
}

int TAppIni::ReadInteger(const QString &key, int defaultValue) const {
  bool ok = false;
  // A trimmed " 12 " reads as 12; non-digits, an empty value or a number out of int range give the
  // default.
  const int value = ReadString(key, QString()).trimmed().toInt(&ok, 10);
  return ok ? value : defaultValue;
}

bool TAppIni::ReadBool(const QString &key, bool defaultValue) const {
  // The default passes through as 1 or 0, so an unreadable value with default true reads as true.
  return ReadInteger(key, defaultValue ? 1 : 0) != 0;
}

void TAppIni::WriteString(const QString &key, const QString &value) {
  const qsizetype index = IndexOf(key);
  if (index < 0)
    Append(key, value);
  else
    FValues[index].second = value;
}

void TAppIni::WriteInteger(const QString &key, int value) { WriteString(key, QString::number(value)); }

void TAppIni::WriteBool(const QString &key, bool value) {
  WriteString(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

qsizetype TAppIni::IndexOf(const QString &key) const { return FIndexByFoldedKey.value(key.toCaseFolded(), -1); }

void TAppIni::Append(const QString &key, const QString &value) {
  // The size before appending is the new pair's index.
  FIndexByFoldedKey.insert(key.toCaseFolded(), FValues.size());
  FValues.append({key, value});
}

} // namespace vantorel
