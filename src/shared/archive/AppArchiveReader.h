#pragma once

#include "shared/archive/AppArchiveMemberStream.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <tl/expected.hpp>

namespace vantorel {

// Reads an app archive held in memory: the archive region of a compiled app, which may be followed by bytes of
// its own (signature data). Members are found by name and extracted with the password.
class TAppArchiveReader {
public:
  TAppArchiveReader();
  ~TAppArchiveReader();
  TAppArchiveReader(const TAppArchiveReader &) = delete;
  TAppArchiveReader &operator=(const TAppArchiveReader &) = delete;

  // Where the region lies in a file, when it does.
  struct TRegionFile {
    QString Path;
    qint64 Start = 0;
  };

  // The region is shared, not copied, and kept while the reader is open. With its file, streams read the file
  // instead of the region's memory: a region mapped from the file would otherwise take resident memory for every
  // member streamed through it.
  tl::expected<void, QString> Open(const QByteArray &region, const QString &password,
                                   std::optional<TRegionFile> file = std::nullopt);
  void Close();
  bool IsOpen() const;

  // Member names as stored, folders and names that are not UTF-8 left out.
  QStringList MemberNames() const;
  bool Contains(const QString &memberName) const;
  tl::expected<QByteArray, QString> Extract(const QString &memberName) const;
  // The member as a stream with an archive handle of its own, so it can be read on another thread while this reader
  // serves others. The region (or its file) must stay as it is while the stream lives. Any thread may open one
  // while the reader stays open: opening reads the archive's directory anew, not the reader's handle.
  tl::expected<std::unique_ptr<TAppArchiveMemberStream>, QString> OpenStream(const QString &memberName) const;
  // The member as a stream over a copy of its stored bytes, taken now on this reader's handle: it needs neither
  // the reader nor the region afterwards and can be read on another thread. For small members, whose own handle
  // would cost more than copying them; only members stored and encrypted as app archives hold them.
  tl::expected<std::unique_ptr<TAppArchiveMemberStream>, QString> OpenStoredCopy(const QString &memberName) const;
  // A member's size and CRC-32 as the archive's directory records them (extracting checks the bytes against
  // them), without reading the member; nothing for a member that is not there.
  struct TMemberStat {
    quint64 Size = 0;
    quint32 Crc32 = 0;
  };
  std::optional<TMemberStat> Stat(const QString &memberName) const;

  // Length of the ZIP archive at the start of region, up to the end of its end record and comment, the record
  // being searched from the end as for an archive with a trailing comment; -1 when there is none.
  static qsizetype ArchiveLength(const QByteArray &region);

private:
  // A new handle on the open region, or on its file when asked and known.
  tl::expected<zip *, QString> OpenHandle(bool onFile = false) const;
  // The member on zip, which the stream takes over when it is not the reader's own handle (even on failure).
  tl::expected<std::unique_ptr<TAppArchiveMemberStream>, QString> OpenMember(zip *zip, const QString &memberName,
                                                                             quint64 maxSize = ~quint64(0)) const;

  struct TPrivate;
  std::unique_ptr<TPrivate> d;
};

} // namespace vantorel
