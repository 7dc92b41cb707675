#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <tl/expected.hpp>

namespace vantorel {

// An icon file (.ico): a 6-byte header (reserved, type, image count), a 16-byte directory entry per image, the
// images. In a program the images become icon resources and the directory a 14-byte-per-entry icon group.
class TIconFile {
public:
  static constexpr qint64 MaxFileSize = 1048576;

  struct TImage {
    QByteArray Entry; // the first 12 bytes of the directory entry: size, colours, planes, bit count, byte count
    QByteArray Bytes;
  };

  // Reads and checks the file: "Icon file is too large" or "Icon file is invalid", or why it cannot be read.
  static tl::expected<TIconFile, QString> Load(const QString &path);
  static tl::expected<TIconFile, QString> Parse(const QByteArray &bytes);

  const QList<TImage> &Images() const { return FImages; }
  // The icon group: header fields reserved and type, then one entry per image with ids firstId, firstId + 1, ...
  QByteArray GroupBytes(quint16 reserved, quint16 type, quint16 firstId) const;

  // The image ids a group lists; a group cut short lists only the entries it holds whole.
  static QList<quint16> GroupImageIds(const QByteArray &group);

private:
  QList<TImage> FImages;
};

} // namespace vantorel
