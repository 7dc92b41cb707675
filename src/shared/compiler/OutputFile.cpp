/*
 * Copies a source file into a randomly named partial file beside the final path, and on Commit
 * renames that file over the final path. CreateFrom sets the partial path that Commit renames and
 * the destructor removes. Commit clears that path, so a committed file is kept and an uncommitted
 * one is deleted.
 */
#include "shared/compiler/OutputFile.h"

#include "shared/core/StrUtils.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vantorel {

namespace {

const QString PartialSuffix = QStringLiteral(".part");

// For final name "App_Win64.exe" a partial file is named ".App_Win64.exe.<six random
// characters>.part", which is the form IsPartialName recognises.
QString PartialPrefix(const QString &finalFileName) { return u'.' + finalFileName + u'.'; }

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

tl::expected<void, QString> CopyInto(QFile &source, QFile &target) {
  char buffer[256 * 1024];
  for (;;) {
    const qint64 got = source.read(buffer, sizeof buffer);
    if (got < 0)
      return tl::make_unexpected(source.errorString());
    // A read of zero bytes ends the copy, and a short write counts as a failure.
    if (got == 0)
      return {};
    if (target.write(buffer, got) != got)
      return tl::make_unexpected(target.errorString());
  }
}

} // namespace

TOutputFile::TOutputFile(QString FinalPath) : FFinalPath(std::move(FinalPath)) {}

TOutputFile::~TOutputFile() {
  if (!FPartialPath.isEmpty())
    QFile::remove(FPartialPath);
}

tl::expected<void, QString> TOutputFile::CreateFrom(const QString &SourcePath) {
  QFile source(SourcePath);
  if (!source.open(QIODevice::ReadOnly))
    return tl::make_unexpected(source.errorString());
  const QFileInfo final(FFinalPath);
  QFile target;
  // A name no one holds: another build of the same app may be making its own beside it.
  for (int attempt = 0; attempt < 10 && !target.isOpen(); ++attempt) {
    target.setFileName(final.absolutePath() + u'/' + PartialPrefix(final.fileName()) +
                       TStrUtils::GetRandomString(6, QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789")) +
                       PartialSuffix);
    // NewOnly refuses a name that already exists. An OpenError, as from such a name, retries with
    // a new random name, at most ten times; any other error stops at once.
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly) && target.error() != QFileDevice::OpenError)
      break;
  }
  if (!target.isOpen())
    return tl::make_unexpected(target.errorString());
  // The path is recorded before copying, so the destructor also removes the partial file of a
  // failed copy.
  FPartialPath = target.fileName();
  auto copied = CopyInto(source, target);
  if (copied && !target.flush())
    copied = tl::make_unexpected(target.errorString());
  // Permissions are set only after the close and only when the copy and flush succeeded; the first
  // failure is the one returned.
  target.close();
  if (copied &&
      !QFile::setPermissions(FPartialPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                               QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther))
    copied = tl::make_unexpected(target.errorString());
  return copied;
}

tl::expected<void, QString> TOutputFile::Commit() {
  // One rename replaces the final file, a link of that name included, whole: never a moment without it.
  if (std::rename(QFile::encodeName(FPartialPath).constData(), QFile::encodeName(FFinalPath).constData()) != 0)
    return tl::make_unexpected(SystemReason(errno));
  // Cleared so that the destructor no longer tries to remove the file.
  FPartialPath.clear();
  return {};
}

bool TOutputFile::IsPartialName(const QString &FileName, const QString &FinalFileName) {
  return FileName.startsWith(PartialPrefix(FinalFileName)) && FileName.endsWith(PartialSuffix);
}

} // namespace vantorel
