/*
 * Reads one zip member through libzip in one of two ways. Without a cipher, libzip decompresses
 * the member and checks its checksum. With a traditional cipher, the stored bytes are read raw and
 * decrypted here, and the code compares the plain checksum with the one the directory records.
 * Read hands out at most the bytes still left and runs the end check when none remain. A failure
 * is kept and returned on every later call, and a checked member reads 0 from then on. CopyStored
 * moves an encrypted member into memory and closes its libzip file, so ReadStored serves later
 * reads from that buffer. The destructor releases the file and the owned archive handle.
 */
#include "shared/archive/AppArchiveMemberStream.h"

#include <algorithm>
#include <cstring>
#include <zip.h>

namespace vantorel {

namespace {

// Reads exactly size bytes of the open member; false when it ends or fails first.
bool ReadExactly(zip_file_t *file, char *data, qsizetype size) {
  // zip_fread may return fewer bytes than asked, so it is called again until size is met. A result
  // of 0 means the member ended early, and a negative result is an error.
  while (size > 0) {
    const zip_int64_t got = zip_fread(file, data, zip_uint64_t(size));
    if (got <= 0)
      return false;
    data += got;
    size -= qsizetype(got);
  }
  return true;
}

} // namespace

// FLeft starts at the full size and counts down as Read hands out bytes.
TAppArchiveMemberStream::TAppArchiveMemberStream(zip *ownZip, zip_file *file, quint64 size, quint32 crc,
                                                 std::optional<TTraditionalCipher> cipher)
    : FOwnZip(ownZip), FFile(file), FSize(size), FLeft(size), FCrc(crc), FCipher(std::move(cipher)) {}

TAppArchiveMemberStream::~TAppArchiveMemberStream() {
  // FFile is null after CopyStored has closed it.
  if (FFile)
    zip_fclose(FFile);
  // zip_discard closes the archive handle without writing anything back.
  if (FOwnZip)
    zip_discard(FOwnZip);
}

QString TAppArchiveMemberStream::FileError() const { return QString::fromUtf8(zip_file_strerror(FFile)); }

tl::expected<qsizetype, QString> TAppArchiveMemberStream::Read(char *data, qsizetype maxSize) {
  // A failure is kept, so every later Read returns the same error without touching the file.
  if (FFailure)
    return tl::make_unexpected(*FFailure);
  // Once the end has been checked, Read reports 0, which callers take as the member's end.
  if (FChecked)
    return 0;
  // A maxSize of 0 or less is treated as 1, and the result is capped at FLeft. For example, with
  // 300000 bytes left and a 262144-byte buffer, one call reads 262144 and the next reads 37856 and
  // runs the end check. An empty member reads 0 bytes and is checked on the first call.
  const qsizetype size = qsizetype(std::min<quint64>(FLeft, quint64(std::max<qsizetype>(maxSize, 1))));
  std::optional<QString> failure = FCipher ? ReadDecrypting(data, size) : ReadThroughLibrary(data, size);
  // FLeft is lowered only after a read that succeeded.
  if (!failure && (FLeft -= quint64(size)) == 0)
    failure = FCipher ? CheckDecrypted() : CheckLibraryEnd();
  if (failure) {
    FFailure = std::move(failure);
    return tl::make_unexpected(*FFailure);
  }
  FChecked = FLeft == 0;
  return size;
}

std::optional<QString> TAppArchiveMemberStream::CopyStored() {
  // The copy must start before the header or any data has been read, since ReadStored switches to
  // the buffer from the start of the stored bytes.
  if (!FCipher || FHeaderRead || FLeft != FSize)
    return QStringLiteral("only an unread member decrypted here can be copied");
  // The stored bytes are the cipher header followed by FSize bytes. An empty member stores
  // neither, and its buffer stays empty.
  FStored.resize(HasStoredBytes() ? qsizetype(TTraditionalCipher::HeaderSize + FSize) : 0);
  const bool whole = ReadExactly(FFile, FStored.data(), FStored.size());
  // The file is closed even when the copy fell short.
  zip_fclose(FFile);
  FFile = nullptr;
  if (!whole)
    return QStringLiteral("the member is cut short");
  return std::nullopt;
}

bool TAppArchiveMemberStream::ReadStored(char *data, qsizetype size) {
  if (FFile)
    return ReadExactly(FFile, data, size);
  // A request past the end of the buffer fails without copying anything.
  if (size > FStored.size() - FStoredAt)
    return false;
  std::memcpy(data, FStored.constData() + FStoredAt, size_t(size));
  FStoredAt += size;
  return true;
}

bool TAppArchiveMemberStream::HasStoredBytes() const { return FSize > 0; }

std::optional<QString> TAppArchiveMemberStream::ReadDecrypting(char *data, qsizetype size) {
  // An empty member stores no header either, so there is nothing to read or decrypt.
  if (!HasStoredBytes())
    return std::nullopt;
  if (!FHeaderRead) {
    char header[TTraditionalCipher::HeaderSize];
    if (!ReadStored(header, sizeof header))
      return QStringLiteral("the member is cut short");
    // The header is decrypted to move the cipher along, and the plain checksum is started only
    // after it.
    FCipher->Decrypt(header, sizeof header);
    FCipher->StartPlainCrc();
    FHeaderRead = true;
  }
  if (!ReadStored(data, size))
    return QStringLiteral("the member is cut short");
  FCipher->Decrypt(data, size);
  return std::nullopt;
}

// For an empty member, 0 is compared with the recorded checksum.
std::optional<QString> TAppArchiveMemberStream::CheckDecrypted() const {
  // A wrong password or damaged bytes: the checksum the directory records does not match.
  if ((HasStoredBytes() ? FCipher->PlainCrc() : 0) != FCrc)
    return QStringLiteral("the member's checksum is wrong (wrong password or damaged data)");
  return std::nullopt;
}

std::optional<QString> TAppArchiveMemberStream::ReadThroughLibrary(char *data, qsizetype size) {
  // An empty libzip error means zip_fread just returned 0 early, so the member is shorter than its
  // recorded size.
  if (!ReadExactly(FFile, data, size))
    return FileError().isEmpty() ? QStringLiteral("the member's size is wrong") : FileError();
  return std::nullopt;
}

std::optional<QString> TAppArchiveMemberStream::CheckLibraryEnd() const {
  // The library checks the checksum when the member's end is read; a member that holds more than its size fails too.
  char extra;
  // A read of one extra byte both reaches libzip's end-of-member check and catches data beyond the
  // recorded size.
  const zip_int64_t got = zip_fread(FFile, &extra, 1);
  if (got < 0)
    return FileError();
  if (got > 0)
    return QStringLiteral("the member's size is wrong");
  return std::nullopt;
}

} // namespace vantorel
