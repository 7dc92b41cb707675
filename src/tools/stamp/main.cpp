// Writes the runtime stub's resources into a built program, replacing any it had: the version block whose string
// slots the compiler later fills in place, and the icon group "MAINICON" with the images of an icon file.
#include "platform/ResourceUpdate.h"
#include "platform/Utf8Locale.h"
#include "platform/VersionInfo.h"
#include "shared/exe/IconFile.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

using namespace vantorel;
using platform::TResourceKey;
using platform::TVersionInfo;

namespace {

// Language and code page of every resource written here and of the version block's string table.
constexpr quint16 LanguageUsEnglish = 1033;
constexpr quint16 CodePageWindowsLatin1 = 1252;

// Text slots hold 255 characters, the two version slots 7; each a placeholder of exactly that length.
QByteArray StubVersionBlock() {
  const QString text(255, QLatin1Char(' '));
  const QString version = QStringLiteral("1.0.0.0");
  TVersionInfo::TFixedInfo fixed;
  fixed.FileVersionMS = fixed.ProductVersionMS = 0x00010000;
  fixed.FileOS = 4;   // 32-bit Windows
  fixed.FileType = 1; // application
  // FileVersion and ProductVersion get the seven-character placeholder; every other string slot
  // gets the 255 spaces.
  return TVersionInfo::Build(fixed, LanguageUsEnglish, CodePageWindowsLatin1,
                             {{QStringLiteral("CompanyName"), text},
                              {QStringLiteral("FileDescription"), text},
                              {QStringLiteral("FileVersion"), version},
                              {QStringLiteral("InternalName"), text},
                              {QStringLiteral("LegalCopyright"), text},
                              {QStringLiteral("LegalTrademarks"), text},
                              {QStringLiteral("OriginalFilename"), text},
                              {QStringLiteral("ProgramID"), text},
                              {QStringLiteral("ProductName"), text},
                              {QStringLiteral("ProductVersion"), version},
                              {QStringLiteral("Comments"), text}});
}

// The icon is loaded before the program is opened, so a bad icon file fails without touching the
// program.
tl::expected<void, QString> Stamp(const QString &programPath, const QString &iconPath) {
  const auto icon = TIconFile::Load(iconPath);
  if (!icon)
    return tl::make_unexpected(icon.error());
  auto update = platform::TResourceUpdate::Begin(programPath, true);
  if (!update)
    return tl::make_unexpected(update.error());
  update->Update({TResourceKey::Version(), TResourceKey::Id(1), LanguageUsEnglish}, StubVersionBlock());
  // Image i is stored under icon ID i + 1, so IDs count from 1; a three-image file fills IDs 1, 2
  // and 3.
  for (qsizetype i = 0; i < icon->Images().size(); ++i)
    update->Update({TResourceKey::Icon(), TResourceKey::Id(quint16(i + 1)), LanguageUsEnglish},
                   icon->Images()[i].Bytes);
  update->Update({TResourceKey::GroupIcon(), TResourceKey::Named(QStringLiteral("MAINICON")), LanguageUsEnglish},
                 icon->GroupBytes(0, 1, 1));
  // End's result is the outcome of the whole stamp.
  return update->End(false);
}

} // namespace

// arguments[0] is the tool itself, so exactly two user arguments are needed. The exit code is 2
// for a wrong argument count, 1 when stamping fails and 0 on success.
int main(int argc, char **argv) {
  vantorel::platform::ChooseUtf8Locale();
  QCoreApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  if (arguments.size() != 3) {
    std::fputs("Usage: vantorel_stamp <program> <icon file>\n", stderr);
    return 2;
  }
  const auto stamped = Stamp(arguments[1], arguments[2]);
  if (!stamped) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(stamped.error()));
    return 1;
  }
  return 0;
}
