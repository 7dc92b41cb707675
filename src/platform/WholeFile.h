#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <tl/expected.hpp>

class QIODevice;

namespace vantorel::platform {

// Why a whole-file write failed, and at which step; the file is as it was before.
struct TWholeFileError {
  enum class TStep { Open, Fill, Commit };
  TStep Step;
  QString Reason;
};

struct TWholeFileOptions {
  bool MakeFolders = false; // creates the missing folders of the path first
  bool OwnerOnly = false;   // readable and writable by its owner alone, for files that hold secrets
};

// Writes a file whole or not at all: the contents go to a temporary file beside it, which takes the file's place
// only once they are complete, so a failure or a crash midway never leaves a half-written file. An existing
// file's permissions are kept unless the options say otherwise.
class TWholeFile {
public:
  // Writes the contents into the device, or says why it could not.
  using TFill = std::function<tl::expected<void, QString>(QIODevice &device)>;

  static tl::expected<void, TWholeFileError> Write(const QString &path, const QByteArray &bytes,
                                                   TWholeFileOptions options = {});
  static tl::expected<void, TWholeFileError> Write(const QString &path, const TFill &fill,
                                                   TWholeFileOptions options = {});
};

} // namespace vantorel::platform
