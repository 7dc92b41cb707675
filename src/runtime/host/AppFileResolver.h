#pragma once

#include "runtime/host/BrowserFormProperties.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>
#include <optional>

namespace vantorel {

// One answered "file:///" request: the bytes and the MIME type to send with them.
struct TAppFileResponse {
  QByteArray Bytes;
  QString MimeType;
  // Set instead of Bytes for a large archive member: its bytes as they are decrypted.
  std::unique_ptr<QIODevice> Body;

  // The answer as one device to read, open: Body, or Bytes in a buffer.
  std::unique_ptr<QIODevice> TakeBody();
};

// Finds the file behind a "file:///" address: the app archive's member <AppDirName>/<path>, then
// <AppDirPath><path>, then the path itself as an absolute one. A member the archive lists is read from the archive
// only: where it cannot be read, the file is not there. The archive and folders are those of the properties
// at the time of each request, so a host that points its form at another folder is served from there at once.
class TAppFileResolver {
public:
  // The properties must outlive the resolver.
  explicit TAppFileResolver(const TBrowserFormProperties &properties) : FProperties(properties) {}

  // True for addresses this resolver answers: those that begin with "file:///" in any letter case.
  static bool IsAppFileAddress(const QString &address);
  // The file path of such an address: no query or fragment, percent escapes decoded as UTF-8.
  static QString PathOfAddress(const QString &address);
  // The "file:///" address of a plain path, absolute or relative to the app's folder. What an address would read
  // as its own syntax ("#", "?", "%", blanks) is escaped, so PathOfAddress gives the same path back.
  static QString AddressOfPath(const QString &path);
  // "text/javascript" for ".js" and ".mjs" in any case, else the type the extension gives.
  static QString MimeTypeOf(const QString &path);
  // The bytes of a file; nothing for a folder or a file that cannot be read.
  static std::optional<QByteArray> ReadFile(const QString &path);

  // True only for the app's own files: a member of the app's folder in the archive or, without an archive, a
  // file inside AppDirPath (links followed). Whatever else Resolve serves comes from outside the app.
  bool IsAppDocument(const QString &address) const;
  // Whether Resolve would find a file for the address (it may still fail to read it).
  bool Holds(const QString &address) const;
  // Nothing when the address is not a file address or no source holds the file.
  std::optional<TAppFileResponse> Resolve(const QString &address) const;
  // As Resolve, but a large file comes as a Body read while the web engine reads it, on the engine's thread: an
  // archive member decrypted by a worker, a file from disk as it is.
  std::optional<TAppFileResponse> Open(const QString &address) const;
  // As Open, but from the disk only, never from the archive: what a document from outside the app may read.
  std::optional<TAppFileResponse> OpenOnDisk(const QString &address) const;

private:
  bool HasArchive() const;
  bool ListsMember(const QString &path) const;
  QString MemberName(const QString &path) const;
  // The file of the folder for path, else the path itself as an absolute one; when restricted, only a file of the
  // folder that lies inside it (links followed) and has no other name.
  std::optional<QString> DiskPath(const QString &path) const;
  bool InsideAppDir(const QString &filePath) const;
  static bool HasOneLink(const QString &filePath);
  std::optional<QByteArray> ReadFromDisk(const QString &path) const;
  // The large file of the folders for path, open; nothing when it is small or not there.
  std::unique_ptr<QIODevice> OpenLargeFile(const QString &path) const;
  // The path of a file address that may name a file; nothing for other addresses and control characters.
  static std::optional<QString> FilePathOf(const QString &address);

  const TBrowserFormProperties &FProperties;
};

} // namespace vantorel
