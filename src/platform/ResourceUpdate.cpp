#include "ResourceUpdate.h"

#include "ElfImage.h"
#include "WholeFile.h"

#include <QBuffer>
#include <QFile>

namespace vantorel::platform {

tl::expected<TResourceUpdate, QString> TResourceUpdate::Begin(const QString &path, bool deleteExisting) {
  TResourceUpdate update;
  update.FPath = path;
  auto table = TResourceTable::LoadFromFile(path);
  if (!table && !deleteExisting)
    return tl::make_unexpected(table.error());
  if (!deleteExisting)
    update.FTable = std::move(*table);
  return update;
}

tl::expected<void, QString> TResourceUpdate::End(bool discard) {
  if (discard)
    return {};
  QFile file(FPath);
  if (!file.open(QIODevice::ReadOnly))
    return tl::make_unexpected(QStringLiteral("Cannot open the program \"%1\"").arg(FPath));
  QByteArray bytes = file.readAll();
  file.close();
  // The image is read from the very bytes that are rewritten.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  const auto image = TElfImage::Read(buffer);
  if (!image)
    return tl::make_unexpected(image.error());
  const auto rewritten = image->WithSection(bytes, TResourceTable::SectionName(), FTable.ToSectionData());
  if (!rewritten)
    return tl::make_unexpected(rewritten.error());
  if (!TWholeFile::Write(FPath, *rewritten))
    return tl::make_unexpected(QStringLiteral("Cannot write the program \"%1\"").arg(FPath));
  return {};
}

} // namespace vantorel::platform
