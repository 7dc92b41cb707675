#pragma once

#include "ui/Form.h"

#include <QList>
#include <QStringList>
#include <QTimer>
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
  ~TProgramMessagesDockForm() override;

  // A line under "Information", as it is.
  void Info(const QString &Msg);
  // A timed line under "Compilation", scrolled to the top of the view. The view takes such lines in batches: a
  // build adds one per file, and laying the tree out after each made a large build many times slower.
  void Compiler(const QString &Msg);
  // A timed line under "Compilation", shown with the whole build.
  void Error(const QString &Msg);
  // The same lines from a format ("%s", "%d") and its values.
  void Info(const QString &Msg, const QStringList &Args);
  void Compiler(const QString &Msg, const QStringList &Args);
  void Error(const QString &Msg, const QStringList &Args);
  // Drops the lines of the previous build.
  void ResetCompilation();

  // The tree with every line given so far.
  QTreeWidget *MessagesTreeView();
  QAction *CopyMessagesAction() const { return FCopyMessagesAction; }
  QAction *SaveMessagesAction() const { return FSaveMessagesAction; }

protected:
  void showEvent(QShowEvent *event) override;

private:
  void CopyMessagesActionExecute();
  void SaveMessagesActionExecute();
  QTreeWidgetItem *Root(const QString &Text);
  QTreeWidgetItem *FindRootByText(const QString &Text) const;
  static QTreeWidgetItem *TimedLine(const QString &Msg);
  void ShowPendingLines();
  QString GetMessagesReport();

  QTreeWidget *FMessagesTreeView;
  QAction *FCopyMessagesAction;
  QAction *FSaveMessagesAction;
  QList<QTreeWidgetItem *> FPendingLines;
  QTimer FPendingTimer;
};

} // namespace vantorel::ide
