#include "ide/docking/ProgramLayout.h"

#include "platform/WholeFile.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>

namespace vantorel::ide {

namespace {

// A layout of eight panels is a few kilobytes; anything far larger is not ours.
constexpr qint64 MaxFileSize = 1 << 20;
constexpr qsizetype MaxWindowStateSize = 64 * 1024;

const QString RootName = QStringLiteral("ProgramLayout");
const QString PanelName = QStringLiteral("Panel");
const QString StateName = QStringLiteral("WindowState");

QString Flag(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

tl::expected<TProgramLayout, QString> Unexpected(const QString &reason) { return tl::unexpected(reason); }

} // namespace

tl::expected<TProgramLayout, QString> TProgramLayout::ReadFromFile(const QString &filePath) {
  QFile file(filePath);
  if (!file.open(QIODevice::ReadOnly))
    return Unexpected(file.errorString());
  if (file.size() > MaxFileSize)
    return Unexpected(QStringLiteral("the file is too large"));
  return ReadFromBytes(file.read(MaxFileSize + 1));
}

tl::expected<TProgramLayout, QString> TProgramLayout::ReadFromBytes(const QByteArray &bytes) {
  if (bytes.size() > MaxFileSize)
    return Unexpected(QStringLiteral("the file is too large"));
  QXmlStreamReader xml(bytes);
  if (!xml.readNextStartElement() || xml.name() != RootName)
    return Unexpected(QStringLiteral("not a layout file"));
  if (xml.attributes().value(QStringLiteral("version")) != QString::number(Version))
    return Unexpected(QStringLiteral("another layout version"));
  TProgramLayout layout;
  while (xml.readNextStartElement()) {
    if (xml.name() == PanelName) {
      const QXmlStreamAttributes attributes = xml.attributes();
      const auto id = DockPanelIdFromName(attributes.value(QStringLiteral("id")).toString());
      const auto known = [&](const TPanelState &panel) { return id && panel.Id == *id; };
      if (id && std::none_of(layout.Panels.cbegin(), layout.Panels.cend(), known))
        layout.Panels.append({*id, attributes.value(QStringLiteral("visible")) == QLatin1String("1"),
                              attributes.value(QStringLiteral("current")) == QLatin1String("1"),
                              attributes.value(QStringLiteral("autoHide")) == QLatin1String("1")});
      xml.skipCurrentElement();
    } else if (xml.name() == StateName) {
      layout.WindowState = QByteArray::fromBase64(xml.readElementText().toLatin1());
      if (layout.WindowState.size() > MaxWindowStateSize)
        return Unexpected(QStringLiteral("the window state is too large"));
    } else {
      xml.skipCurrentElement();
    }
  }
  if (xml.hasError())
    return Unexpected(xml.errorString());
  return layout;
}

QByteArray TProgramLayout::ToBytes() const {
  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeStartElement(RootName);
  xml.writeAttribute(QStringLiteral("version"), QString::number(Version));
  for (const TPanelState &panel : Panels) {
    xml.writeEmptyElement(PanelName);
    xml.writeAttribute(QStringLiteral("id"), QLatin1String(DockPanelInfo(panel.Id).ObjectName));
    xml.writeAttribute(QStringLiteral("visible"), Flag(panel.Visible));
    xml.writeAttribute(QStringLiteral("current"), Flag(panel.Current));
    xml.writeAttribute(QStringLiteral("autoHide"), Flag(panel.AutoHide));
  }
  xml.writeTextElement(StateName, QString::fromLatin1(WindowState.toBase64()));
  xml.writeEndElement();
  xml.writeEndDocument();
  return bytes;
}

tl::expected<void, QString> TProgramLayout::WriteToFile(const QString &filePath) const {
  const auto written = platform::TWholeFile::Write(filePath, ToBytes());
  if (!written)
    return tl::unexpected(written.error().Reason);
  return {};
}

} // namespace vantorel::ide
