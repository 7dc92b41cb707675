#pragma once

#include <QByteArray>
#include <QString>

namespace vantorel::ide {

// The default applications in the bytes of a "mimeapps.list". That file is shared with every program on the
// desktop, so only the lines of the one MIME type change: every other byte, comments, order and unknown
// sections included, stays as it was.
class TMimeAppsList {
public:
  TMimeAppsList() = delete;

  // The desktop entry set as the type's default application; empty when there is none.
  static QString DefaultOf(const QByteArray &list, const QString &mimeType);
  // The list with desktopId as the type's default application.
  static QByteArray WithDefault(const QByteArray &list, const QString &mimeType, const QString &desktopId);
  // The list without a default application for the type.
  static QByteArray WithoutDefault(const QByteArray &list, const QString &mimeType);
};

} // namespace vantorel::ide
