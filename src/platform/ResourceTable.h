#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <map>
#include <optional>
#include <tl/expected.hpp>

namespace vantorel::platform {

// A resource's identity. Types and names are either numbers, written "#16", or texts, kept in upper case
// because names are matched without regard to case.
struct TResourceKey {
  QString Type;
  QString Name;
  quint16 Language = 0;

  static QString Id(quint16 id) { return QLatin1Char('#') + QString::number(id); }
  static QString Named(const QString &name) { return name.toUpper(); }
  static QString Icon() { return Id(3); }
  static QString GroupIcon() { return Id(14); }
  static QString Version() { return Id(16); }

  bool operator<(const TResourceKey &other) const;
  bool operator==(const TResourceKey &other) const = default;
};

// The resources of a program: (type, name, language) -> bytes, kept in one ELF section of ours.
// Languages of one resource are listed in ascending order, so the neutral language (0) comes first.
class TResourceTable {
public:
  static QByteArray SectionName() { return QByteArrayLiteral(".vkr_rsrc"); }

  static tl::expected<TResourceTable, QString> FromSectionData(const QByteArray &data);
  QByteArray ToSectionData() const;
  // The resources of the program file at path; a program without our section has none.
  static tl::expected<TResourceTable, QString> LoadFromFile(const QString &path);

  std::optional<QByteArray> Find(const TResourceKey &key) const;
  std::optional<quint16> FirstLanguage(const QString &type, const QString &name) const;
  QList<TResourceKey> Keys() const;
  // Empty data deletes the resource (deleting one that does not exist does nothing).
  void Update(const TResourceKey &key, const QByteArray &data);

private:
  std::map<TResourceKey, QByteArray> FEntries;
};

} // namespace vantorel::platform
