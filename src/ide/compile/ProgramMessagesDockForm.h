#pragma once

#include "ui/Form.h"

#include <QWidget>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;

namespace vantorel::ide {

// The messages pane: the program's information lines and the lines of the latest build, each kind under a
// root of its own, to read, copy or save as a report.
class TProgramMessagesDockForm : public TForm<QWidget> {
public:
  explicit TProgramMessagesDockForm(QWidget *parent = nullptr);

  // A line under "Information", as it is.
  void Info(const QString &Msg);
  // A timed line under "Compilation", scrolled to the top of the view.
  void Compiler(const QString &Msg);
  // A timed line under "Compilation", shown with the whole build.
  void Error(const QString &Msg);
  // Drops the lines of the previous build.
  void ResetCompilation();

  QTreeWidget *MessagesTreeView() const { return FMessagesTreeView; }
  QAction *CopyMessagesAction() const { return FCopyMessagesAction; }
  QAction *SaveMessagesAction() const { return FSaveMessagesAction; }

protected:
  void showEvent(QShowEvent *event) override;

private:
  void CopyMessagesActionExecute();
  void SaveMessagesActionExecute();
  QTreeWidgetItem *Root(const QString &Text);
  QTreeWidgetItem *FindRootByText(const QString &Text) const;
  QTreeWidgetItem *AddTimedLine(const QString &Msg);
  QString GetMessagesReport() const;

  QTreeWidget *FMessagesTreeView;
  QAction *FCopyMessagesAction;
  QAction *FSaveMessagesAction;
};

} // namespace vantorel::ide
