#include "runtime/app/ExeIcon.h"

#include "platform/ResourceTable.h"
#include "shared/exe/IconFile.h"

#include <QImage>
#include <QPixmap>
#include <QtEndian>

namespace vantorel::runtime {

namespace {

using platform::TResourceKey;
using platform::TResourceTable;

constexpr qsizetype kHeaderSize = 6;
constexpr qsizetype kGroupEntrySize = 14;
constexpr qsizetype kEntryFieldsSize = 12;

template <class T> void Append(QByteArray &out, T value) {
  char bytes[sizeof(T)];
  qToLittleEndian(value, bytes);
  out.append(bytes, sizeof(T));
}

// One image of the group as an icon file of its own, which the image readers know.
QImage DecodeImage(const QByteArray &groupEntry, const QByteArray &image) {
  QByteArray file;
  Append(file, quint16(0));
  Append(file, quint16(1));
  Append(file, quint16(1));
  file.append(groupEntry.left(kEntryFieldsSize - 4));
  Append(file, quint32(image.size()));
  Append(file, quint32(kHeaderSize + 16));
  file.append(image);
  return QImage::fromData(file, "ICO");
}

std::optional<QByteArray> FindFirst(const TResourceTable &table, const QString &type, const QString &name) {
  const auto language = table.FirstLanguage(type, name);
  return language ? table.Find({type, name, *language}) : std::nullopt;
}

} // namespace

QIcon TExeIcon::Load(const QString &programPath) {
  QIcon icon;
  const auto table = TResourceTable::LoadFromFile(programPath);
  if (!table)
    return icon;
  const auto group = FindFirst(*table, TResourceKey::GroupIcon(), TResourceKey::Named(QStringLiteral("MAINICON")));
  if (!group)
    return icon;
  const QList<quint16> ids = TIconFile::GroupImageIds(*group);
  for (qsizetype i = 0; i < ids.size(); ++i) {
    const auto image = FindFirst(*table, TResourceKey::Icon(), TResourceKey::Id(ids[i]));
    if (!image)
      continue;
    const QImage decoded = DecodeImage(group->mid(kHeaderSize + kGroupEntrySize * i, kGroupEntrySize), *image);
    if (!decoded.isNull())
      icon.addPixmap(QPixmap::fromImage(decoded));
  }
  return icon;
}

} // namespace vantorel::runtime
