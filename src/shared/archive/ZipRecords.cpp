/*
 * Builds the little-endian records of the archive through TRecord's chained appends. These are a
 * local header before each member's bytes, a data descriptor after them, one directory entry per
 * member, and the end record. The local header and the directory entry both write their common
 * fields through MemberFields, so flags, method, time, CRC and sizes agree between them.
 */
#include "shared/archive/ZipRecords.h"

#include "shared/archive/TraditionalCipher.h"

#include <QtEndian>

namespace vantorel {

namespace {

constexpr quint16 VersionNeeded = 20;
// High byte 3 and version 20: 0x0314.
constexpr quint16 VersionMadeBy = (3 << 8) | 20; // Unix, so that readers take the external attributes as its mode
constexpr quint16 FlagEncrypted = 1 << 0;
constexpr quint16 FlagDataDescriptor = 1 << 3;
constexpr quint16 FlagUtf8 = 1 << 11;
// Octal regular-file mode, read and write for all, later shifted into the high half of the
// external attributes.
constexpr quint32 RegularFileMode = 0100666;

class TRecord {
public:
  // The signature comes first in every record.
  explicit TRecord(quint32 signature) { U32(signature); }
  TRecord &U16(quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    FBytes.append(bytes, 2);
    return *this;
  }
  TRecord &U32(quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    FBytes.append(bytes, 4);
    return *this;
  }
  TRecord &Bytes(const QByteArray &bytes) {
    FBytes.append(bytes);
    return *this;
  }
  // Moves the bytes out; the record is empty afterwards.
  QByteArray Take() { return std::move(FBytes); }

private:
  QByteArray FBytes;
};

// Names in plain ASCII carry no UTF-8 flag, as other writers do it.
quint16 Flags(const TZipRecords::TEntry &entry) {
  bool ascii = true;
  for (const char c : entry.Name)
    ascii = ascii && quint8(c) < 0x80;
  // Example: "a.txt" gives 0x0009; a name holding any byte of 0x80 or more gives 0x0809.
  return FlagEncrypted | FlagDataDescriptor | (ascii ? 0 : FlagUtf8);
}

quint32 StoredSize32(const TZipRecords::TEntry &entry) { return quint32(TZipRecords::StoredSize(entry.Size)); }

// The fields the local header and the directory entry share, from the flags to the plain size.
TRecord &MemberFields(TRecord &record, const TZipRecords::TEntry &entry) {
  return record.U16(Flags(entry))
      .U16(0) // stored
      .U16(entry.DosTime)
      .U16(entry.DosDate)
      .U32(entry.Crc32)
      .U32(StoredSize32(entry))
      .U32(entry.Size);
}

} // namespace

void TZipRecords::SetDosTime(TEntry &entry, const QDateTime &modified) {
  const QDateTime local = modified.toLocalTime();
  // Any local time before 1980 becomes midnight of 1980-01-01, the earliest value the fields can
  // hold.
  const QDate date = local.date().year() < 1980 ? QDate(1980, 1, 1) : local.date();
  const QTime time = local.date().year() < 1980 ? QTime(0, 0) : local.time();
  // Seven bits of year since 1980 reach 2107. Example: 2024-03-15 gives (44<<9)|(3<<5)|15 = 22639.
  entry.DosDate = quint16(((qMin(date.year(), 2107) - 1980) << 9) | (date.month() << 5) | date.day());
  // Seconds in two-second steps: 13:45:31 gives (13<<11)|(45<<5)|15 = 28079.
  entry.DosTime = quint16((time.hour() << 11) | (time.minute() << 5) | (time.second() / 2));
}

quint64 TZipRecords::StoredSize(quint64 plainSize) { return plainSize + TTraditionalCipher::HeaderSize; }

QByteArray TZipRecords::LocalHeader(const TEntry &entry) {
  TRecord record(0x04034b50);
  // 4+2+2+2+2+2+4+4+4+2+2 = 30 bytes before the name, as LocalHeaderSize states, with the CRC at
  // byte 14.
  return MemberFields(record.U16(VersionNeeded), entry)
      .U16(quint16(entry.Name.size()))
      .U16(0) // extra field
      .Bytes(entry.Name)
      .Take();
}

QByteArray TZipRecords::DataDescriptor(const TEntry &entry) {
  // The signature, then CRC, stored size and plain size, the values the local header repeats.
  return TRecord(0x08074b50).U32(entry.Crc32).U32(StoredSize32(entry)).U32(entry.Size).Take();
}

QByteArray TZipRecords::CentralEntry(const TEntry &entry) {
  TRecord record(0x02014b50);
  return MemberFields(record.U16(VersionMadeBy).U16(VersionNeeded), entry)
      .U16(quint16(entry.Name.size()))
      .U16(0) // extra field
      .U16(0) // comment
      .U16(0) // disk
      .U16(0) // internal attributes
      .U32(RegularFileMode << 16)
      .U32(entry.LocalOffset)
      .Bytes(entry.Name)
      .Take();
}

// Disk numbers are 0, and the same entry count stands for this disk and for the whole archive,
// followed by an empty comment.
QByteArray TZipRecords::EndRecord(quint16 entries, quint32 directorySize, quint32 directoryOffset) {
  return TRecord(0x06054b50)
      .U16(0)
      .U16(0)
      .U16(entries)
      .U16(entries)
      .U32(directorySize)
      .U32(directoryOffset)
      .U16(0)
      .Take();
}

} // namespace vantorel
