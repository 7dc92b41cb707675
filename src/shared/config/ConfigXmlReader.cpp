#include "shared/config/ConfigXmlReader.h"

#include "shared/config/ConfigPart.h"

#include <QXmlStreamReader>

#include <vector>

namespace vantorel {

// The parsed file: names, attributes and the text directly inside each element.
struct TConfigXmlReader::TElement {
  QString Name;
  QXmlStreamAttributes Attributes;
  QString Text;
  std::vector<std::unique_ptr<TElement>> Children;

  const TElement *FirstChild(const QString &name) const {
    for (const auto &child : Children)
      if (child->Name.compare(name, Qt::CaseInsensitive) == 0)
        return child.get();
    return nullptr;
  }

  std::optional<QString> Attribute(const QString &name) const {
    for (const QXmlStreamAttribute &attribute : Attributes)
      if (attribute.name().compare(name, Qt::CaseInsensitive) == 0)
        return attribute.value().toString();
    return std::nullopt;
  }
};

namespace {

// A list longer than this is taken as a damaged Count, not as an order to allocate that many entries.
constexpr int MaxListCount = 100000;
// Configurations nest a few levels; a file nested deeper is damaged, and freeing a tree that deep would overflow
// the stack.
constexpr std::size_t MaxDepth = 256;

// The index of an entry name as the writer spells it ("l0", "l1", ...); -1 for any other name.
int EntryIndex(const QString &name) {
  if (!name.startsWith(QLatin1Char('l'), Qt::CaseInsensitive))
    return -1;
  const QString digits = name.mid(1);
  bool ok = false;
  const int index = digits.toInt(&ok);
  return ok && index >= 0 && QString::number(index) == digits ? index : -1;
}

// A missing or invalid Count counts as 0.
int ListCount(const std::optional<QString> &text) {
  bool ok = false;
  const int count = text ? text->toInt(&ok) : 0;
  return ok && count > 0 && count <= MaxListCount ? count : 0;
}

QString Name(const char *name) { return QString::fromLatin1(name); }

} // namespace

TConfigXmlReader::TConfigXmlReader(const TElement &element, bool attributeFormat)
    : FElement(element), FAttributeFormat(attributeFormat) {}

tl::expected<void, TConfigReadError> TConfigXmlReader::ReadDocument(const QByteArray &bytes, const char *partName,
                                                                    TConfigPart &part) {
  QString parseError;
  const std::unique_ptr<TElement> root = Parse(bytes, parseError);
  if (!root)
    return tl::unexpected(TConfigReadError{TConfigReadError::TKind::Unparsable, parseError});
  const QString format = root->Attribute(QStringLiteral("PropFormat")).value_or(QString());
  if (format.compare(QStringLiteral("auto"), Qt::CaseInsensitive) == 0)
    return tl::unexpected(
        TConfigReadError{TConfigReadError::TKind::InvalidValue, QStringLiteral("Auto PropFormat not allowed here.")});
  TConfigXmlReader reader(*root, format.compare(QStringLiteral("attr"), Qt::CaseInsensitive) == 0);
  reader.Part(partName, part);
  if (!reader.FError.isEmpty())
    return tl::unexpected(TConfigReadError{TConfigReadError::TKind::InvalidValue, reader.FError});
  return {};
}

std::unique_ptr<TConfigXmlReader::TElement> TConfigXmlReader::Parse(const QByteArray &bytes, QString &error) {
  QXmlStreamReader xml(bytes);
  std::unique_ptr<TElement> root;
  std::vector<TElement *> open;
  while (!xml.atEnd()) {
    switch (xml.readNext()) {
    case QXmlStreamReader::StartElement: {
      if (open.size() == MaxDepth) {
        error = QStringLiteral("Elements nested too deeply (line %1)").arg(xml.lineNumber());
        return nullptr;
      }
      auto element = std::make_unique<TElement>();
      element->Name = xml.name().toString();
      element->Attributes = xml.attributes();
      TElement *added = element.get();
      if (open.empty())
        root = std::move(element);
      else
        open.back()->Children.push_back(std::move(element));
      open.push_back(added);
      break;
    }
    case QXmlStreamReader::EndElement: open.pop_back(); break;
    case QXmlStreamReader::Characters:
      if (!open.empty())
        open.back()->Text += xml.text();
      break;
    default: break;
    }
  }
  if (xml.hasError()) {
    error =
        QStringLiteral("%1 (line %2, column %3)").arg(xml.errorString()).arg(xml.lineNumber()).arg(xml.columnNumber());
    return nullptr;
  }
  return root;
}

// The value of a property, from an attribute or a child element as the format says; nothing after an error.
std::optional<QString> TConfigXmlReader::Value(const char *name) const {
  if (!FError.isEmpty())
    return std::nullopt;
  if (FAttributeFormat)
    return FElement.Attribute(Name(name));
  const TElement *child = FElement.FirstChild(Name(name));
  return child ? std::optional<QString>(child->Text) : std::nullopt;
}

void TConfigXmlReader::Fail(const char *format, const QString &text) { FError = QString::fromLatin1(format).arg(text); }

// A missing Integer or Boolean keeps its current value; the writer always writes both.
void TConfigXmlReader::Integer(const char *name, int &value) {
  const std::optional<QString> text = Value(name);
  if (!text)
    return;
  bool ok = false;
  const int read = text->toInt(&ok);
  if (ok)
    value = read;
  else
    Fail("Invalid integer value (%1).", *text);
}

void TConfigXmlReader::Boolean(const char *name, bool &value) {
  const std::optional<QString> text = Value(name);
  if (!text)
    return;
  if (*text == QLatin1String("1") || *text == QLatin1String("true"))
    value = true;
  else if (*text == QLatin1String("0") || *text == QLatin1String("false"))
    value = false;
  else
    Fail("Invalid boolean value (%1).", *text);
}

// A missing Int64 reads as 0 and a missing string as empty: the writer leaves exactly those out.
void TConfigXmlReader::Int64(const char *name, qint64 &value) {
  if (!FError.isEmpty())
    return;
  const std::optional<QString> text = Value(name);
  bool ok = true;
  const qint64 read = text ? text->toLongLong(&ok) : 0;
  if (ok)
    value = read;
  else
    Fail("Invalid int64 value (%1).", *text);
}

void TConfigXmlReader::String(const char *name, QString &value) {
  if (FError.isEmpty())
    value = Value(name).value_or(QString());
}

// Entries from "l0" to "l<Count-1>" that exist fill their index, the first of a name winning; the others
// stay empty. The list's element is a child element in both formats; in the attribute format its entries are its
// attributes, so a list written in node form (entries as elements) holds no values there and reads as empty.
void TConfigXmlReader::StringList(const char *name, QStringList &value) {
  if (!FError.isEmpty())
    return;
  value.clear();
  const TElement *list = FElement.FirstChild(Name(name));
  if (!list || (FAttributeFormat && !list->Children.empty()))
    return;
  const int count = ListCount(list->Attribute(QStringLiteral("Count")));
  value.resize(count);
  std::vector<bool> filled(count, false);
  const auto fill = [&](const QString &entryName, const QString &text) {
    const int index = EntryIndex(entryName);
    if (index >= 0 && index < count && !filled[index]) {
      value[index] = text;
      filled[index] = true;
    }
  };
  if (FAttributeFormat)
    for (const QXmlStreamAttribute &attribute : list->Attributes)
      fill(attribute.name().toString(), attribute.value().toString());
  else
    for (const auto &child : list->Children)
      fill(child->Name, child->Text);
}

// A missing part keeps all its current values.
void TConfigXmlReader::Part(const char *name, TConfigPart &part) {
  if (!FError.isEmpty())
    return;
  const TElement *element = FElement.FirstChild(Name(name));
  if (!element)
    return;
  TConfigXmlReader reader(*element, FAttributeFormat);
  part.VisitProperties(reader);
  FError = reader.FError;
}

} // namespace vantorel
