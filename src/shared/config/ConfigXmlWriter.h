#pragma once

#include "shared/config/ConfigVisitor.h"

#include <QByteArray>

namespace vantorel {

// Writes a configuration part as the bytes of its XML file: UTF-8 with a byte-order mark, no declaration,
// CR LF line ends, two spaces per level, no line end after the last line.
class TConfigXmlWriter final : public TConfigVisitor {
public:
  // The root "data" (PropFormat="node") holding the part as its one child named partName.
  static QByteArray WriteDocument(const char *partName, TConfigPart &part);
  // Text as element content: line breaks as CR LF, markup characters as entities, and the characters XML
  // cannot carry in any form left out. The project file writes its text values the same way.
  static QString EscapeText(QString text);
  // Control characters other than tab and line breaks, U+FFFE and U+FFFF.
  static bool XmlCannotCarry(char16_t unit);

private:
  explicit TConfigXmlWriter(int level);

  void Integer(const char *name, int &value) override;
  void Boolean(const char *name, bool &value) override;
  void Int64(const char *name, qint64 &value) override;
  void String(const char *name, QString &value) override;
  void StringList(const char *name, QStringList &value) override;
  void Part(const char *name, TConfigPart &part) override;

  void TextElement(const QString &name, const QString &text);
  void ParentElement(const QString &name, const QString &attributes, const QStringList &children);

  int FLevel;
  QStringList FLines;
};

} // namespace vantorel
