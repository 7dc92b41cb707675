/*
 * Tests TProjectFileReader, which parses a project's XML and reads the children of its App element
 * as text, boolean, integer or CDATA content. Each reader returns nullopt for a missing element or
 * a value it does not accept.
 */
#include "shared/project/ProjectFileReader.h"

#include <gtest/gtest.h>

using namespace vantorel;

namespace {

// Builds the same head and tail a saved project has, with the given elements inside App.
QByteArray AppXml(const QByteArray &settings) {
  return "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Vantorel>\r\n  <App>\r\n" + settings +
         "  </App>\r\n</Vantorel>\r\n";
}

// LoadFromBytes' result is left aside; HasApp tells whether anything usable was found.
TProjectFileReader ReaderOf(const QByteArray &bytes) {
  TProjectFileReader reader;
  reader.LoadFromBytes(bytes);
  return reader;
}

} // namespace

TEST(ProjectFileReader, LocatesApp) {
  // App counts as the root or as a child of whatever root there is, but not deeper. A root that is
  // never closed, or no text at all, gives no App. A doubled byte order mark still reads.
  const struct {
    QByteArray Xml;
    bool HasApp;
  } cases[] = {
      {"<Vantorel><App><Name>n</Name></App></Vantorel>", true},
      {"<Other><App><Name>n</Name></App></Other>", true},
      {"<App><Name>n</Name></App>", true},
      {"<Vantorel><Inner><App><Name>n</Name></App></Inner></Vantorel>", false},
      {"<Vantorel></Vantorel>", false},
      {"<Vantorel><App><Name>n</Name></App>", false},
      {"", false},
      {"\xEF\xBB\xBF\xEF\xBB\xBF<Vantorel><App><Name>n</Name></App></Vantorel>", true},
      {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<App><Name>n</Name></App>", true},
  };
  for (const auto &c : cases) {
    const TProjectFileReader reader = ReaderOf(c.Xml);
    EXPECT_EQ(reader.HasApp(), c.HasApp) << c.Xml.constData();
    // Name is found exactly in the cases where App is.
    EXPECT_EQ(reader.Text("Name"), c.HasApp ? std::optional<QString>("n") : std::nullopt) << c.Xml.constData();
  }
}

TEST(ProjectFileReader, ConvertsValuesByType) {
  const TProjectFileReader reader = ReaderOf(AppXml(
      "<Name> \t\r\n spaced \u00a0 \r\n</Name><Empty></Empty><Entities>a &lt;&amp;&gt; b</Entities>"
      "<True>true</True><CapTrue>True</CapTrue><One>1</One><OneSpace>1 </OneSpace><Zero>0</Zero><False>false</False>"
      "<Yes>yes</Yes><Int>-16777190</Int><Plus>+7</Plus><Letters>abc</Letters><SpaceInt> 5</SpaceInt>"
      "<Big>2147483648</Big><Hex>$FF</Hex><Script>plain text</Script>"
      "<Cdata>\r\n      <![CDATA[  keep  <b>&amp; ]]>\r\n    </Cdata><Twice>first</Twice><Twice>second</Twice>"));
  // Blanks, tabs and line breaks are trimmed at both ends, but the no-break space stays.
  EXPECT_EQ(reader.Text("Name"), "spaced \u00a0");
  EXPECT_EQ(reader.Text("Empty"), "");
  EXPECT_EQ(reader.Text("Entities"), "a <&> b");
  EXPECT_EQ(reader.Text("Missing"), std::nullopt);
  EXPECT_EQ(reader.Text("name"), std::nullopt) << "element names count letter case";
  // Of two equal elements the first is read.
  EXPECT_EQ(reader.Text("Twice"), "first");

  const struct {
    const char *Name;
    std::optional<bool> Expected;
  } booleans[] = {{"True", true},   {"CapTrue", {}}, {"One", true}, {"OneSpace", {}}, {"Zero", false},
                  {"False", false}, {"Yes", {}},     {"Empty", {}}, {"Missing", {}}};
  for (const auto &b : booleans)
    EXPECT_EQ(reader.Boolean(b.Name), b.Expected) << b.Name;

  const struct {
    const char *Name;
    std::optional<qint32> Expected;
  } integers[] = {{"Int", -16777190}, {"Plus", 7}, {"Letters", {}}, {"SpaceInt", {}},
                  {"Big", {}},        {"Hex", {}}, {"Empty", {}},   {"Missing", {}}};
  for (const auto &i : integers)
    EXPECT_EQ(reader.Integer(i.Name), i.Expected) << i.Name;

  // The CDATA content comes back as stored: blanks inside kept, "&amp;" not decoded, and the line
  // breaks around the section dropped. An element holding plain text gives nullopt.
  EXPECT_EQ(reader.CData("Cdata"), "  keep  <b>&amp; ");
  EXPECT_EQ(reader.CData("Script"), std::nullopt);
  EXPECT_EQ(reader.CData("Missing"), std::nullopt);
}
