#pragma once

#include "shared/project/AppIni.h"

#include <QByteArray>
#include <QString>
#include <map>

namespace vantorel::test {

// A compiled app made the way the compiler makes one: a program, then an app archive written by our own writer.
struct TCompiledApp {
  QString Stub = QStringLiteral("/bin/true"); // any program: the loader reads the file, it does not run it
  TAppIni Ini;
  std::map<QString, QByteArray> Members; // besides "vkr.ini"; name -> bytes
  QString Password;                      // empty: the archive password
  bool WithIni = true;
  QByteArray Trailer; // bytes after the archive (signature data)

  // An app with ID, Name and DirName set, the given module, its index page.
  static TCompiledApp Minimal(const QString &appID, const QByteArray &module);

  // Writes the compiled app to path and returns path.
  QString Write(const QString &path) const;
};

// Flips one byte of a member's stored data in a written app: it still opens, but the member's checksum no longer
// matches, so it is listed and cannot be read.
void DamageMember(const QString &path, const QByteArray &memberName);

// A shared library that loads, standing in for the browser-host module.
QByteArray LoadableModule();
QString LoadableModulePath();

} // namespace vantorel::test
