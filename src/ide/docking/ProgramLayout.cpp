/*
 * Reads and writes a layout as XML: a ProgramLayout root carrying a version, holding one empty
 * Panel element for each panel, with its state in attributes. Reading forgives the inside of a
 * file: elements other than Panel, unknown ids and repeated ids are passed over, and out-of-range
 * numbers fall back to defaults. A missing or open failing file, an oversized one, another root,
 * another version or broken XML fails the whole read with a reason instead.
 */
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
// Sizes and places beyond any screen are not taken.
constexpr int MaxCoordinate = 100000;

const QString RootName = QStringLiteral("ProgramLayout");
const QString PanelName = QStringLiteral("Panel");

// Reading takes only "1" as true, so a missing flag reads as false.
QString Flag(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

// The attribute as a number within [low, high]; fallback for anything else.
int Number(const QXmlStreamAttributes &attributes, const QString &name, int low, int high, int fallback) {
  bool ok = false;
  const int value = attributes.value(name).toInt(&ok);
  // Text that is no number, such as "12px", or a missing attribute also gives the fallback.
  return ok && value >= low && value <= high ? value : fallback;
}

TProgramLayout::TPanelState ReadPanel(TDockPanelId id, const QXmlStreamAttributes &attributes) {
  const auto flag = [&](const char *name) { return attributes.value(QLatin1String(name)) == QLatin1String("1"); };
  TProgramLayout::TPanelState panel{id, flag("visible"), flag("current"), flag("autoHide")};
  const int area = Number(attributes, QStringLiteral("area"), 0, 8, 0);
  // Only the single sides 1, 2, 4 and 8 of Qt's dock areas are kept; 3 or 5 pass the range yet
  // become 0, no area.
  panel.Area = area == 1 || area == 2 || area == 4 || area == 8 ? area : 0;
  panel.Extent = Number(attributes, QStringLiteral("extent"), 0, MaxCoordinate, 0);
  const QRect bounds(Number(attributes, QStringLiteral("x"), -MaxCoordinate, MaxCoordinate, 0),
                     Number(attributes, QStringLiteral("y"), -MaxCoordinate, MaxCoordinate, 0),
                     Number(attributes, QStringLiteral("width"), 0, MaxCoordinate, 0),
                     Number(attributes, QStringLiteral("height"), 0, MaxCoordinate, 0));
  // A width or height of 0 leaves the panel docked and its bounds at their default.
  panel.Floating = flag("floating") && !bounds.isEmpty();
  if (panel.Floating)
    panel.FloatingBounds = bounds;
  return panel;
}

tl::expected<TProgramLayout, QString> Unexpected(const QString &reason) { return tl::unexpected(reason); }

} // namespace

tl::expected<TProgramLayout, QString> TProgramLayout::ReadFromFile(const QString &filePath) {
  QFile file(filePath);
  if (!file.open(QIODevice::ReadOnly))
    return Unexpected(file.errorString());
  if (file.size() > MaxFileSize)
    return Unexpected(QStringLiteral("the file is too large"));
  // Reading one byte past the limit lets ReadFromBytes still see a file that grew after the size
  // check as too large.
  return ReadFromBytes(file.read(MaxFileSize + 1));
}

tl::expected<TProgramLayout, QString> TProgramLayout::ReadFromBytes(const QByteArray &bytes) {
  if (bytes.size() > MaxFileSize)
    return Unexpected(QStringLiteral("the file is too large"));
  QXmlStreamReader xml(bytes);
  if (!xml.readNextStartElement() || xml.name() != RootName)
    return Unexpected(QStringLiteral("not a layout file"));
  // The version is compared as text, so "01" does not match 1.
  if (xml.attributes().value(QStringLiteral("version")) != QString::number(Version))
    return Unexpected(QStringLiteral("another layout version"));
  TProgramLayout layout;
  // Each child of the root is skipped whole after reading its attributes, so nothing nested in it
  // is taken as a panel; the loop ends at the root's end.
  while (xml.readNextStartElement()) {
    const QXmlStreamAttributes attributes = xml.attributes();
    const auto id =
        xml.name() == PanelName ? DockPanelIdFromName(attributes.value(QStringLiteral("id")).toString()) : std::nullopt;
    const auto known = [&](const TPanelState &panel) { return id && panel.Id == *id; };
    // The first element naming an id wins; later ones with the same id are dropped.
    if (id && std::none_of(layout.Panels.cbegin(), layout.Panels.cend(), known))
      layout.Panels.append(ReadPanel(*id, attributes));
    xml.skipCurrentElement();
  }
  // Broken XML anywhere fails the read, even after panels were taken.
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
    // Without an area, no extent is written either; reading then gives 0 for both.
    if (panel.Area != 0) {
      xml.writeAttribute(QStringLiteral("area"), QString::number(panel.Area));
      xml.writeAttribute(QStringLiteral("extent"), QString::number(panel.Extent));
    }
    if (panel.Floating) {
      xml.writeAttribute(QStringLiteral("floating"), Flag(true));
      xml.writeAttribute(QStringLiteral("x"), QString::number(panel.FloatingBounds.x()));
      xml.writeAttribute(QStringLiteral("y"), QString::number(panel.FloatingBounds.y()));
      xml.writeAttribute(QStringLiteral("width"), QString::number(panel.FloatingBounds.width()));
      xml.writeAttribute(QStringLiteral("height"), QString::number(panel.FloatingBounds.height()));
    }
  }
  xml.writeEndElement();
  xml.writeEndDocument();
  return bytes;
}

tl::expected<void, QString> TProgramLayout::WriteToFile(const QString &filePath) const {
  const auto written = platform::TWholeFile::Write(filePath, ToBytes());
  // The write's own reason becomes the error text.
  if (!written)
    return tl::unexpected(written.error().Reason);
  return {};
}

} // namespace vantorel::ide
