#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QtGlobal>

namespace vantorel {

// The records of a ZIP archive whose members are stored and encrypted with the traditional cipher, each followed by
// a data descriptor (its CRC is known only once its bytes have been encrypted). Offsets and sizes are of 32 bits.
class TZipRecords {
public:
  TZipRecords() = delete;

  struct TEntry {
    QByteArray Name; // UTF-8
    quint16 DosTime = 0;
    quint16 DosDate = 0;
    quint32 Crc32 = 0;
    quint32 Size = 0;        // of the plain bytes
    quint32 LocalOffset = 0; // of the local header from the archive's start
  };

  static constexpr qsizetype LocalHeaderSize = 30;
  static constexpr qsizetype LocalCrcOffset = 14; // where the CRC stands in the local header
  static constexpr quint32 MaxValue = 0xFFFFFFFFu;
  static constexpr quint16 MaxEntries = 0xFFFF;

  // The time as the archive's directory holds it, in local time; times before 1980 are taken as 1980-01-01.
  static void SetDosTime(TEntry &entry, const QDateTime &modified);
  // The byte the encryption header ends with: with a data descriptor, the high byte of the DOS time.
  static quint8 CheckByte(const TEntry &entry) { return quint8(entry.DosTime >> 8); }
  // Size of the member's bytes in the archive: the encryption header and the plain bytes.
  static quint64 StoredSize(quint64 plainSize);

  static QByteArray LocalHeader(const TEntry &entry);
  static QByteArray DataDescriptor(const TEntry &entry);
  static QByteArray CentralEntry(const TEntry &entry);
  static QByteArray EndRecord(quint16 entries, quint32 directorySize, quint32 directoryOffset);
};

} // namespace vantorel
