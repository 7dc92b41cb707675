#include "WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace vantorel::platform {

namespace {

// One level at a time, as the system walks the path: QDir::mkpath takes ".." as text, so after a link it would make
// another folder than the one the file then goes to.
void MakeParentFolders(const QString &filePath) {
  for (qsizetype slash = filePath.indexOf(u'/', 1); slash > 0; slash = filePath.indexOf(u'/', slash + 1))
    if (const QString folder = filePath.left(slash); !QFileInfo(folder).isDir())
      QDir().mkdir(folder);
}

} // namespace

tl::expected<void, TWholeFileError> TWholeFile::Write(const QString &path, const QByteArray &bytes,
                                                      TWholeFileOptions options) {
  return Write(
      path,
      [&bytes](QIODevice &device) -> tl::expected<void, QString> {
        if (device.write(bytes) != bytes.size())
          return tl::make_unexpected(device.errorString());
        return {};
      },
      options);
}

tl::expected<void, TWholeFileError> TWholeFile::Write(const QString &path, const TFill &fill,
                                                      TWholeFileOptions options) {
  using TStep = TWholeFileError::TStep;
  if (options.MakeFolders)
    MakeParentFolders(path);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return tl::make_unexpected(TWholeFileError{TStep::Open, file.errorString()});
  if (options.OwnerOnly)
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (const auto filled = fill(file); !filled)
    return tl::make_unexpected(TWholeFileError{TStep::Fill, filled.error()}); // the temporary file goes with `file`
  if (!file.commit())
    return tl::make_unexpected(TWholeFileError{TStep::Commit, file.errorString()});
  return {};
}

} // namespace vantorel::platform
