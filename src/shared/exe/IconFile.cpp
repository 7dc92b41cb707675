/*
 * Reads and checks an icon file into per-image directory fields and bytes, and builds or reads the
 * icon group that a program's resources hold for those images. Parse checks every count, size and
 * offset against the bytes read, so each image it keeps lies inside the file. GroupBytes and
 * GroupImageIds are the write and read sides of the group format, whose entries are the 12
 * directory fields followed by a 16-bit id.
 */
#include "IconFile.h"

#include "platform/LittleEndian.h"

#include <QFile>
#include <QtEndian>

namespace vantorel {

namespace {

constexpr qsizetype HeaderSize = 6;
// A file directory entry and a group entry share their first 12 bytes. A file entry then has a
// 4-byte image offset, where a group entry has a 2-byte id.
constexpr qsizetype EntrySize = 16;
constexpr qsizetype GroupEntrySize = 14;
constexpr qsizetype EntryFieldsSize = 12;

QString Invalid() { return QStringLiteral("Icon file is invalid"); }

} // namespace

tl::expected<TIconFile, QString> TIconFile::Load(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return tl::make_unexpected(QStringLiteral("Cannot open the icon file \"%1\"").arg(path));
  // Read one byte past the limit rather than trusting a size taken before reading.
  const QByteArray bytes = file.read(MaxFileSize + 1);
  // A file of exactly MaxFileSize bytes is accepted; one byte more fails.
  if (bytes.size() > MaxFileSize)
    return tl::make_unexpected(QStringLiteral("Icon file is too large"));
  return Parse(bytes);
}

tl::expected<TIconFile, QString> TIconFile::Parse(const QByteArray &bytes) {
  // Reserved 0 and type 1 (icon): a picture of another format or a cursor file is no icon, whatever its later bytes.
  if (bytes.size() < HeaderSize || qFromLittleEndian<quint16>(bytes.constData()) != 0 ||
      qFromLittleEndian<quint16>(bytes.constData() + 2) != 1)
    return tl::make_unexpected(Invalid());
  const qsizetype count = qFromLittleEndian<quint16>(bytes.constData() + 4);
  // An icon without images would leave the program without one.
  if (count == 0 || HeaderSize + EntrySize * count > bytes.size())
    return tl::make_unexpected(Invalid());
  TIconFile icon;
  for (qsizetype i = 0; i < count; ++i) {
    const char *entry = bytes.constData() + HeaderSize + EntrySize * i;
    const quint64 size = qFromLittleEndian<quint32>(entry + 8);
    const quint64 offset = qFromLittleEndian<quint32>(entry + 12);
    // Size and offset are widened to 64 bits so their sum cannot wrap, and a zero-sized image is
    // rejected.
    if (size == 0 || offset + size > quint64(bytes.size()))
      return tl::make_unexpected(Invalid());
    // Images may overlap or share bytes, since only their bounds are checked.
    icon.FImages.append({QByteArray(entry, EntryFieldsSize), bytes.mid(qsizetype(offset), qsizetype(size))});
  }
  return icon;
}

QByteArray TIconFile::GroupBytes(quint16 reserved, quint16 type, quint16 firstId) const {
  QByteArray group;
  platform::TLittleEndian::Append(group, reserved);
  platform::TLittleEndian::Append(group, type);
  // The count is written as 16 bits; ChangeExeIcon refuses icons whose ids would pass 0xFFFF.
  platform::TLittleEndian::Append(group, quint16(FImages.size()));
  for (qsizetype i = 0; i < FImages.size(); ++i) {
    group.append(FImages[i].Entry);
    platform::TLittleEndian::Append(group, quint16(firstId + i));
  }
  return group;
}

QList<quint16> TIconFile::GroupImageIds(const QByteArray &group) {
  QList<quint16> ids;
  if (group.size() < HeaderSize)
    return ids;
  const qsizetype count = qFromLittleEndian<quint16>(group.constData() + 4);
  // The loop stops at the first entry not held whole, so a count larger than the data lists fewer
  // ids. Each id is the last 2 bytes of its 14-byte entry.
  for (qsizetype i = 0; i < count && HeaderSize + GroupEntrySize * (i + 1) <= group.size(); ++i)
    ids.append(qFromLittleEndian<quint16>(group.constData() + HeaderSize + GroupEntrySize * i + 12));
  return ids;
}

} // namespace vantorel
