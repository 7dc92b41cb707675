#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace vantorel {

struct TBridgeFileType {
  QString Name; // what the list shows
  QString Mask; // "*.txt"
  bool operator==(const TBridgeFileType &) const = default;
};

struct TBridgeFileDialogOptions {
  QString Title;
  QString FileName;                 // proposed in the dialog
  QList<TBridgeFileType> FileTypes; // the first is selected
  bool OverwritePrompt = false;     // save dialog only
};

// The desktop's modal file dialogs, owned by the active window. Each gives the chosen full path,
// nothing when the user cancels.
class IBridgeFileDialogs {
public:
  virtual ~IBridgeFileDialogs() = default;
  virtual std::optional<QString> OpenFile(const TBridgeFileDialogOptions &options) = 0;
  virtual std::optional<QString> SaveFile(const TBridgeFileDialogOptions &options) = 0;
  // An existing folder.
  virtual std::optional<QString> SelectFolder(const QString &title) = 0;
};

} // namespace vantorel
