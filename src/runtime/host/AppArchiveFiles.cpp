#include "runtime/host/AppArchiveFiles.h"

#include "runtime/host/MemberReply.h"
#include "runtime/host/ReplyWorkers.h"
#include "platform/WholeFile.h"
#include "shared/archive/AppArchiveMemberStream.h"
#include "shared/archive/AppArchiveReader.h"

#include <QCoreApplication>

namespace vantorel {

namespace {

// Piece by piece, so that memory stays bounded, and no further once the archive closes.
tl::expected<void, QString> CopyStream(TAppArchiveMemberStream &stream, const TReplyWorkers &workers, QIODevice &file) {
  QByteArray piece(TMemberReply::PieceSize, Qt::Uninitialized);
  for (;;) {
    if (workers.IsClosed())
      return tl::make_unexpected(QStringLiteral("The app's archive was closed."));
    const auto read = stream.Read(piece.data(), piece.size());
    if (!read)
      return tl::make_unexpected(read.error());
    if (*read == 0)
      return {};
    if (file.write(piece.constData(), *read) != *read)
      return tl::make_unexpected(file.errorString());
  }
}

} // namespace

TAppArchiveFiles::TAppArchiveFiles(const TAppArchiveReader &reader)
    : FReader(reader), FWorkers(std::make_shared<TReplyWorkers>()) {
  for (const QString &name : reader.MemberNames()) {
    const QString folded = FoldCase(name);
    if (!FNames.contains(folded))
      FNames.insert(folded, name);
  }
}

TAppArchiveFiles::~TAppArchiveFiles() { FWorkers->Close(); }

QString TAppArchiveFiles::FoldCase(const QString &name) {
  QString folded = name;
  for (QChar &c : folded)
    if (c >= u'A' && c <= u'Z')
      c = QChar(c.unicode() + (u'a' - u'A'));
  return folded;
}

tl::expected<QByteArray, QString> TAppArchiveFiles::ReadMember(const QString &memberName) const {
  const auto found = FNames.constFind(FoldCase(memberName));
  if (found == FNames.constEnd())
    return tl::make_unexpected(QStringLiteral("The app has no file \"%1\".").arg(memberName));
  return FReader.Extract(*found);
}

bool TAppArchiveFiles::HasMember(const QString &memberName) const { return FNames.contains(FoldCase(memberName)); }

std::optional<TAppArchiveFiles::TStoredMember> TAppArchiveFiles::FindStored(const QString &memberName) const {
  const auto found = FNames.constFind(FoldCase(memberName));
  if (found == FNames.constEnd())
    return std::nullopt;
  const auto stat = FReader.Stat(*found);
  return stat ? std::optional<TStoredMember>({*found, stat->Size}) : std::nullopt;
}

std::unique_ptr<QIODevice> TAppArchiveFiles::OpenMember(const QString &memberName) const {
  const auto member = FindStored(memberName);
  if (!member)
    return nullptr;
  // A small member is copied at once, which costs less than opening a handle, and decrypted off this thread all
  // the same. A large one is read on a handle of its own as the engine reads it, which its worker opens.
  if (member->Size < LargeAppFileSize) {
    auto stream = FReader.OpenStoredCopy(member->Name);
    return stream ? std::make_unique<TMemberReply>(std::move(*stream), FWorkers) : nullptr;
  }
  return std::make_unique<TMemberReply>(OpenerOf(member->Name), member->Size, FWorkers);
}

TMemberReply::TOpenStream TAppArchiveFiles::OpenerOf(const QString &storedName) const {
  // The workers end before the reader goes: this object closes them first.
  return [reader = &FReader, storedName] { return reader->OpenStream(storedName); };
}

bool TAppArchiveFiles::CopyMemberToFile(const QString &memberName, const QString &filePath, TOnCopied done) const {
  const auto member = FindStored(memberName);
  if (!member || member->Size < LargeAppFileSize)
    return false;
  // The workers outlive every job they run: closing them waits for the running ones.
  const TReplyWorkers *workers = FWorkers.get();
  return FWorkers->Start([openStream = OpenerOf(member->Name), workers, filePath, done = std::move(done)] {
    std::optional<QString> error;
    if (auto stream = openStream(); !stream)
      error = stream.error();
    else if (const auto written = platform::TWholeFile::Write(
                 filePath, [&](QIODevice &file) { return CopyStream(**stream, *workers, file); });
             !written)
      error = written.error().Reason;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [done, error] { done(error); }, Qt::QueuedConnection);
  });
}

} // namespace vantorel
