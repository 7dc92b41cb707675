#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <utility>

namespace vantorel {

// The app's runtime settings file "vkr.ini" in memory: the section "App" of Key=Value lines. Written as
// UTF-16LE with a byte-order mark and CR LF line ends; values are kept exactly as written (to the end of
// their line); keys are matched without regard to case, the first of equal keys counting.
class TAppIni {
public:
  // Reads the section "App" of a settings file; anything unreadable simply gives no values.
  static TAppIni FromBytes(const QByteArray &bytes);
  // The whole file: header line, one line per key in the order written, one empty line.
  QByteArray ToBytes() const;

  bool ValueExists(const QString &key) const;
  QString ReadString(const QString &key, const QString &defaultValue) const;
  // Integers in signed decimal; anything else gives the default.
  int ReadInteger(const QString &key, int defaultValue) const;
  // Booleans are integers: 0 is false, any other number true.
  bool ReadBool(const QString &key, bool defaultValue) const;

  void WriteString(const QString &key, const QString &value);
  void WriteInteger(const QString &key, int value);
  void WriteBool(const QString &key, bool value);

private:
  qsizetype IndexOf(const QString &key) const;
  void Append(const QString &key, const QString &value);

  QList<std::pair<QString, QString>> FValues;
  QHash<QString, qsizetype> FIndexByFoldedKey;
};

} // namespace vantorel
