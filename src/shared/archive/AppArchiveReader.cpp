#include "AppArchiveReader.h"

#include "shared/archive/TraditionalCipher.h"

#include <QtEndian>
#include <algorithm>
#include <zip.h>
#include <zlib.h>

namespace vantorel {

namespace {

constexpr qsizetype kEndRecordSize = 22;
constexpr qsizetype kZip64LocatorSize = 20;
// A member larger than this is not loaded into memory.
constexpr zip_uint64_t kMaxMemberSize = zip_uint64_t(1) << 31;
// Deflate expands at most about 1032 to 1: a member that claims more than that of its stored bytes is damaged.
constexpr zip_uint64_t kMaxDeflateRatio = 1032;
constexpr qsizetype kChunkSize = 65536;

quint32 U32(const QByteArray &bytes, qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); }
quint16 U16(const QByteArray &bytes, qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); }

// An end record at `at` that its own fields agree with: its comment fits and its central directory ends where
// the record (or the ZIP64 locator before it) begins.
bool IsEndRecord(const QByteArray &region, qsizetype at) {
  if (U32(region, at) != 0x06054b50 || at + kEndRecordSize + U16(region, at + 20) > region.size())
    return false;
  const quint32 directorySize = U32(region, at + 12);
  const quint32 directoryOffset = U32(region, at + 16);
  const bool hasZip64Locator = at >= kZip64LocatorSize && U32(region, at - kZip64LocatorSize) == 0x07064b50;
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
  return stat.size <= (stored ? stat.comp_size : stat.comp_size * kMaxDeflateRatio);
}

// Members as app archives hold them: stored and encrypted with the traditional cipher. These are decrypted here,
// several times faster than the library does it.
bool IsStoredAndEncrypted(const zip_stat_t &stat) {
  const zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD |
                              ZIP_STAT_CRC;
  return (stat.valid & needed) == needed && stat.comp_method == ZIP_CM_STORE &&
         stat.encryption_method == ZIP_EM_TRAD_PKWARE &&
         stat.comp_size == stat.size + zip_uint64_t(TTraditionalCipher::HeaderSize);
}

// Reads exactly size bytes of the open member; false when it ends or fails first.
bool ReadExactly(zip_file_t *file, char *data, qsizetype size) {
  while (size > 0) {
    const zip_int64_t got = zip_fread(file, data, zip_uint64_t(std::min<qsizetype>(size, kChunkSize)));
    if (got <= 0)
      return false;
    data += got;
    size -= qsizetype(got);
  }
  return true;
}

} // namespace

struct TAppArchiveReader::TPrivate {
  QByteArray Region;
  qsizetype Length = 0; // of the archive at the start of Region
  QByteArray Password;
  zip_t *Zip = nullptr;
};

TAppArchiveReader::TAppArchiveReader() : d(std::make_unique<TPrivate>()) {}

TAppArchiveReader::~TAppArchiveReader() { Close(); }

qsizetype TAppArchiveReader::ArchiveLength(const QByteArray &region) {
  for (qsizetype at = region.size() - kEndRecordSize; at >= 0; --at)
    if (IsEndRecord(region, at))
      return at + kEndRecordSize + U16(region, at + 20);
  return -1;
}

tl::expected<void, QString> TAppArchiveReader::Open(const QByteArray &region, const QString &password) {
  Close();
  const qsizetype length = ArchiveLength(region);
  if (length < 0)
    return tl::make_unexpected(QStringLiteral("The application data is not a ZIP archive"));
  d->Region = region;
  d->Length = length;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t *source = zip_source_buffer_create(d->Region.constData(), zip_uint64_t(length), 0, &error);
  if (source)
    d->Zip = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (!d->Zip) {
    const QString reason = OpenErrorText(&error);
    if (source)
      zip_source_free(source);
    zip_error_fini(&error);
    d->Region.clear();
    return tl::make_unexpected(QStringLiteral("Cannot open the application data: %1").arg(reason));
  }
  zip_error_fini(&error);
  d->Password = password.toUtf8();
  return {};
}

void TAppArchiveReader::Close() {
  if (d->Zip)
    zip_discard(d->Zip);
  d->Zip = nullptr;
  d->Region.clear();
}

bool TAppArchiveReader::IsOpen() const { return d->Zip != nullptr; }

QStringList TAppArchiveReader::MemberNames() const {
  QStringList names;
  if (!d->Zip)
    return names;
  const zip_int64_t count = zip_get_num_entries(d->Zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    // A name that is not UTF-8 could not be asked for again by its decoded text: such a member is not ours.
    const char *name = zip_get_name(d->Zip, zip_uint64_t(i), 0);
    if (name && !QByteArrayView(name).endsWith('/') && QByteArrayView(name).isValidUtf8())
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

tl::expected<QByteArray, QString> TAppArchiveReader::Extract(const QString &memberName) const {
  const auto failure = [&](const QString &reason) {
    return tl::make_unexpected(QStringLiteral("Cannot extract \"%1\": %2").arg(memberName, reason));
  };
  if (!d->Zip)
    return failure(QStringLiteral("no archive is open"));
  const zip_int64_t index = zip_name_locate(d->Zip, memberName.toUtf8().constData(), 0);
  zip_stat_t stat;
  if (index < 0 || zip_stat_index(d->Zip, zip_uint64_t(index), 0, &stat) < 0)
    return failure(QStringLiteral("no such member"));
  if ((stat.valid & ZIP_STAT_SIZE) && stat.size > kMaxMemberSize)
    return failure(QStringLiteral("the member is too large"));
  if (!PlausibleSize(stat, d->Length))
    return failure(QStringLiteral("the member's size is wrong"));
  if (IsStoredAndEncrypted(stat)) {
    auto bytes = ExtractStoredAndEncrypted(zip_uint64_t(index), stat.size, stat.crc);
    if (!bytes)
      return failure(bytes.error());
    return bytes;
  }
  zip_file_t *file = zip_fopen_index_encrypted(d->Zip, zip_uint64_t(index), 0, d->Password.constData());
  if (!file)
    return failure(QString::fromUtf8(zip_strerror(d->Zip)));
  // Even a plausible claimed size is not trusted with an allocation (a deflated member may claim a thousand times
  // its stored bytes): the bytes grow with what the member really holds. A stored one holds no more than the archive.
  QByteArray bytes;
  bytes.reserve(qsizetype(std::min(stat.size, zip_uint64_t(d->Length))));
  char chunk[kChunkSize];
  zip_int64_t got = 0;
  // Reading to the end lets the library check the member's checksum.
  while ((got = zip_fread(file, chunk, sizeof chunk)) > 0 && zip_uint64_t(bytes.size() + got) <= stat.size)
    bytes.append(chunk, qsizetype(got));
  const QString reason = QString::fromUtf8(zip_file_strerror(file));
  zip_fclose(file);
  if (got != 0 || zip_uint64_t(bytes.size()) != stat.size)
    return failure(got < 0 ? reason : QStringLiteral("the member's size is wrong"));
  return bytes;
}

tl::expected<QByteArray, QString> TAppArchiveReader::ExtractStoredAndEncrypted(quint64 index, quint64 size,
                                                                              quint32 crc) const {
  // The member's bytes as stored (the library reads them, decrypting nothing), decrypted in place.
  zip_file_t *file = zip_fopen_index(d->Zip, index, ZIP_FL_ENCRYPTED);
  if (!file)
    return tl::make_unexpected(QString::fromUtf8(zip_strerror(d->Zip)));
  char header[TTraditionalCipher::HeaderSize];
  QByteArray bytes(qsizetype(size), Qt::Uninitialized);
  const bool read = ReadExactly(file, header, sizeof header) && ReadExactly(file, bytes.data(), bytes.size());
  zip_fclose(file);
  if (!read)
    return tl::make_unexpected(QStringLiteral("the member is cut short"));
  TTraditionalCipher cipher(d->Password);
  cipher.Decrypt(header, sizeof header);
  cipher.Decrypt(bytes.data(), bytes.size());
  // A wrong password or damaged bytes: the checksum the directory records does not match.
  if (quint32(crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(bytes.constData()), size_t(size))) != crc)
    return tl::make_unexpected(QStringLiteral("the member's checksum is wrong (wrong password or damaged data)"));
  return bytes;
}

} // namespace vantorel
