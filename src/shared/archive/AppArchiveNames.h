#pragma once

#include <QString>

namespace vantorel {

// Member names of the app archive. Members are looked up by these names; their order means nothing.
class TAppArchiveNames {
public:
  TAppArchiveNames() = delete;

  static QString AppIni() { return QStringLiteral("vkr.ini"); }
  static QString WebviewJavascript() { return QStringLiteral("vkr-webviewjs"); }
  static QString WebView2Installer() { return QStringLiteral("WebView2Installer.exe"); }
  static QString WebView2Loader(bool win64) {
    return win64 ? QStringLiteral("WebView2LoaderWin64.dll") : QStringLiteral("WebView2LoaderWin32.dll");
  }
  // An app file: the app folder's lower-case name, "/", and the file's path below the app folder.
  static QString AppFile(const QString &dirName, const QString &relativePath) {
    return dirName + QLatin1Char('/') + relativePath;
  }
};

} // namespace vantorel
