/*
 * Turns the page's dialog requests into file dialog calls and replies with the chosen path as a
 * string. ReadOptions gathers the title, the default file name and the file types, and a cancelled
 * dialog replies with an empty string.
 */
#include "runtime/bridge/operations/BridgeDialogsOperations.h"

#include "runtime/bridge/BridgeMembers.h"
#include "shared/core/StrUtils.h"

#include <QJsonObject>

namespace vantorel {

TBridgeReply TBridgeDialogsOperations::OpenFile(const QJsonObject &data) {
  return TBridgeReply::String(FDialogs.OpenFile(ReadOptions(data, QStringLiteral("Open file"))).value_or(QString()));
}

TBridgeReply TBridgeDialogsOperations::SaveFile(const QJsonObject &data) {
  TBridgeFileDialogOptions options = ReadOptions(data, QStringLiteral("Save file"));
  // Without the member, saving over an existing file asks nothing.
  options.OverwritePrompt = TBridgeMembers::ReadBoolean(data, "overwritePrompt", false);
  return TBridgeReply::String(FDialogs.SaveFile(options).value_or(QString()));
}

TBridgeReply TBridgeDialogsOperations::SelFolder(const QJsonObject &data) {
  const QString title = TBridgeMembers::Read(data, "title", QStringLiteral("Select folder"));
  QString folder = FDialogs.SelectFolder(title).value_or(QString());
  // A chosen folder always ends in a slash, so "/home/u" replies "/home/u/"; a cancel stays empty.
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
    folder += QLatin1Char('/');
  return TBridgeReply::String(folder);
}

// The text holds name|mask pairs separated by semicolons, so "Text|*.txt;All|*" gives two types.
QList<TBridgeFileType> TBridgeDialogsOperations::ParseFileTypes(const QString &fileTypes) {
  QList<TBridgeFileType> types;
  for (const QString &piece : TStrUtils::ExplodeStrings(QStringLiteral(";"), fileTypes)) {
    const QStringList parts = TStrUtils::ExplodeStrings(QStringLiteral("|"), piece);
    // A piece with no bar or with more than one bar is skipped without an error.
    if (parts.size() == 2)
      types.append({parts[0], parts[1]});
  }
  return types;
}

TBridgeFileDialogOptions TBridgeDialogsOperations::ReadOptions(const QJsonObject &data, const QString &defaultTitle) {
  TBridgeFileDialogOptions options;
  options.Title = TBridgeMembers::Read(data, "title", defaultTitle);
  options.FileName = TBridgeMembers::Read(data, "fileName");
  options.FileTypes = ParseFileTypes(TBridgeMembers::Read(data, "fileTypes"));
  return options;
}

} // namespace vantorel
