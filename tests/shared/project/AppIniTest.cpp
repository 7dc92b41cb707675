/*
 * Tests TAppIni, a reader and writer of one [App] section, together with TAppSettings, which turns
 * its fields into keys and back. Written files are UTF-16 LE with a byte order mark and CR LF
 * lines, with the keys in a fixed order. Reading also takes UTF-8, LF lines and keys in any letter
 * case. Typed reads fall back to the given default when the text does not parse.
 */
#include "shared/project/AppIni.h"
#include "shared/project/AppSettings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vantorel;
using vantorel::test::Utf16LeWithBom;

TEST(AppIni, WritesTheSettingsFileByteForByte) {
  TAppSettings settings;
  settings.ID = QStringLiteral("com.example.myapp");
  settings.DirName = QStringLiteral("myapp");
  settings.IndexHtml = QStringLiteral("index.html");
  // Every key is written, in this order, with a new project's defaults for all but the three set
  // above; the file ends with an empty line.
  const QString expected = QStringLiteral(
      "[App]\r\nID=com.example.myapp\r\nName=New App 1\r\nDirName=myapp\r\nIndexHtml=index.html\r\n"
      "Theme=Windows\r\nPassword=\r\n"
      "WebviewArguments=--disable-logging --disable-features=RendererCodeIntegrity "
      "--enable-features=msSpeechRecognition --autoplay-policy=no-user-gesture-required\r\n"
      "AllowDebug=0\r\nAllowZoom=0\r\nAllowContextMenu=0\r\nAllowInstances=0\r\nDynamicAppTitle=0\r\n"
      "EdgeInstaller=0\r\nExcludeMasks=\r\nTop=50\r\nLeft=50\r\nWidth=800\r\nHeight=600\r\nMaxWidth=0\r\n"
      "MaxHeight=0\r\nMinWidth=0\r\nMinHeight=0\r\nWindowStyle=0\r\nWindowOrder=0\r\nWindowBorder=2\r\n"
      "WindowState=0\r\nWindowPosition=0\r\nInstallFormColor=-16777190\r\nInstallIndicatorColor=1\r\n"
      "InstallIndicatorType=0\r\n\r\n");
  // Comparing bytes checks encoding, key order and line ends at once.
  EXPECT_EQ(settings.ToIniBytes(), Utf16LeWithBom(expected));
}

TEST(AppIni, SettingsSurviveAWriteAndARead) {
  TAppSettings settings;
  settings.ID = QStringLiteral("id");
  // The emoji lies outside the basic plane and is stored as a surrogate pair in UTF-16.
  settings.Name = QStringLiteral("Caf\u00e9 \U0001F600");
  // Blanks around the value and an "=" inside it must come back as they were.
  settings.Password = QStringLiteral("  p=w  ");
  settings.WebviewArguments = QStringLiteral(" --a ");
  settings.AllowZoom = true;
  settings.EdgeInstaller = true;
  settings.Top = -20;
  // 0x7FFFFFFF is the largest qint32.
  settings.InstallFormColor = 0x7FFFFFFF;
  EXPECT_EQ(TAppSettings::FromIni(TAppIni::FromBytes(settings.ToIniBytes())), settings);
}

// The runtime fills what a file lacks with its own defaults, which differ from a new project's in four keys; a key
// the file has wins over either.
TEST(AppIni, TheRuntimeReadsMissingKeysWithItsOwnDefaults) {
  // The file sets only Width and EdgeInstaller; every other key comes from the defaults passed in.
  const TAppIni ini = TAppIni::FromBytes("[App]\r\nWidth=640\r\nEdgeInstaller=0\r\n");
  const TAppSettings runtime = TAppSettings::FromIni(ini, TAppSettings::RuntimeDefaults());
  // A new project's settings with the runtime's Name, IndexHtml and WebviewArguments;
  // EdgeInstaller stays 0 because the file says so.
  TAppSettings expected;
  expected.Name = QString();
  expected.IndexHtml = QStringLiteral("index.html");
  expected.WebviewArguments = QString();
  expected.Width = 640;
  EXPECT_EQ(runtime, expected);
  // With no keys at all, the runtime's default turns EdgeInstaller on, while a new project's
  // default leaves it off.
  EXPECT_TRUE(TAppSettings::FromIni(TAppIni(), TAppSettings::RuntimeDefaults()).EdgeInstaller);
  EXPECT_FALSE(TAppSettings::FromIni(TAppIni()).EdgeInstaller);
}

TEST(AppIni, ReaderToleratesWhatOtherWritersDo) {
  const struct {
    const char *Name;
    QByteArray Bytes;
    QString Key, Expected;
  } cases[] = {
      {"key case", Utf16LeWithBom(QStringLiteral("[app]\r\nDIRNAME=x\r\n")), "DirName", "x"},
      {"LF lines, UTF-8", "[App]\nName=a\nTheme=b\n", "Theme", "b"},
      {"UTF-8 with BOM", "\xEF\xBB\xBF[App]\r\nName=\xC3\xA9\r\n", "Name", QStringLiteral("\u00e9")},
      {"blanks kept", Utf16LeWithBom(QStringLiteral("[App]\r\n WebviewArguments = --x \r\n")), "WebviewArguments",
       " --x "},
      {"first of equal keys", "[App]\r\nID=1\r\nid=2\r\n", "ID", "1"},
      {"other section", "[Other]\r\nID=1\r\n[App]\r\nName=n\r\n", "ID", "<none>"},
      {"before any section", "ID=1\r\n[App]\r\n", "ID", "<none>"},
      {"comment", "[App]\r\n;ID=1\r\n", "ID", "<none>"},
      {"garbage", QByteArray("\xFF\xFE\x00", 3), "ID", "<none>"},
      {"empty", QByteArray(), "ID", "<none>"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TAppIni::FromBytes(c.Bytes).ReadString(c.Key, QStringLiteral("<none>")), c.Expected) << c.Name;
}

// A value written on several lines ends at its first break; the rest stands on lines of its own.
TEST(AppIni, ALineBreakInAValueEndsIt) {
  TAppIni ini;
  // The value carries a CR LF, so the written file holds "--b" on a line of its own.
  ini.WriteString(QStringLiteral("WebviewArguments"), QStringLiteral("--a\r\n--b"));
  ini.WriteString(QStringLiteral("Theme"), QStringLiteral("Dark"));
  const TAppIni read = TAppIni::FromBytes(ini.ToBytes());
  EXPECT_EQ(read.ReadString(QStringLiteral("WebviewArguments"), {}), QStringLiteral("--a"));
  // The key written after the broken value is still found.
  EXPECT_EQ(read.ReadString(QStringLiteral("Theme"), {}), QStringLiteral("Dark"));
}

TEST(AppIni, NumbersAndBooleansFallBackToTheDefault) {
  // "12x" does not parse and gives the default; " -7 " parses once its blanks are trimmed. "2"
  // reads as true and "0" as false, but "yes" is no number and gives whatever default is passed.
  const TAppIni ini = TAppIni::FromBytes("[App]\r\nA=12x\r\nB= -7 \r\nC=2\r\nD=0\r\nE=yes\r\n");
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), 5), 5);
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("B"), 5), -7);
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("Missing"), 5), 5);
  EXPECT_TRUE(ini.ReadBool(QStringLiteral("C"), false));
  EXPECT_FALSE(ini.ReadBool(QStringLiteral("D"), true));
  EXPECT_TRUE(ini.ReadBool(QStringLiteral("E"), true));
  EXPECT_FALSE(ini.ReadBool(QStringLiteral("E"), false));
}

// Keys are found through an index, not by a pass over all earlier lines: this file would otherwise take minutes.
TEST(AppIni, AFileOfManyKeysIsReadWhole) {
  QByteArray text = "[App]\r\n";
  // 200000 keys; a lookup that scanned all earlier lines for each key would grow with the square
  // of that count.
  for (int i = 0; i < 200000; ++i)
    text += "Key" + QByteArray::number(i) + '=' + QByteArray::number(i) + "\r\n";
  const TAppIni ini = TAppIni::FromBytes(text);
  // The last key is found in another letter case.
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("key199999"), -1), 199999);
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("KEY0"), -1), 0);
}
