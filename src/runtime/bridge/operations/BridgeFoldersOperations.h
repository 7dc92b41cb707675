#pragma once

#include "runtime/bridge/BridgeHost.h"
#include "runtime/bridge/BridgeReply.h"

#include <QStringList>

class QJsonObject;

namespace vantorel {

class TFileMask;

// The operations on folders and the special folders of the user. Folder results end in "/".
class TBridgeFoldersOperations {
public:
  explicit TBridgeFoldersOperations(const IBridgeHost &host) : FHost(host) {}

  TBridgeReply DirExists(const QJsonObject &data);
  TBridgeReply CreateDir(const QJsonObject &data);
  TBridgeReply DeleteDir(const QJsonObject &data);
  TBridgeReply ListFiles(const QJsonObject &data);
  TBridgeReply GetTempDir(const QJsonObject &data);
  TBridgeReply GetUserDocumentsDir(const QJsonObject &data);
  TBridgeReply GetUserDesktopDir(const QJsonObject &data);
  TBridgeReply GetAppExecutableDir(const QJsonObject &data);
  TBridgeReply GetAppDataDir(const QJsonObject &data);

  // The full paths of the files below dirPath whose names match the mask, in the order the file system gives
  // them; with subfolders, depth first, each folder visited once however links lead back to it.
  static QStringList ListMatchingFiles(const QString &dirPath, const QString &mask, bool allDirs);

private:
  const IBridgeHost &FHost;
};

} // namespace vantorel
