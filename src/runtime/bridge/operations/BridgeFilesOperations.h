#pragma once

#include "runtime/bridge/BridgeHost.h"
#include "runtime/bridge/BridgeReply.h"

#include <QByteArray>
#include <tl/expected.hpp>

class QJsonObject;

namespace vantorel {

// The operations on single files, and the whole-file writing that the file-making operations share.
class TBridgeFilesOperations {
public:
  explicit TBridgeFilesOperations(const IBridgeHost &host) : FHost(host) {}

  TBridgeReply FileExists(const QJsonObject &data);
  TBridgeReply DeleteFile(const QJsonObject &data);
  TBridgeReply WriteTextFile(const QJsonObject &data);
  // Replies at once, or later for a large member, which is copied off the window's thread.
  void ExtractFile(const QJsonObject &data, const TBridgeResponder &reply);

  // UTF-8 with a byte-order mark, every line (the last one too) ended by CR LF.
  static QByteArray TextFileBytes(const QString &contents);
  // The file becomes bytes whole, or keeps what it held; its missing folders are made first when asked. The reply
  // is true, or the reason.
  static TBridgeReply WriteFileWhole(const QString &path, const QByteArray &bytes, bool makeFolders);
  // Whether entry names a file of the app's own folder in the archive, and nothing above it.
  static bool IsAppFileEntry(const QString &dirName, const QString &entry);

private:
  struct TExtraction {
    QString Entry;      // the archive member
    QString TargetFile; // as the page gave it
  };
  // What extractFile's data names, or the failure to reply.
  tl::expected<TExtraction, TBridgeReply> ReadExtraction(const QJsonObject &data) const;

  const IBridgeHost &FHost;
};

} // namespace vantorel
