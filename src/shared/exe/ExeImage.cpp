/*
 * Finds where a program file's own image ends, telling ELF from Windows programs by their first
 * bytes. ELF files go to the platform ELF reader. Windows files are walked from the DOS header to
 * the PE header and then to the section table, taking the furthest end of the table or of any
 * section's raw data. Every read goes through a bounds-checked helper, so offsets taken from the
 * file never read past its end.
 */
#include "ExeImage.h"

#include "platform/ElfImage.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>

namespace vantorel {

namespace {

constexpr qint64 SectionEntrySize = 40;

tl::expected<QByteArray, QString> ReadAt(QIODevice &file, qint64 offset, qint64 size) {
  // The size check is written as a subtraction so that offset plus size cannot overflow; a
  // negative or too-large offset fails before seeking.
  if (offset < 0 || offset > file.size() || size > file.size() - offset || !file.seek(offset))
    return tl::make_unexpected(QStringLiteral("The program's section table lies past the end of the file"));
  QByteArray bytes = file.read(size);
  if (bytes.size() != size)
    return tl::make_unexpected(QStringLiteral("Cannot read the program file"));
  return bytes;
}

// The section table follows the "PE\0\0" signature, the 20-byte file header and the optional header.
tl::expected<quint64, QString> WindowsImageEnd(QIODevice &file) {
  const auto dosHeader = ReadAt(file, 0, 64);
  if (!dosHeader)
    return tl::make_unexpected(dosHeader.error());
  // The DOS header holds the PE header's file offset at byte 0x3c.
  const qint64 peOffset = qFromLittleEndian<quint32>(dosHeader->constData() + 0x3c);
  const auto fileHeader = ReadAt(file, peOffset, 24);
  if (!fileHeader || !fileHeader->startsWith(QByteArrayLiteral("PE\0\0")))
    return tl::make_unexpected(QStringLiteral("The file is not a program"));
  const qint64 count = qFromLittleEndian<quint16>(fileHeader->constData() + 6);
  // The table starts after the 4-byte signature and the 20-byte file header, plus the optional
  // header's size, stored at byte 20 of what was read (byte 16 of the file header). The section
  // count is at byte 6.
  const qint64 tableOffset = peOffset + 24 + qFromLittleEndian<quint16>(fileHeader->constData() + 20);
  const auto table = ReadAt(file, tableOffset, count * SectionEntrySize);
  if (!table)
    return tl::make_unexpected(table.error());
  quint64 end = quint64(tableOffset + table->size());
  for (qint64 i = 0; i < count; ++i) {
    const char *entry = table->constData() + i * SectionEntrySize;
    // Each entry holds its raw data size at byte 16 and its raw data offset at byte 20. For
    // example, offset 0x400 with size 0x200 ends at 0x600. Both are 32-bit, so their 64-bit sum
    // cannot wrap.
    end = std::max(end, quint64(qFromLittleEndian<quint32>(entry + 16)) + qFromLittleEndian<quint32>(entry + 20));
  }
  // An image claiming data beyond the file fails here instead of giving an offset past the end.
  if (end > quint64(file.size()))
    return tl::make_unexpected(QStringLiteral("The program's sections lie past the end of the file"));
  return end;
}

} // namespace

tl::expected<quint64, QString> TExeImage::ImageEndOffset(QIODevice &file) {
  const auto magic = ReadAt(file, 0, 4);
  // A file too short for four bytes fails the read and falls through to "not a program".
  if (magic && platform::TElfImage::HasElfMagic(*magic)) {
    const auto image = platform::TElfImage::Read(file);
    if (!image)
      return tl::make_unexpected(image.error());
    return image->ImageEnd();
  }
  if (magic && magic->startsWith("MZ"))
    return WindowsImageEnd(file);
  return tl::make_unexpected(QStringLiteral("The file is not a program"));
}

tl::expected<quint64, QString> TExeImage::ImageEndOffset(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return tl::make_unexpected(QStringLiteral("Cannot open the program \"%1\"").arg(path));
  return ImageEndOffset(file);
}

} // namespace vantorel
