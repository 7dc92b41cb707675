#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

namespace vantorel::platform {

// Appends numbers and UTF-16 text to a byte buffer in little-endian order, as the files these programs read and
// write store them, whatever this machine's byte order.
class TLittleEndian {
public:
  TLittleEndian() = delete;

  template <class T> static void Append(QByteArray &out, T value) {
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
  }

  // The text's UTF-16 code units as they are (lone surrogates included), without a terminator.
  static void AppendUtf16(QByteArray &out, const QString &text) {
    for (const QChar c : text)
      Append(out, quint16(c.unicode()));
  }
};

} // namespace vantorel::platform
