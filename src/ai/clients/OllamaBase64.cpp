/*
 * Reads a whole file into base64 text broken into 76-character lines joined by CR LF, and names
 * its MIME type from the file name's extension alone. If the file cannot be opened or fully read,
 * the file's error text is returned instead of data.
 */
#include "ai/clients/OllamaBase64.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

namespace vantorel::ai {

namespace {

constexpr qsizetype Base64LineLength = 76;

QString BrokenIntoLines(const QByteArray &base64) {
  QByteArray lines;
  // Reserves a CR LF for each full 76-character chunk, which covers every separator written: 200
  // characters give three lines and two separators, 204 bytes.
  lines.reserve(base64.size() + base64.size() / Base64LineLength * 2);
  for (qsizetype at = 0; at < base64.size(); at += Base64LineLength) {
    if (at > 0)
      lines += "\r\n";
    lines += base64.mid(at, Base64LineLength);
  }
  return QString::fromLatin1(lines);
}

} // namespace

tl::expected<TBase64Data, QString> FileToBase64Data(const QString &fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return tl::unexpected(file.errorString());
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    return tl::unexpected(file.errorString());
  return TBase64Data{FileMimeType(fileName), BrokenIntoLines(bytes.toBase64())};
}

QString FileMimeType(const QString &fileName) {
  if (QFileInfo(fileName).suffix().isEmpty())
    return {};
  // MatchExtension ignores the file's contents; an extension the database does not know gives the
  // default type, which is reported as empty.
  const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
  return type.isDefault() ? QString() : type.name();
}

} // namespace vantorel::ai
