/*
 * A base widget for an options pane: a tree of nodes beside a stack of headed pages, linked
 * through the page number each node carries. Choosing a node shows its page. ShowPage works the
 * other way, moving the tree to a node for a page chosen elsewhere, and hides the saved panel on
 * every change. A bare F1 is claimed at ShortcutOverride so that its release reaches
 * keyReleaseEvent, which hands the current node's anchor to the subclass's ShowPageHelp. A mouse
 * press anywhere on the pages emits PanelShowRequested.
 */
#include "ide/options/OptionsTreeForm.h"

#include "ide/options/OptionsWidgets.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QTreeWidget>

namespace vantorel::ide {

namespace {

// Both values live in column 0 of each node: the page's index in the stack, and its help anchor.
constexpr int PageRole = Qt::UserRole;
constexpr int AnchorRole = Qt::UserRole + 1;

} // namespace

TOptionsTreeForm::TOptionsTreeForm(QWidget *parent)
    : QWidget(parent), FTree(new QTreeWidget), FPages(new QStackedWidget),
      FOptionsSavedPanel(new TOptionsSavedPanel(FPages)) {
  FTree->setHeaderHidden(true);
  FTree->setRootIsDecorated(false);
  FTree->setIndentation(10);
  FTree->setMaximumWidth(200);
  // The current item can become null, for example when the tree is cleared; no page change is made
  // then.
  connect(FTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
    if (item)
      ShowPage(item->data(0, PageRole).toInt());
  });
  auto *layout = new QHBoxLayout(this);
  layout->addWidget(FTree);
  layout->addWidget(FPages, 1);
  WatchPagePresses(FPages, [this] { emit PanelShowRequested(); });
}

void TOptionsTreeForm::AddPage(QWidget *page, const QString &heading) {
  FPages->addWidget(OptionsPageHolder(heading, page));
}

QTreeWidgetItem *TOptionsTreeForm::AddNode(QTreeWidgetItem *parent, const QString &caption, int page,
                                           const QString &anchor) {
  auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(FTree);
  item->setText(0, caption);
  item->setData(0, PageRole, page);
  item->setData(0, AnchorRole, anchor);
  return item;
}

void TOptionsTreeForm::ShowFirstNode() {
  // Nodes are expanded before the first one is made current, so child nodes show from the start.
  FTree->expandAll();
  FTree->setCurrentItem(FTree->topLevelItem(0));
}

void TOptionsTreeForm::ShowPage(int page) {
  FOptionsSavedPanel->HidePanel();
  FPages->setCurrentIndex(page);
  const QTreeWidgetItem *current = FTree->currentItem();
  // When several nodes name one page, the node the user picked stays current instead of jumping to
  // the first of them.
  if (current && current->data(0, PageRole).toInt() == page)
    return;
  // The iterator walks the tree in display order, parents before their children, so the first
  // match is the highest node that names the page.
  for (QTreeWidgetItemIterator it(FTree); *it; ++it)
    if ((*it)->data(0, PageRole).toInt() == page) {
      FTree->setCurrentItem(*it);
      return;
    }
}

int TOptionsTreeForm::ShownPage() const { return FPages->currentIndex(); }

void TOptionsTreeForm::PopupSavedPanel() { FOptionsSavedPanel->Popup(); }

// The pane claims F1 before the main window's own F1 (the help index) takes it: that would hide the pane, and the
// pane would never see the key's release.
bool TOptionsTreeForm::event(QEvent *event) {
  if (event->type() == QEvent::ShortcutOverride && FTree->currentItem()) {
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
      event->accept();
      return true;
    }
  }
  return QWidget::event(event);
}

void TOptionsTreeForm::keyReleaseEvent(QKeyEvent *event) {
  // Any F1 release with a current node opens the help; the release still goes on to the base
  // handler.
  if (event->key() == Qt::Key_F1 && FTree->currentItem())
    ShowPageHelp(FTree->currentItem()->data(0, AnchorRole).toString());
  QWidget::keyReleaseEvent(event);
}

} // namespace vantorel::ide
