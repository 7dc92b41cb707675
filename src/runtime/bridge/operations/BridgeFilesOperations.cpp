#include "runtime/bridge/operations/BridgeFilesOperations.h"

#include "runtime/bridge/BridgeMembers.h"
#include "shared/project/AppSettings.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>

namespace vantorel {

TBridgeReply TBridgeFilesOperations::FileExists(const QJsonObject &data) {
  const auto path = FHost.ResolvePathMember(data, QStringLiteral("filePath"));
  if (!path)
    return path.error();
  return TBridgeReply::Boolean(QFileInfo(*path).isFile());
}

TBridgeReply TBridgeFilesOperations::DeleteFile(const QJsonObject &data) {
  const auto path = FHost.ResolvePathMember(data, QStringLiteral("filePath"));
  if (!path)
    return path.error();
  // A folder is no file: only its link may go.
  const QFileInfo info(*path);
  return TBridgeReply::Boolean((info.isSymLink() || !info.isDir()) && QFile::remove(*path));
}

TBridgeReply TBridgeFilesOperations::WriteTextFile(const QJsonObject &data) {
  const auto path = FHost.ResolvePathMember(data, QStringLiteral("filePath"));
  if (!path)
    return path.error();
  return WriteFileWhole(*path, TextFileBytes(TBridgeMembers::Read(data, "contents")), true);
}

void TBridgeFilesOperations::ExtractFile(const QJsonObject &data, const TBridgeResponder &reply) {
  const auto extraction = ReadExtraction(data);
  if (!extraction)
    return reply(extraction.error());
  const auto &[entry, targetFile] = *extraction;
  const IAppFiles *archive = FHost.AppArchive();
  // A large member is copied off the window's thread, which goes on serving the page meanwhile.
  const auto copied = [reply](const std::optional<QString> &error) {
    reply(error ? TBridgeReply::Failure(*error) : TBridgeReply::Boolean(true));
  };
  if (archive->CopyMemberToFile(entry, targetFile, copied))
    return;
  // A member that is there and cannot be read (damaged) says why, as a large one does.
  const auto bytes = archive->ReadMember(entry);
  // Relative targets are relative to the process's folder, as the page gave them.
  reply(bytes ? WriteFileWhole(targetFile, *bytes, false) : TBridgeReply::Failure(bytes.error()));
}

tl::expected<TBridgeFilesOperations::TExtraction, TBridgeReply>
TBridgeFilesOperations::ReadExtraction(const QJsonObject &data) const {
  const QString sourceFile = TBridgeMembers::Read(data, "sourceFile");
  if (sourceFile.isEmpty())
    return tl::make_unexpected(TBridgeReply::Failure(QStringLiteral("Missing sourceFile")));
  const QString targetFile = TBridgeMembers::Read(data, "targetFile");
  if (targetFile.isEmpty())
    return tl::make_unexpected(TBridgeReply::Failure(QStringLiteral("Missing targetFile")));
  if (auto refused = IBridgeHost::RefusePath(QStringLiteral("sourceFile"), sourceFile))
    return tl::make_unexpected(*refused);
  if (auto refused = IBridgeHost::RefusePath(QStringLiteral("targetFile"), targetFile))
    return tl::make_unexpected(*refused);
  const TAppSettings *settings = FHost.AppSettings();
  const QString dirName = settings ? settings->DirName : QString();
  const QString entry = dirName + sourceFile;
  if (!FHost.AppArchive() || !IsAppFileEntry(dirName, entry) || !FHost.AppArchive()->HasMember(entry))
    return tl::make_unexpected(TBridgeReply::Failure(QStringLiteral("File not found")));
  return TExtraction{entry, targetFile};
}

QByteArray TBridgeFilesOperations::TextFileBytes(const QString &contents) {
  QByteArray bytes("\xEF\xBB\xBF");
  if (contents.isEmpty())
    return bytes;
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  QStringList lines = contents.split(lineBreak);
  if (lines.size() > 1 && lines.last().isEmpty())
    lines.removeLast(); // a final line break ends the last line, it starts none
  return bytes + (lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8();
}

TBridgeReply TBridgeFilesOperations::WriteFileWhole(const QString &path, const QByteArray &bytes, bool makeFolders) {
  const auto written = platform::TWholeFile::Write(path, bytes, {.MakeFolders = makeFolders});
  return written ? TBridgeReply::Boolean(true) : TBridgeReply::Failure(written.error().Reason);
}

bool TBridgeFilesOperations::IsAppFileEntry(const QString &dirName, const QString &entry) {
  // The settings file and everything else beside the app's folder stay inside the archive.
  return !dirName.isEmpty() && entry.startsWith(dirName + QLatin1Char('/'), Qt::CaseInsensitive) &&
         !entry.contains(QLatin1Char('\\')) && QDir::cleanPath(entry) == entry;
}

} // namespace vantorel
