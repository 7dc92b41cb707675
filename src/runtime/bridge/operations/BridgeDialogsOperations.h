#pragma once

#include "runtime/bridge/BridgeFileDialogs.h"
#include "runtime/bridge/BridgeReply.h"

class QJsonObject;

namespace vantorel {

// The operations that ask the user for a file or a folder. A cancelled dialog answers the empty text.
class TBridgeDialogsOperations {
public:
  explicit TBridgeDialogsOperations(IBridgeFileDialogs &dialogs) : FDialogs(dialogs) {}

  // While a dialog is open the page may close the app and free this object: after the dialog returns,
  // the operations touch nothing of it.
  TBridgeReply OpenFile(const QJsonObject &data);
  TBridgeReply SaveFile(const QJsonObject &data);
  TBridgeReply SelFolder(const QJsonObject &data);

  // "Name|mask" entries separated by ";"; a piece without exactly one "|" is left out.
  static QList<TBridgeFileType> ParseFileTypes(const QString &fileTypes);

private:
  static TBridgeFileDialogOptions ReadOptions(const QJsonObject &data, const QString &defaultTitle);

  IBridgeFileDialogs &FDialogs;
};

} // namespace vantorel
