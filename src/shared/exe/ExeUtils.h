#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <tl/expected.hpp>

class QFile;
class QIODevice;

namespace vantorel {

// The version strings a compiled app carries, in the order of the stub's slots.
struct TExeVersionStrings {
  QString CompanyName, FileDescription, FileVersion, InternalName, LegalCopyright, LegalTrademarks, OriginalFileName,
      ProgramID, ProductName, ProductVersion, Comments;
};

// Byte and resource work on programs for the compiled app file: appends an app archive to a program, finds and
// reads the archive appended to the running program, rewrites version strings and the main icon.
class TExeUtils {
public:
  using TOnProgressMax = std::function<void(TExeUtils *sender, qint64 max)>;
  using TOnProgressPos = std::function<void(TExeUtils *sender, qint64 pos)>;

  // The reading operations work on the running program; tests and tools may name another file.
  TExeUtils();
  explicit TExeUtils(const QString &runningExePath);

  // The running program's file has bytes after the end of its image.
  bool ExeHasAttachedStub() const;
  // Replaces the icon group "MAINICON" of the program with the images of the icon file.
  tl::expected<void, QString> ChangeExeIcon(const QString &exePath, const QString &icoPath);
  // The bytes after the running program's image, whole. The readers fail on a program without any.
  tl::expected<void, QString> GetZipFromExe(QByteArray &stream);
  // The same bytes mapped from the file instead of read, so that only what is used of them takes memory; read
  // where the file cannot be mapped. The file is opened in `file`, at the bytes' start, and must outlive them.
  tl::expected<QByteArray, QString> MapZipFromExe(QFile &file);
  // Appends the archive file's bytes unchanged; the program file is rewritten whole or left as it was.
  tl::expected<void, QString> AppendZipToExe(const QString &zipPath, const QString &exePath);
  // Writes the bytes after the running program's image to a file, as GetZipFromExe reads them.
  tl::expected<void, QString> ExtractZipFromExe(const QString &zipPath);
  // Writes the values into the slots of the program's version block, as a second version resource in the neutral
  // language. Values longer than their slot are cut. Does nothing when the program has no version block.
  void UpdateExeInfo(const QString &exePath, const TExeVersionStrings &strings);

  // Raised once before a copy with the bytes to copy, and after each chunk with the bytes copied so far.
  TOnProgressMax OnProgressMax;
  TOnProgressPos OnProgressPos;

private:
  qint64 GetRunningExeSize() const;
  static qint64 GetFileSizeByPath(const QString &path);
  // -1 when the running program's image cannot be read.
  qint64 GetImageEndOffset() const;
  struct TRegion {
    qint64 Start, Length;
  };
  // The bytes after the running program's image; none when there are none.
  std::optional<TRegion> AttachedRegion() const;
  // Opens the running program's file at its appended bytes and gives their length.
  tl::expected<qint64, QString> OpenAttachedRegion(QFile &file) const;
  tl::expected<void, QString> CopyStream(QIODevice &from, QIODevice &to, qint64 count, bool reportProgress);

  QString FRunningExePath;
};

} // namespace vantorel
