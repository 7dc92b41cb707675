#pragma once

#include <QDate>
#include <QString>

namespace vantorel {

// Who makes this system and which release it is: the names and the version text the programs show and write,
// and the user folders and registry key named after them.
class TProduct {
public:
  TProduct() = delete;

  static QString Name() { return QStringLiteral("Vantorel"); }
  static QString Maker() { return QStringLiteral("Keldane"); }
  // "Keldane Vantorel", as the programs sign their texts.
  static QString FullName() { return Maker() + u' ' + Name(); }
  static QString Version() { return QStringLiteral("2026.8"); }
  static QDate ReleaseDate() { return {2026, 7, 8}; }
  static QString Website() { return QStringLiteral("https://vantorel.keldane.example/"); }
  static QString OrdersPage() { return Website() + QStringLiteral("store/"); }
  static QString EMail() { return QStringLiteral("vantorel@keldane.example"); }
  // "Keldane/Vantorel/": the product's own folder inside a user folder (documents, data, configuration).
  static QString FolderPath() { return Maker() + u'/' + Name() + u'/'; }
  // "Software\Keldane\Vantorel": the product's key in the current user's registry.
  static QString RegistryKey() { return QStringLiteral("Software\\") + Maker() + u'\\' + Name(); }
};

} // namespace vantorel
