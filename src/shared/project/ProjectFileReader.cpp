#include "shared/project/ProjectFileReader.h"

#include "shared/core/SysUtils.h"

#include <QFile>
#include <QXmlStreamReader>

namespace vantorel {

namespace {

const QString AppElement = QStringLiteral("App");

// Trims like the project format wants: every character up to U+0020 (spaces, tabs, line breaks and other
// control characters), and nothing else, so a no-break space stays.
QString TrimControl(const QString &value) {
  qsizetype begin = 0;
  qsizetype end = value.size();
  while (begin < end && value[begin].unicode() <= 0x20)
    ++begin;
  while (end > begin && value[end - 1].unicode() <= 0x20)
    --end;
  return value.mid(begin, end - begin);
}

// Strict signed decimal: an optional sign, then digits only, within 32 bits.
std::optional<qint32> ToInt32(const QString &text) {
  const qsizetype digitsFrom = (text.startsWith(u'-') || text.startsWith(u'+')) ? 1 : 0;
  if (text.size() == digitsFrom)
    return std::nullopt;
  for (qsizetype i = digitsFrom; i < text.size(); ++i)
    if (text[i] < u'0' || text[i] > u'9')
      return std::nullopt;
  bool ok = false;
  const qint32 value = text.toInt(&ok, 10);
  return ok ? std::optional<qint32>(value) : std::nullopt;
}

} // namespace

tl::expected<void, QString> TProjectFileReader::LoadFromFile(const QString &filePath) {
  QFile file(filePath);
  if (!file.open(QIODevice::ReadOnly))
    return tl::make_unexpected(QStringLiteral("Cannot open the file \"%1\": %2").arg(filePath, file.errorString()));
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    return tl::make_unexpected(QStringLiteral("Cannot read the file \"%1\": %2").arg(filePath, file.errorString()));
  LoadFromBytes(bytes);
  return {};
}

void TProjectFileReader::LoadFromBytes(const QByteArray &bytes) {
  // Decoded here rather than by the XML reader, so that a file without a byte-order mark is UTF-8 too and
  // a repeated byte-order mark before the first "<" does not break the document.
  QString text = QString::fromUtf8(bytes);
  qsizetype marks = 0;
  while (marks < text.size() && text[marks] == QChar(0xFEFF))
    ++marks;
  text.remove(0, marks);
  Parse(text);
}

void TProjectFileReader::Parse(const QString &text) {
  FHasApp = false;
  FSettings.clear();
  QXmlStreamReader xml(text);
  int depth = 0;
  int appDepth = 0;            // depth of "App" once found, else 0
  TElement *current = nullptr; // the setting being read (its first occurrence only)
  bool inFirstText = false;    // the last direct child of the setting was its first text node
  while (!xml.atEnd()) {
    switch (xml.readNext()) {
    case QXmlStreamReader::StartElement:
      ++depth;
      inFirstText = false;
      if (appDepth == 0 && xml.name() == AppElement && (depth == 1 || depth == 2) && !FHasApp) {
        appDepth = depth;
        FHasApp = true;
      } else if (appDepth != 0 && depth == appDepth + 1) {
        const QString name = xml.name().toString();
        current = FSettings.contains(name) ? nullptr : &FSettings[name];
      }
      break;
    case QXmlStreamReader::EndElement:
      if (depth == appDepth + 1)
        current = nullptr;
      else if (depth == appDepth)
        appDepth = -1; // later "App" elements are not read
      --depth;
      inFirstText = false;
      break;
    case QXmlStreamReader::Characters:
      if (current == nullptr || depth != appDepth + 1)
        break;
      if (xml.isCDATA()) {
        if (!current->FirstCData)
          current->FirstCData = xml.text().toString();
        inFirstText = false;
      } else if (!current->FirstText) {
        current->FirstText = xml.text().toString();
        inFirstText = true;
      } else if (inFirstText) {
        current->FirstText->append(xml.text()); // the reader may cut one text node into several pieces
      }
      break;
    default: inFirstText = false; break;
    }
  }
  if (xml.hasError()) {
    FHasApp = false;
    FSettings.clear();
  }
}

const TProjectFileReader::TElement *TProjectFileReader::Find(QAnyStringView name) const {
  const auto it = FSettings.constFind(name.toString());
  return it == FSettings.constEnd() ? nullptr : &it.value();
}

std::optional<QString> TProjectFileReader::Text(QAnyStringView name) const {
  const TElement *element = Find(name);
  if (element == nullptr)
    return std::nullopt;
  return TrimControl(element->FirstText.value_or(QString()));
}

std::optional<QString> TProjectFileReader::CData(QAnyStringView name) const {
  const TElement *element = Find(name);
  return element == nullptr ? std::nullopt : element->FirstCData;
}

std::optional<qint32> TProjectFileReader::Integer(QAnyStringView name) const {
  const TElement *element = Find(name);
  if (element == nullptr || !element->FirstText)
    return std::nullopt;
  return ToInt32(*element->FirstText);
}

std::optional<bool> TProjectFileReader::Boolean(QAnyStringView name) const {
  const TElement *element = Find(name);
  if (element == nullptr || !element->FirstText)
    return std::nullopt;
  const QString &text = *element->FirstText;
  if (text == u"1" || text == u"true")
    return true;
  if (text == u"0" || text == u"false")
    return false;
  return std::nullopt;
}

std::optional<QString> TProjectFileReader::Path(QAnyStringView name, const QString &baseDir) const {
  const std::optional<QString> text = Text(name);
  if (!text)
    return std::nullopt;
  QString path = *text;
  path.replace(u'\\', u'/');
  return TSysUtils::ExpandFileNameRelBaseDir(path, baseDir);
}

} // namespace vantorel
