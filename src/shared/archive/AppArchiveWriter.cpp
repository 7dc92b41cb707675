/*
 * Collects members through AddFile and AddBytes, checking each name, size and count, and writes
 * nothing until Close. Close hands every member's source to TParallelEncryption, whose workers
 * read and encrypt ahead, while TArchiveWriting writes each member's local header, encrypted
 * pieces and data descriptor in the order added, then the central directory and end record, into a
 * temporary file. Only a complete file is renamed to the archive path. A header written before its
 * member's CRC is known gets the CRC patched in afterwards. OnItemProgress is called per member
 * and per piece; an abort marks the writer cancelled and drops the temporary file.
 */
#include "AppArchiveWriter.h"

#include "shared/archive/ParallelEncryption.h"
#include "shared/archive/ZipRecords.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QSet>
#include <QtEndian>
#include <cstdio>

namespace vantorel {

struct TAppArchiveWriter::TPrivate {
  struct TMember {
    QString Name;
    TParallelEncryption::TSource Source;
    TZipRecords::TEntry Entry;
  };

  QString ArchivePath;
  QByteArray Password;
  QList<TMember> Members;
  // Holds every added name, so a second member of the same name is refused.
  QSet<QString> Names;
  // Set by the first Close, even one that fails, so members can no longer be added and Close never
  // runs twice.
  bool Closed = false;
  bool Cancelled = false;
};

namespace {

using TStep = tl::expected<void, QString>;

tl::unexpected<QString> Failure(const QString &reason) { return tl::make_unexpected(reason); }

TStep AddMember(TAppArchiveWriter::TPrivate &d, const QString &name, TParallelEncryption::TSource source,
                const QDateTime &modified) {
  const auto failure = [&](const QString &reason) {
    return Failure(QStringLiteral("Cannot add \"%1\" to the archive: %2").arg(name, reason));
  };
  if (d.Closed)
    return failure(QStringLiteral("the archive is closed"));
  if (d.Names.contains(name))
    return failure(QStringLiteral("a member of that name is there already"));
  const QByteArray utf8 = name.toUtf8();
  // ZIP headers keep the name length in 16 bits, so a longer UTF-8 name could not be recorded.
  if (utf8.isEmpty() || utf8.size() > 0xFFFF)
    return failure(QStringLiteral("the name is empty or too long"));
  if (TZipRecords::StoredSize(quint64(source.Size)) > TZipRecords::MaxValue)
    return failure(QStringLiteral("the member is larger than an archive can hold"));
  if (d.Members.size() >= TZipRecords::MaxEntries)
    return failure(QStringLiteral("the archive holds as many members as it can"));
  TAppArchiveWriter::TPrivate::TMember member{name, std::move(source), {}};
  member.Entry.Name = utf8;
  member.Entry.Size = quint32(member.Source.Size);
  TZipRecords::SetDosTime(member.Entry, modified);
  // Computed from the finished entry, so it must follow SetDosTime.
  member.Source.CheckByte = TZipRecords::CheckByte(member.Entry);
  d.Members.append(std::move(member));
  d.Names.insert(name);
  return {};
}

// A short write counts as a failure as well as an error.
bool Write(QFileDevice &file, const QByteArray &bytes) { return file.write(bytes) == bytes.size(); }

// The CRC goes into the member's local header once its bytes are written.
bool PatchCrc(QFileDevice &file, const TZipRecords::TEntry &entry) {
  // Remembers the end, writes the 4 CRC bytes at LocalOffset + LocalCrcOffset, and seeks back so
  // the next member continues after this one; a member at offset 1000 gets its CRC at 1000 +
  // LocalCrcOffset.
  const qint64 end = file.pos();
  char crc[4];
  qToLittleEndian(entry.Crc32, crc);
  return file.seek(qint64(entry.LocalOffset) + TZipRecords::LocalCrcOffset) && file.write(crc, 4) == 4 &&
         file.seek(end);
}

// Writes the archive's members in order while workers read and encrypt those ahead.
class TArchiveWriting {
public:
  TArchiveWriting(TAppArchiveWriter &owner, TAppArchiveWriter::TPrivate &d) : FOwner(owner), d(d) {}

  TStep Run() {
    // The temporary file sits in the archive's own folder, so the rename in Commit stays within
    // one folder.
    FFile.setFileTemplate(d.ArchivePath + QStringLiteral(".XXXXXX"));
    if (!FFile.open())
      return Failure(QStringLiteral("Cannot write the archive: %1").arg(FFile.errorString()));
    QList<TParallelEncryption::TSource> sources;
    for (const auto &member : d.Members)
      sources.append(member.Source);
    // Workers may finish members ahead of the loop below, which takes their pieces strictly by
    // index.
    TParallelEncryption encryption(std::move(sources), d.Password);
    for (qsizetype i = 0; i < d.Members.size(); ++i)
      if (auto written = WriteMember(encryption, i); !written)
        return written;
    if (auto written = WriteDirectory(); !written)
      return written;
    return Commit();
  }

private:
  TStep WriteMember(TParallelEncryption &encryption, qsizetype index) {
    auto &member = d.Members[index];
    // Local offsets are 32-bit fields: a member starting past MaxValue could not be recorded.
    if (FFile.pos() > qint64(TZipRecords::MaxValue))
      return Failure(QStringLiteral("Cannot write the archive: it would be larger than 4 GiB"));
    member.Entry.LocalOffset = quint32(FFile.pos());
    // Small members are mostly encrypted whole before their turn: their header gets its CRC at once.
    const std::optional<quint32> crc = encryption.FinishedCrc32(index);
    // 0 is a placeholder when encryption is still running; it is patched after the member's bytes.
    member.Entry.Crc32 = crc.value_or(0);
    if (!Write(FFile, TZipRecords::LocalHeader(member.Entry)))
      return WriteFailure();
    qint64 done = 0;
    // The handler hears of each member once with done 0 before any of its bytes.
    if (!Report(member, done))
      return Cancelled();
    for (;;) {
      TParallelEncryption::TPiece piece = encryption.Next(index);
      if (piece.Kind == TParallelEncryption::TPiece::Failed)
        return Failure(QStringLiteral("Cannot add \"%1\" to the archive: %2").arg(member.Name, piece.Error));
      if (piece.Kind == TParallelEncryption::TPiece::End) {
        member.Entry.Crc32 = piece.Crc32;
        break;
      }
      if (!Write(FFile, piece.Bytes))
        return WriteFailure();
      done += piece.Plain;
      // Pieces that carry no plain bytes raise no progress.
      if (piece.Plain > 0 && !Report(member, done))
        return Cancelled();
    }
    // The descriptor always carries the final CRC; the header is patched only when it got the
    // placeholder.
    if (!Write(FFile, TZipRecords::DataDescriptor(member.Entry)) || (!crc && !PatchCrc(FFile, member.Entry)))
      return WriteFailure();
    return {};
  }

  // The complete archive takes the archive's name. Not synced to disk: it is an intermediate file of a build.
  TStep Commit() {
    if (!FFile.flush())
      return WriteFailure();
    // Closing before the rename leaves every byte under the temporary name before it becomes the
    // archive.
    FFile.close();
    if (std::rename(QFile::encodeName(FFile.fileName()).constData(), QFile::encodeName(d.ArchivePath).constData()) != 0)
      return Failure(QStringLiteral("Cannot write the archive \"%1\"").arg(d.ArchivePath));
    // Only after a successful rename; on any earlier failure the temporary file is removed with
    // the writer.
    FFile.setAutoRemove(false);
    return {};
  }

  TStep WriteDirectory() {
    const qint64 directoryOffset = FFile.pos();
    QByteArray directory;
    for (const auto &member : d.Members)
      directory += TZipRecords::CentralEntry(member.Entry);
    // The end record stores the directory's offset and size in 32 bits, so the directory must also
    // end within MaxValue.
    if (directoryOffset + directory.size() > qint64(TZipRecords::MaxValue))
      return Failure(QStringLiteral("Cannot write the archive: it would be larger than 4 GiB"));
    if (!Write(FFile, directory + TZipRecords::EndRecord(quint16(d.Members.size()), quint32(directory.size()),
                                                         quint32(directoryOffset))))
      return WriteFailure();
    return {};
  }

  // False when the handler asked to stop.
  bool Report(const TAppArchiveWriter::TPrivate::TMember &member, qint64 done) {
    bool abort = false;
    if (FOwner.OnItemProgress)
      FOwner.OnItemProgress(member.Name, done, member.Source.Size, abort);
    return !abort;
  }

  TStep Cancelled() {
    // This flag is what TAppArchiveWriter::Cancelled() reports.
    d.Cancelled = true;
    return Failure(QStringLiteral("Writing the archive was cancelled"));
  }

  TStep WriteFailure() { return Failure(QStringLiteral("Cannot write the archive: %1").arg(FFile.errorString())); }

  TAppArchiveWriter &FOwner;
  TAppArchiveWriter::TPrivate &d;
  QTemporaryFile FFile; // an archive not committed leaves nothing behind
};

} // namespace

TAppArchiveWriter::TAppArchiveWriter() : d(std::make_unique<TPrivate>()) {}

TAppArchiveWriter::~TAppArchiveWriter() = default;

tl::expected<std::unique_ptr<TAppArchiveWriter>, QString> TAppArchiveWriter::Create(const QString &archivePath,
                                                                                    const QString &password) {
  // Only the folder must exist; an archive file already there is replaced on success.
  if (!QFileInfo(QFileInfo(archivePath).absolutePath()).isDir())
    return tl::make_unexpected(QStringLiteral("Cannot create the archive \"%1\": no such folder").arg(archivePath));
  std::unique_ptr<TAppArchiveWriter> writer(new TAppArchiveWriter());
  writer->d->ArchivePath = archivePath;
  writer->d->Password = password.toUtf8();
  return writer;
}

tl::expected<void, QString> TAppArchiveWriter::AddFile(const QString &filePath, const QString &memberName) {
  const QFileInfo info(filePath);
  if (!info.isFile())
    return tl::make_unexpected(
        QStringLiteral("Cannot add \"%1\" to the archive: no file \"%2\"").arg(memberName, filePath));
  TParallelEncryption::TSource source;
  source.FilePath = filePath;
  // The size is fixed here; a file that changes before Close is read as it then is.
  source.Size = info.size();
  return AddMember(*d, memberName, std::move(source), info.lastModified());
}

tl::expected<void, QString> TAppArchiveWriter::AddBytes(const QByteArray &bytes, const QString &memberName) {
  TParallelEncryption::TSource source;
  source.Bytes = bytes;
  source.Size = bytes.size();
  return AddMember(*d, memberName, std::move(source), QDateTime::currentDateTime());
}

tl::expected<void, QString> TAppArchiveWriter::Close() {
  if (d->Closed)
    return tl::make_unexpected(QStringLiteral("The archive is already closed"));
  // Set before the empty check, so a refused Close still ends the writer.
  d->Closed = true;
  if (d->Members.isEmpty())
    return tl::make_unexpected(QStringLiteral("Cannot write the archive: it has no members"));
  return TArchiveWriting(*this, *d).Run();
}

bool TAppArchiveWriter::Cancelled() const { return d->Cancelled; }

} // namespace vantorel
