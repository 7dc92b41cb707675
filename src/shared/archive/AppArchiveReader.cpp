#include "AppArchiveReader.h"

#include "shared/archive/AppArchiveMemberStream.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <zip.h>

namespace vantorel {

namespace {

constexpr qsizetype EndRecordSize = 22;
constexpr qsizetype Zip64LocatorSize = 20;
// A member larger than this is not loaded into memory.
constexpr zip_uint64_t MaxMemberSize = zip_uint64_t(1) << 31;
// Deflate expands at most about 1032 to 1: a member that claims more than that of its stored bytes is damaged.
constexpr zip_uint64_t MaxDeflateRatio = 1032;
// What a member whose size is not trusted with one allocation grows by.
constexpr qsizetype ChunkSize = 1 << 20;

quint32 U32(const QByteArray &bytes, qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); }
quint16 U16(const QByteArray &bytes, qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); }

// An end record at `at` that its own fields agree with: its comment fits and its central directory ends where
// the record (or the ZIP64 locator before it) begins.
bool IsEndRecord(const QByteArray &region, qsizetype at) {
  if (U32(region, at) != 0x06054b50 || at + EndRecordSize + U16(region, at + 20) > region.size())
    return false;
  const quint32 directorySize = U32(region, at + 12);
  const quint32 directoryOffset = U32(region, at + 16);
  const bool hasZip64Locator = at >= Zip64LocatorSize && U32(region, at - Zip64LocatorSize) == 0x07064b50;
  if (hasZip64Locator)
    return true;
  return quint64(directoryOffset) + directorySize == quint64(at);
}

QString OpenErrorText(zip_error_t *error) { return QString::fromUtf8(zip_error_strerror(error)); }

// Whether the size a member claims fits the bytes it has in the archive, so that a damaged or crafted entry cannot
// make the reader reserve memory for data that is not there.
bool PlausibleSize(const zip_stat_t &stat, qsizetype archiveLength) {
  if (!(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_COMP_SIZE) ||
      stat.comp_size > zip_uint64_t(archiveLength))
    return false;
  const bool stored = (stat.valid & ZIP_STAT_COMP_METHOD) && stat.comp_method == ZIP_CM_STORE;
  return stat.size <= (stored ? stat.comp_size : stat.comp_size * MaxDeflateRatio);
}

// Members as app archives hold them: stored and encrypted with the traditional cipher.
bool IsStoredAndEncrypted(const zip_stat_t &stat) {
  const zip_uint64_t needed =
      ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_CRC;
  return (stat.valid & needed) == needed && stat.comp_method == ZIP_CM_STORE &&
         stat.encryption_method == ZIP_EM_TRAD_PKWARE &&
         stat.comp_size == stat.size + zip_uint64_t(TTraditionalCipher::HeaderSize);
}

} // namespace

struct TAppArchiveReader::TPrivate {
  QByteArray Region;
  qsizetype Length = 0; // of the archive at the start of Region
  QByteArray Password;
  std::optional<TRegionFile> File;
  zip_t *Zip = nullptr;
};

TAppArchiveReader::TAppArchiveReader() : d(std::make_unique<TPrivate>()) {}

TAppArchiveReader::~TAppArchiveReader() { Close(); }

qsizetype TAppArchiveReader::ArchiveLength(const QByteArray &region) {
  for (qsizetype at = region.size() - EndRecordSize; at >= 0; --at)
    if (IsEndRecord(region, at))
      return at + EndRecordSize + U16(region, at + 20);
  return -1;
}

tl::expected<void, QString> TAppArchiveReader::Open(const QByteArray &region, const QString &password,
                                                    std::optional<TRegionFile> file) {
  Close();
  const qsizetype length = ArchiveLength(region);
  if (length < 0)
    return tl::make_unexpected(QStringLiteral("The application data is not a ZIP archive"));
  d->Region = region;
  d->Length = length;
  auto zip = OpenHandle();
  if (!zip) {
    d->Region.clear();
    return tl::make_unexpected(QStringLiteral("Cannot open the application data: %1").arg(zip.error()));
  }
  d->Zip = *zip;
  d->Password = password.toUtf8();
  d->File = std::move(file);
  return {};
}

tl::expected<zip_t *, QString> TAppArchiveReader::OpenHandle(bool onFile) const {
  zip_error_t error;
  zip_error_init(&error);
  zip_t *zip = nullptr;
  zip_source_t *source = onFile && d->File
                             ? zip_source_file_create(QFile::encodeName(d->File->Path).constData(),
                                                      zip_uint64_t(d->File->Start), zip_int64_t(d->Length), &error)
                             : zip_source_buffer_create(d->Region.constData(), zip_uint64_t(d->Length), 0, &error);
  if (source)
    zip = zip_open_from_source(source, ZIP_RDONLY, &error);
  const QString reason = OpenErrorText(&error);
  if (!zip && source)
    zip_source_free(source);
  zip_error_fini(&error);
  if (!zip)
    return tl::make_unexpected(reason);
  return zip;
}

void TAppArchiveReader::Close() {
  if (d->Zip)
    zip_discard(d->Zip);
  d->Zip = nullptr;
  d->Region.clear();
  d->File.reset();
}

bool TAppArchiveReader::IsOpen() const { return d->Zip != nullptr; }

QStringList TAppArchiveReader::MemberNames() const {
  QStringList names;
  if (!d->Zip)
    return names;
  const zip_int64_t count = zip_get_num_entries(d->Zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    // Only names that ask for this very member again: one that is not UTF-8, a second of the same name, or one
    // the library does not find by it (libzip 1.11, a name beginning with control characters) is not ours.
    const char *name = zip_get_name(d->Zip, zip_uint64_t(i), 0);
    if (name && !QByteArrayView(name).endsWith('/') && QByteArrayView(name).isValidUtf8() &&
        zip_name_locate(d->Zip, name, 0) == i)
      names.append(QString::fromUtf8(name));
  }
  return names;
}

bool TAppArchiveReader::Contains(const QString &memberName) const {
  return d->Zip && zip_name_locate(d->Zip, memberName.toUtf8().constData(), 0) >= 0;
}

std::optional<TAppArchiveReader::TMemberStat> TAppArchiveReader::Stat(const QString &memberName) const {
  if (!d->Zip)
    return std::nullopt;
  zip_stat_t stat;
  if (zip_stat(d->Zip, memberName.toUtf8().constData(), 0, &stat) < 0 || !(stat.valid & ZIP_STAT_SIZE) ||
      !(stat.valid & ZIP_STAT_CRC))
    return std::nullopt;
  return TMemberStat{stat.size, stat.crc};
}

tl::expected<std::unique_ptr<TAppArchiveMemberStream>, QString>
TAppArchiveReader::OpenStream(const QString &memberName) const {
  if (!d->Zip)
    return tl::make_unexpected(QStringLiteral("no archive is open"));
  // A file that cannot be read as the archive leaves the region's memory, which always can.
  auto zip = OpenHandle(true);
  if (!zip && d->File)
    zip = OpenHandle(false);
  if (!zip)
    return tl::make_unexpected(zip.error());
  return OpenMember(*zip, memberName);
}

tl::expected<std::unique_ptr<TAppArchiveMemberStream>, QString>
TAppArchiveReader::OpenStoredCopy(const QString &memberName) const {
  if (!d->Zip)
    return tl::make_unexpected(QStringLiteral("no archive is open"));
  auto stream = OpenMember(d->Zip, memberName, MaxMemberSize);
  if (!stream)
    return stream;
  if (const auto failure = (*stream)->CopyStored())
    return tl::make_unexpected(*failure);
  return stream;
}

tl::expected<std::unique_ptr<TAppArchiveMemberStream>, QString>
TAppArchiveReader::OpenMember(zip_t *zip, const QString &memberName, quint64 maxSize) const {
  const bool ownZip = zip != d->Zip;
  const auto failure = [&](const QString &reason) {
    if (ownZip)
      zip_discard(zip);
    return tl::make_unexpected(reason);
  };
  const zip_int64_t index = zip_name_locate(zip, memberName.toUtf8().constData(), 0);
  zip_stat_t stat;
  if (index < 0 || zip_stat_index(zip, zip_uint64_t(index), 0, &stat) < 0)
    return failure(QStringLiteral("no such member"));
  if ((stat.valid & ZIP_STAT_SIZE) && stat.size > maxSize)
    return failure(QStringLiteral("the member is too large"));
  if (!PlausibleSize(stat, d->Length) || !(stat.valid & ZIP_STAT_CRC))
    return failure(QStringLiteral("the member's size is wrong"));
  // Members as app archives hold them are read as stored (the library decrypting nothing) and decrypted by the
  // stream, several times faster than the library does it; others the library decrypts and checks itself.
  const bool ours = IsStoredAndEncrypted(stat);
  zip_file_t *file = ours ? zip_fopen_index(zip, zip_uint64_t(index), ZIP_FL_ENCRYPTED)
                          : zip_fopen_index_encrypted(zip, zip_uint64_t(index), 0, d->Password.constData());
  if (!file)
    return failure(QString::fromUtf8(zip_strerror(zip)));
  std::optional<TTraditionalCipher> cipher;
  if (ours)
    cipher.emplace(d->Password);
  return std::unique_ptr<TAppArchiveMemberStream>(
      new TAppArchiveMemberStream(ownZip ? zip : nullptr, file, stat.size, stat.crc, std::move(cipher)));
}

tl::expected<QByteArray, QString> TAppArchiveReader::Extract(const QString &memberName) const {
  const auto failure = [&](const QString &reason) {
    return tl::make_unexpected(QStringLiteral("Cannot extract \"%1\": %2").arg(memberName, reason));
  };
  if (!d->Zip)
    return failure(QStringLiteral("no archive is open"));
  const auto stream = OpenMember(d->Zip, memberName, MaxMemberSize);
  if (!stream)
    return failure(stream.error());
  // Even a plausible claimed size is not trusted with an allocation (a deflated member may claim a thousand times
  // its stored bytes): what is reserved at once is no more than the archive, and the bytes grow with what the
  // member really holds.
  const quint64 size = (*stream)->Size();
  QByteArray bytes;
  bytes.reserve(qsizetype(std::min(size, quint64(d->Length))));
  while (quint64(bytes.size()) < size) {
    const qsizetype at = bytes.size();
    const qsizetype piece =
        qsizetype(std::min(size - quint64(at), quint64(std::max(ChunkSize, bytes.capacity() - at))));
    bytes.resize(at + piece);
    const auto read = (*stream)->Read(bytes.data() + at, piece);
    if (!read)
      return failure(read.error());
    bytes.resize(at + *read);
  }
  // The read that ends the member checks it, an empty member included.
  char end;
  if (const auto read = (*stream)->Read(&end, 1); !read || *read != 0)
    return failure(read ? QStringLiteral("the member's size is wrong") : read.error());
  return bytes;
}

} // namespace vantorel
