#include "AppArchiveWriter.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <zip.h>

namespace vantorel {

struct TAppArchiveWriter::TPrivate {
  TAppArchiveWriter *Owner = nullptr;
  zip_t *Zip = nullptr;
  QByteArray Password;
  bool Cancelled = false;
};

namespace {

QString ZipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  QString text = QString::fromUtf8(zip_error_strerror(&error));
  zip_error_fini(&error);
  return text;
}

// One member's data, read while the archive is written, so that each member reports its own progress.
struct TMemberSource {
  TAppArchiveWriter::TPrivate *Writer;
  QString Name;
  std::unique_ptr<QIODevice> Device;
  qint64 Size;
  time_t ModifiedTime;
  qint64 Done = 0;
  zip_error_t Error;

  // False when the handler asked to stop.
  bool Report() {
    bool abort = false;
    if (Writer->Owner->OnItemProgress)
      Writer->Owner->OnItemProgress(Name, Done, Size, abort);
    if (abort) {
      Writer->Cancelled = true;
      zip_error_set(&Error, ZIP_ER_CANCELLED, 0);
    }
    return !abort;
  }

  zip_int64_t Fail(int code) {
    zip_error_set(&Error, code, 0);
    return -1;
  }

  zip_int64_t Read(void *data, zip_uint64_t length) {
    const qint64 wanted = qMin<qint64>(qint64(length), Size - Done);
    const qint64 got = wanted > 0 ? Device->read(static_cast<char *>(data), wanted) : 0;
    // A source that shrank while being read ends the archive with an error rather than a short member.
    if (got < 0 || (got == 0 && Done < Size))
      return Fail(ZIP_ER_READ);
    Done += got;
    if (got > 0 && !Report())
      return -1;
    return got;
  }

  zip_int64_t Handle(void *data, zip_uint64_t length, zip_source_cmd_t command) {
    switch (command) {
    case ZIP_SOURCE_OPEN:
      Done = 0;
      if (!Device->open(QIODevice::ReadOnly))
        return Fail(ZIP_ER_OPEN);
      return Report() ? 0 : -1;
    case ZIP_SOURCE_READ:
      return Read(data, length);
    case ZIP_SOURCE_CLOSE:
      Device->close();
      return 0;
    case ZIP_SOURCE_STAT: {
      auto *stat = static_cast<zip_stat_t *>(data);
      zip_stat_init(stat);
      stat->size = zip_uint64_t(Size);
      stat->mtime = ModifiedTime;
      stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&Error, data, length);
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      return Fail(ZIP_ER_OPNOTSUPP);
    }
  }

  static zip_int64_t Callback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command) {
    auto *source = static_cast<TMemberSource *>(state);
    if (command == ZIP_SOURCE_FREE) {
      zip_error_fini(&source->Error);
      delete source;
      return 0;
    }
    return source->Handle(data, length, command);
  }
};

tl::expected<void, QString> AddMember(TAppArchiveWriter::TPrivate &d, const QString &name,
                                      std::unique_ptr<QIODevice> device, qint64 size, const QDateTime &modified) {
  const auto failure = [&](const QString &reason) {
    return tl::make_unexpected(QStringLiteral("Cannot add \"%1\" to the archive: %2").arg(name, reason));
  };
  if (!d.Zip)
    return failure(QStringLiteral("the archive is closed"));
  auto *state = new TMemberSource{&d, name, std::move(device), size, time_t(modified.toSecsSinceEpoch()), 0, {}};
  zip_error_init(&state->Error);
  zip_source_t *source = zip_source_function(d.Zip, &TMemberSource::Callback, state);
  if (!source) {
    zip_error_fini(&state->Error);
    delete state;
    return failure(QString::fromUtf8(zip_strerror(d.Zip)));
  }
  const zip_int64_t index = zip_file_add(d.Zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(source);
    return failure(QString::fromUtf8(zip_strerror(d.Zip)));
  }
  if (zip_set_file_compression(d.Zip, zip_uint64_t(index), ZIP_CM_STORE, 0) < 0 ||
      zip_file_set_encryption(d.Zip, zip_uint64_t(index), ZIP_EM_TRAD_PKWARE, d.Password.constData()) < 0)
    return failure(QString::fromUtf8(zip_strerror(d.Zip)));
  return {};
}

} // namespace

TAppArchiveWriter::TAppArchiveWriter() : d(std::make_unique<TPrivate>()) { d->Owner = this; }

TAppArchiveWriter::~TAppArchiveWriter() {
  if (d->Zip)
    zip_discard(d->Zip);
}

tl::expected<std::unique_ptr<TAppArchiveWriter>, QString> TAppArchiveWriter::Create(const QString &archivePath,
                                                                                     const QString &password) {
  std::unique_ptr<TAppArchiveWriter> writer(new TAppArchiveWriter());
  int error = 0;
  writer->d->Zip = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!writer->d->Zip)
    return tl::make_unexpected(QStringLiteral("Cannot create the archive \"%1\": %2").arg(archivePath,
                                                                                          ZipErrorText(error)));
  writer->d->Password = password.toUtf8();
  return writer;
}

tl::expected<void, QString> TAppArchiveWriter::AddFile(const QString &filePath, const QString &memberName) {
  const QFileInfo info(filePath);
  if (!info.isFile())
    return tl::make_unexpected(QStringLiteral("Cannot add \"%1\" to the archive: no file \"%2\"")
                                   .arg(memberName, filePath));
  return AddMember(*d, memberName, std::make_unique<QFile>(filePath), info.size(), info.lastModified());
}

tl::expected<void, QString> TAppArchiveWriter::AddBytes(const QByteArray &bytes, const QString &memberName) {
  auto buffer = std::make_unique<QBuffer>();
  buffer->setData(bytes);
  return AddMember(*d, memberName, std::move(buffer), bytes.size(), QDateTime::currentDateTime());
}

tl::expected<void, QString> TAppArchiveWriter::Close() {
  if (!d->Zip)
    return tl::make_unexpected(QStringLiteral("The archive is already closed"));
  // The library writes no archive without members: it removes the file instead.
  if (zip_get_num_entries(d->Zip, 0) == 0) {
    zip_discard(d->Zip);
    d->Zip = nullptr;
    return tl::make_unexpected(QStringLiteral("Cannot write the archive: it has no members"));
  }
  if (zip_close(d->Zip) == 0) {
    d->Zip = nullptr;
    return {};
  }
  const QString reason = QString::fromUtf8(zip_strerror(d->Zip));
  zip_discard(d->Zip);
  d->Zip = nullptr;
  return tl::make_unexpected(d->Cancelled ? QStringLiteral("Writing the archive was cancelled")
                                          : QStringLiteral("Cannot write the archive: %1").arg(reason));
}

bool TAppArchiveWriter::Cancelled() const { return d->Cancelled; }

} // namespace vantorel
