#pragma once

#include "ide/options/OptionsWidgets.h"

#include <QString>
#include <QWidget>

class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace vantorel::ide {

// What both options panes share: a tree on the left whose nodes name a page of the stack on its right and the
// help anchor of that page, F1 for the help at the current node, and "Options saved" over the page shown.
class TOptionsTreeForm : public QWidget {
  Q_OBJECT

public:
  QTreeWidget *TreeView() const { return FTree; }
  TOptionsSavedPanel *OptionsSavedPanel() const { return FOptionsSavedPanel; }

signals:
  // A mouse press on a page: the pane's panel is to be shown.
  void PanelShowRequested();

protected:
  explicit TOptionsTreeForm(QWidget *parent);

  // Pages are added in page order: a page's number is its place in the stack.
  void AddPage(QWidget *page, const QString &heading);
  // parent: nullptr for a top-level node.
  QTreeWidgetItem *AddNode(QTreeWidgetItem *parent, const QString &caption, int page, const QString &anchor);
  // The first showing: every node open, the first one current.
  void ShowFirstNode();
  // The tree follows when the page is chosen from elsewhere (a link, the main window): the first node that
  // names the page becomes current, unless the current one names it already.
  void ShowPage(int page);
  int ShownPage() const;
  void PopupSavedPanel();

  // F1 on a node: the pane opens its help at the node's anchor.
  virtual void ShowPageHelp(const QString &anchor) = 0;

  bool event(QEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;

private:
  QTreeWidget *FTree;
  QStackedWidget *FPages;
  TOptionsSavedPanel *FOptionsSavedPanel;
};

} // namespace vantorel::ide
