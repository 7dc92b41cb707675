#include "shared/config/ConfigXmlWriter.h"

#include "shared/config/ConfigPart.h"

namespace vantorel {

namespace {

const QString LineEnd = QStringLiteral("\r\n");

} // namespace

TConfigXmlWriter::TConfigXmlWriter(int level) : FLevel(level) {}

// Control characters other than tab and line breaks, U+FFFE and U+FFFF: XML carries them in no form, and
// one of them would make the whole file unreadable.
bool TConfigXmlWriter::XmlCannotCarry(char16_t unit) {
  return (unit < 0x20 && unit != '\t' && unit != '\n' && unit != '\r') || unit == 0xFFFE || unit == 0xFFFF;
}

// Line breaks become CR LF whatever they were, so a value read back holds the same lines, not doubled ones.
QString TConfigXmlWriter::EscapeText(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  text.replace(QLatin1Char('\n'), LineEnd);
  QString escaped;
  escaped.reserve(text.size());
  for (const QChar c : std::as_const(text)) {
    switch (c.unicode()) {
    case '"': escaped += QStringLiteral("&quot;"); break;
    case '&': escaped += QStringLiteral("&amp;"); break;
    case '\'': escaped += QStringLiteral("&apos;"); break;
    case '<': escaped += QStringLiteral("&lt;"); break;
    case '>': escaped += QStringLiteral("&gt;"); break;
    default:
      if (!XmlCannotCarry(c.unicode()))
        escaped += c;
    }
  }
  return escaped;
}

QByteArray TConfigXmlWriter::WriteDocument(const char *partName, TConfigPart &part) {
  TConfigXmlWriter children(1);
  children.Part(partName, part);
  TConfigXmlWriter root(0);
  root.ParentElement(QStringLiteral("data"), QStringLiteral(" PropFormat=\"node\""), children.FLines);
  return QByteArray("\xEF\xBB\xBF") + root.FLines.join(LineEnd).toUtf8();
}

void TConfigXmlWriter::Integer(const char *name, int &value) {
  TextElement(QString::fromLatin1(name), QString::number(value));
}

void TConfigXmlWriter::Boolean(const char *name, bool &value) {
  TextElement(QString::fromLatin1(name), value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TConfigXmlWriter::Int64(const char *name, qint64 &value) {
  if (value != 0)
    TextElement(QString::fromLatin1(name), QString::number(value));
}

void TConfigXmlWriter::String(const char *name, QString &value) {
  if (!value.isEmpty())
    TextElement(QString::fromLatin1(name), value);
}

// Empty entries keep their index but leave no element, so Count tells how many there are.
void TConfigXmlWriter::StringList(const char *name, QStringList &value) {
  TConfigXmlWriter entries(FLevel + 1);
  for (qsizetype i = 0; i < value.size(); ++i)
    if (!value[i].isEmpty())
      entries.TextElement(QLatin1Char('l') + QString::number(i), value[i]);
  ParentElement(QString::fromLatin1(name), QStringLiteral(" Count=\"%1\"").arg(value.size()), entries.FLines);
}

// A part that would hold nothing leaves no element.
void TConfigXmlWriter::Part(const char *name, TConfigPart &part) {
  TConfigXmlWriter properties(FLevel + 1);
  part.VisitProperties(properties);
  if (!properties.FLines.isEmpty())
    ParentElement(QString::fromLatin1(name), QString(), properties.FLines);
}

void TConfigXmlWriter::TextElement(const QString &name, const QString &text) {
  FLines << QString(FLevel * 2, QLatin1Char(' ')) + QLatin1Char('<') + name + QLatin1Char('>') + EscapeText(text) +
                QStringLiteral("</") + name + QLatin1Char('>');
}

void TConfigXmlWriter::ParentElement(const QString &name, const QString &attributes, const QStringList &children) {
  const QString indent(FLevel * 2, QLatin1Char(' '));
  if (children.isEmpty()) {
    FLines << indent + QLatin1Char('<') + name + attributes + QStringLiteral(" />");
    return;
  }
  FLines << indent + QLatin1Char('<') + name + attributes + QLatin1Char('>');
  FLines << children;
  FLines << indent + QStringLiteral("</") + name + QLatin1Char('>');
}

} // namespace vantorel
