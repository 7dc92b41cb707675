/*
 * Builds test programs laid out the way a compiled app is: a copy of a stub program, then a
 * password-protected app archive appended to it, then optional trailing bytes. Minimal fills in
 * the settings and members a start-up needs. Write puts the file together and throws
 * std::runtime_error at the first step that fails. DamageMember edits a written file in place.
 */
#include "CompiledApp.h"

#include "shared/archive/AppArchiveNames.h"
#include "shared/archive/AppArchiveWriter.h"
#include "shared/archive/ArchivePassword.h"
#include "shared/exe/ExeUtils.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QtEndian>
#include <stdexcept>

namespace vantorel::test {

TCompiledApp TCompiledApp::Minimal(const QString &appID, const QByteArray &module) {
  TCompiledApp app;
  app.Ini.WriteString(QStringLiteral("ID"), appID);
  app.Ini.WriteString(QStringLiteral("Name"), QStringLiteral("Test App"));
  app.Ini.WriteString(QStringLiteral("DirName"), QStringLiteral("testapp"));
  app.Ini.WriteString(QStringLiteral("IndexHtml"), QStringLiteral("index.html"));
  // The same module goes in under both names WebView2Loader gives, so either target finds it.
  app.Members[TAppArchiveNames::WebView2Loader(true)] = module;
  app.Members[TAppArchiveNames::WebView2Loader(false)] = module;
  app.Members[TAppArchiveNames::WebviewJavascript()] = QByteArray();
  app.Members[QStringLiteral("testapp/index.html")] = "<!DOCTYPE html><title>Index</title>";
  return app;
}

QString TCompiledApp::Write(const QString &path) const {
  // QFile::copy does not overwrite an existing file, so an earlier app at path is removed first.
  QFile::remove(path);
  if (!QFile::copy(Stub, path))
    throw std::runtime_error("cannot copy the stub");
  const QString zipPath = path + QStringLiteral(".zip");
  // An empty Password means the archive password from TArchivePassword.
  auto writer = TAppArchiveWriter::Create(zipPath, Password.isEmpty() ? TArchivePassword::Get() : Password);
  if (!writer)
    throw std::runtime_error(writer.error().toStdString());
  const auto add = [&writer](const QByteArray &bytes, const QString &name) {
    if (const auto added = (*writer)->AddBytes(bytes, name); !added)
      throw std::runtime_error(added.error().toStdString());
  };
  if (WithIni)
    add(Ini.ToBytes(), TAppArchiveNames::AppIni());
  // std::map visits the members sorted by name, so the archive has the same order on every run.
  for (const auto &[name, bytes] : Members)
    add(bytes, name);
  if (const auto closed = (*writer)->Close(); !closed)
    throw std::runtime_error(closed.error().toStdString());
  if (const auto appended = TExeUtils().AppendZipToExe(zipPath, path); !appended)
    throw std::runtime_error(appended.error().toStdString());
  QFile::remove(zipPath);
  if (!Trailer.isEmpty()) {
    QFile file(path);
    if (!file.open(QIODevice::Append) || file.write(Trailer) != Trailer.size())
      throw std::runtime_error("cannot append the trailer");
  }
  // The execute bit is added to whatever permissions the copy carried.
  QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
  return path;
}

void DamageMember(const QString &path, const QByteArray &memberName) {
  QByteArray bytes = ReadAll(path);
  // The local header is 30 bytes long, with the name right after it. When the name is absent,
  // indexOf gives -1, the header index becomes -31, and the check below throws.
  const qsizetype header = bytes.indexOf(memberName) - 30; // the local header comes first, the name at its end
  if (header <= 0 || bytes.mid(header, 4) != "PK\x03\x04")
    throw std::runtime_error("no local header for the member");
  // The data starts after the fixed 30 bytes, the name and the extra field. The lengths of the
  // last two are the little-endian 16-bit fields at offsets 26 and 28.
  const qsizetype data = header + 30 + qFromLittleEndian<quint16>(bytes.constData() + header + 26) +
                         qFromLittleEndian<quint16>(bytes.constData() + header + 28);
  bytes[data + 40] = char(bytes[data + 40] ^ 0x55); // beyond the 12 bytes that start the encrypted data
  WriteAll(path, bytes);
}

QString LoadableModulePath() { return QStringLiteral(VANTOREL_FAKE_BROWSER_MODULE); }

QByteArray LoadableModule() { return ReadAll(LoadableModulePath()); }

} // namespace vantorel::test
