#pragma once

#include "shared/archive/TraditionalCipher.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <tl/expected.hpp>

struct zip;
struct zip_file;

namespace vantorel {

// One member of an app archive read from its first byte to its last, decrypted piece by piece, so a member of any
// size passes through a small buffer. The bytes are checked against the checksum the archive records: the read
// that would end the member fails instead when they do not match, so a damaged member never reads as complete.
// One thread at a time may use it; a stream with an archive handle of its own may move to another thread.
class TAppArchiveMemberStream {
public:
  ~TAppArchiveMemberStream();
  TAppArchiveMemberStream(const TAppArchiveMemberStream &) = delete;
  TAppArchiveMemberStream &operator=(const TAppArchiveMemberStream &) = delete;

  quint64 Size() const { return FSize; }
  // Fills data with up to maxSize (at least 1) next bytes: how many, 0 once the whole member was read and checked.
  // After a failure every read fails.
  tl::expected<qsizetype, QString> Read(char *data, qsizetype maxSize);

private:
  friend class TAppArchiveReader;
  // file is the open member; ownZip, when given, is the archive handle it came from, closed with the stream.
  // With a cipher the file gives the member's stored bytes, encryption header first, decrypted here; without one
  // the library decrypts and checks them.
  TAppArchiveMemberStream(zip *ownZip, zip_file *file, quint64 size, quint32 crc,
                          std::optional<TTraditionalCipher> cipher);

  // Reads the member's stored bytes into memory at once and lets go of its file, so that the stream may move to
  // another thread even though its file came from a handle others use. Only for a member decrypted here.
  std::optional<QString> CopyStored();
  // An empty member's stored bytes are its encryption header alone: nothing to decrypt, and libzip 1.11 gives no
  // stored bytes for any empty member (1.7 gives the header). Such a member is not read at all; its checksum is 0.
  bool HasStoredBytes() const;
  // Exactly size of the member's stored bytes, from its file or its copy; false when they end first.
  bool ReadStored(char *data, qsizetype size);
  // Each reads exactly size bytes, or says why not.
  std::optional<QString> ReadDecrypting(char *data, qsizetype size);
  std::optional<QString> ReadThroughLibrary(char *data, qsizetype size);
  // Each tells what is wrong with a member read to its end.
  std::optional<QString> CheckDecrypted() const;
  std::optional<QString> CheckLibraryEnd() const;
  QString FileError() const;

  zip *FOwnZip;
  zip_file *FFile; // null once the stored bytes are copied
  QByteArray FStored;
  qsizetype FStoredAt = 0;
  quint64 FSize;
  quint64 FLeft;
  quint32 FCrc;
  std::optional<TTraditionalCipher> FCipher;
  bool FHeaderRead = false;
  bool FChecked = false;
  std::optional<QString> FFailure;
};

} // namespace vantorel
