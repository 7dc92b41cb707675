#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <tl/expected.hpp>

namespace vantorel {

// Writes an app archive: a ZIP file whose members are all stored (no compression) and encrypted with the
// traditional PKWARE scheme under one password, names beyond ASCII flagged as UTF-8. Members are collected by the
// Add calls and written by Close, in the order added, into a temporary file that replaces the archive file only
// when complete. Close reads and encrypts members on worker threads; everything else stays on the calling thread.
class TAppArchiveWriter {
public:
  // Raised on the calling thread while Close writes a member: when it starts (done 0) and after each chunk.
  // Setting abort stops the writer; Close then fails and Cancelled() is true.
  using TOnItemProgress = std::function<void(const QString &memberName, qint64 done, qint64 total, bool &abort)>;

  static tl::expected<std::unique_ptr<TAppArchiveWriter>, QString> Create(const QString &archivePath,
                                                                          const QString &password);
  ~TAppArchiveWriter(); // an archive not closed is discarded
  TAppArchiveWriter(const TAppArchiveWriter &) = delete;
  TAppArchiveWriter &operator=(const TAppArchiveWriter &) = delete;

  // The file is read when Close writes it; its size is taken now.
  tl::expected<void, QString> AddFile(const QString &filePath, const QString &memberName);
  tl::expected<void, QString> AddBytes(const QByteArray &bytes, const QString &memberName);
  // Writes the archive; one without members is refused and the file left as it was.
  tl::expected<void, QString> Close();
  bool Cancelled() const;

  TOnItemProgress OnItemProgress;

  struct TPrivate;

private:
  TAppArchiveWriter();

  std::unique_ptr<TPrivate> d;
};

} // namespace vantorel
