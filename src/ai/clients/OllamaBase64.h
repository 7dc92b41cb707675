#pragma once

#include <QString>
#include <tl/expected.hpp>

namespace vantorel::ai {

// A file's bytes as base64 text (standard alphabet, "=" padding, lines of 76 characters joined by CR LF).
struct TBase64Data {
  QString ContentType;
  QString Data;
  QString ToString() const { return Data; }
};

// Fails with the reason when the file cannot be read.
tl::expected<TBase64Data, QString> FileToBase64Data(const QString &fileName);
// The MIME type that the file name's extension stands for; empty when it has none or an unknown one.
QString FileMimeType(const QString &fileName);

} // namespace vantorel::ai
