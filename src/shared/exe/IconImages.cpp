/*
 * Decodes an icon's images into QImages, either from a program's icon group resource or from an
 * icon file. Each image is wrapped as a one-image icon file and handed to Qt's ICO reader. Images
 * it cannot decode are left out, and a file or group that cannot be loaded gives an empty list. A
 * program's group is taken by the given name or, when none is given, as the first group icon in
 * the order CountsBefore sets.
 */
#include "shared/exe/IconImages.h"

#include "platform/ResourceTable.h"
#include "shared/exe/IconFile.h"

#include <QtEndian>

#include <optional>

namespace vantorel {

namespace {

using platform::TResourceKey;
using platform::TResourceTable;

constexpr qsizetype HeaderSize = 6;
constexpr qsizetype GroupEntrySize = 14;
constexpr qsizetype EntryFieldsSize = 12;

template <class T> void Append(QByteArray &out, T value) {
  char bytes[sizeof(T)];
  qToLittleEndian(value, bytes);
  out.append(bytes, sizeof(T));
}

// One image as an icon file of its own, which the image readers know. entry: the image's directory fields, as
// an icon group or an icon file holds them.
QImage DecodeImage(const QByteArray &entry, const QByteArray &image) {
  QByteArray file;
  Append(file, quint16(0));
  Append(file, quint16(1));
  Append(file, quint16(1));
  // The first 8 directory fields are kept. The byte count and offset are rewritten for the single
  // image, which starts after the 6-byte header and one 16-byte entry, at offset 22.
  file.append(entry.left(EntryFieldsSize - 4));
  Append(file, quint32(image.size()));
  Append(file, quint32(HeaderSize + 16));
  file.append(image);
  return QImage::fromData(file, "ICO");
}

std::optional<QByteArray> FindFirst(const TResourceTable &table, const QString &type, const QString &name) {
  const auto language = table.FirstLanguage(type, name);
  // The resource is taken in the first language the table lists for it.
  return language ? table.Find({type, name, *language}) : std::nullopt;
}

// Named groups before numbered ones, names by text, numbers by value.
bool CountsBefore(const QString &name, const QString &other) {
  const bool numbered = name.startsWith(QLatin1Char('#'));
  const bool otherNumbered = other.startsWith(QLatin1Char('#'));
  // When only one name is numbered, the named one comes first, so the answer is whether the other
  // is numbered.
  if (numbered != otherNumbered)
    return otherNumbered;
  // Numbered names compare as numbers: "#2" comes before "#10", though not by text.
  return numbered ? name.mid(1).toUInt() < other.mid(1).toUInt() : name < other;
}

QString FirstGroupName(const TResourceTable &table) {
  QString first;
  for (const TResourceKey &key : table.Keys())
    if (key.Type == TResourceKey::GroupIcon() && (first.isEmpty() || CountsBefore(key.Name, first)))
      first = key.Name;
  return first;
}

} // namespace

QList<QImage> TIconImages::FromProgram(const QString &programPath, const QString &groupName) {
  QList<QImage> images;
  const auto table = TResourceTable::LoadFromFile(programPath);
  if (!table)
    return images;
  const QString name = groupName.isEmpty() ? FirstGroupName(*table) : groupName;
  // An empty name here means the program has no group icon, or was given none that could be found.
  const auto group = name.isEmpty() ? std::nullopt : FindFirst(*table, TResourceKey::GroupIcon(), name);
  if (!group)
    return images;
  const QList<quint16> ids = TIconFile::GroupImageIds(*group);
  // Index i matches group entry i, since GroupImageIds lists entries in order and stops at the
  // first one cut short.
  for (qsizetype i = 0; i < ids.size(); ++i) {
    const auto image = FindFirst(*table, TResourceKey::Icon(), TResourceKey::Id(ids[i]));
    if (!image)
      continue;
    // The 14-byte group entry is passed whole; DecodeImage uses only its first 8 bytes.
    const QImage decoded = DecodeImage(group->mid(HeaderSize + GroupEntrySize * i, GroupEntrySize), *image);
    if (!decoded.isNull())
      images << decoded;
  }
  return images;
}

QList<QImage> TIconImages::FromIconFile(const QString &path) {
  QList<QImage> images;
  const auto file = TIconFile::Load(path);
  if (!file)
    return images;
  for (const TIconFile::TImage &image : file->Images()) {
    // An icon file's entries are decoded the same way as a program's group entries.
    const QImage decoded = DecodeImage(image.Entry, image.Bytes);
    if (!decoded.isNull())
      images << decoded;
  }
  return images;
}

} // namespace vantorel
