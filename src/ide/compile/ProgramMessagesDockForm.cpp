/*
 * Shows information lines and build lines in one tree, each kind under a top-level root named by
 * its translated title. Compiler lines wait in FPendingLines and join the tree when a 50 ms
 * single-shot timer fires, or sooner when a call needs the tree current. Those calls are Info,
 * Error, MessagesTreeView, ResetCompilation, showing the pane and building the report. Because
 * each of them flushes first, lines keep their call order. The report walks the tree's roots and
 * children; it is copied to the clipboard or written to a file the user picks.
 */
#include "ide/compile/ProgramMessagesDockForm.h"

#include "ide/compile/Clock.h"
#include "platform/LittleEndian.h"
#include "platform/WholeFile.h"
#include "shared/core/Product.h"
#include "shared/core/StrUtils.h"
#include "shared/core/SysUtils.h"
#include "shared/i18n/I18nModule.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLocale>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vantorel::ide {

namespace {

// The report's separator line, 80 hyphens long.
QString Rule() { return QString(80, u'-'); }

// The report as a text file of its own: UTF-16 little-endian after its byte-order mark.
QByteArray Utf16LeWithBom(const QString &text) {
  QByteArray bytes("\xFF\xFE");
  platform::TLittleEndian::AppendUtf16(bytes, text);
  return bytes;
}

} // namespace

TProgramMessagesDockForm::TProgramMessagesDockForm(QWidget *parent)
    : TForm<QWidget>(parent), FMessagesTreeView(new QTreeWidget(this)),
      FCopyMessagesAction(new QAction(Tr("Copy messages"), this)),
      FSaveMessagesAction(new QAction(Tr("Save to file"), this)) {
  setWindowFlag(Qt::FramelessWindowHint);
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 3, 0, 0);
  layout->addWidget(FMessagesTreeView);

  FMessagesTreeView->setObjectName(QStringLiteral("MessagesTreeView"));
  FMessagesTreeView->setHeaderHidden(true);
  FMessagesTreeView->setFrameShape(QFrame::NoFrame);
  FMessagesTreeView->setRootIsDecorated(false);
  FMessagesTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FMessagesTreeView->setSelectionBehavior(QAbstractItemView::SelectRows);
  FMessagesTreeView->setAllColumnsShowFocus(true);
  FMessagesTreeView->setIndentation(19);
  FMessagesTreeView->setUniformRowHeights(true);
  // The timer is started by the first pending line and is not restarted by later ones, so a burst
  // is shown at most 50 ms after its first line rather than after its last.
  FPendingTimer.setSingleShot(true);
  FPendingTimer.setInterval(50);
  connect(&FPendingTimer, &QTimer::timeout, this, [this] { ShowPendingLines(); });
  // Making a line current opens its children, so selecting a collapsed root shows its lines.
  connect(FMessagesTreeView, &QTreeWidget::currentItemChanged, this, [](QTreeWidgetItem *current) {
    if (current != nullptr)
      current->setExpanded(true);
  });

  FCopyMessagesAction->setObjectName(QStringLiteral("CopyMessagesAction"));
  FCopyMessagesAction->setToolTip(Tr("Copy the messages into the clipboard"));
  connect(FCopyMessagesAction, &QAction::triggered, this, [this] { CopyMessagesActionExecute(); });
  FSaveMessagesAction->setObjectName(QStringLiteral("SaveMessagesAction"));
  FSaveMessagesAction->setToolTip(Tr("Save the messages into a file"));
  connect(FSaveMessagesAction, &QAction::triggered, this, [this] { SaveMessagesActionExecute(); });
  // The tree's context menu is how the user reaches them.
  FMessagesTreeView->setContextMenuPolicy(Qt::ActionsContextMenu);
  FMessagesTreeView->addAction(FCopyMessagesAction);
  FMessagesTreeView->addAction(FSaveMessagesAction);
}

// Pending items have no parent yet, so no tree owns them and they are deleted here. Items already
// added belong to the tree.
TProgramMessagesDockForm::~TProgramMessagesDockForm() { qDeleteAll(FPendingLines); }

QTreeWidget *TProgramMessagesDockForm::MessagesTreeView() {
  // Flushes first, so a caller reading the tree sees every Compiler line, not only the ones the
  // timer has shown.
  ShowPendingLines();
  return FMessagesTreeView;
}

void TProgramMessagesDockForm::Info(const QString &Msg) {
  // Flushing before Root creates a root keeps the order of roots right. A Compilation root waiting
  // on pending lines is made first, so it stands above a new Information root.
  ShowPendingLines();
  QTreeWidgetItem *root = Root(Tr("Information"));
  new QTreeWidgetItem(root, {Msg});
  root->setExpanded(true);
}

void TProgramMessagesDockForm::Compiler(const QString &Msg) {
  // The time is taken now, at the call, not when the batch reaches the tree.
  FPendingLines.append(TimedLine(Msg));
  if (!FPendingTimer.isActive())
    FPendingTimer.start();
}

void TProgramMessagesDockForm::Error(const QString &Msg) {
  ShowPendingLines();
  // Pending lines go in first, so the error sits after the statuses that came before it.
  QTreeWidgetItem *root = Root(Tr("Compilation"));
  root->addChild(TimedLine(Msg));
  root->setExpanded(true);
}

void TProgramMessagesDockForm::Info(const QString &Msg, const QStringList &Args) {
  Info(TStrUtils::FormatStr(Msg, Args));
}

void TProgramMessagesDockForm::Compiler(const QString &Msg, const QStringList &Args) {
  Compiler(TStrUtils::FormatStr(Msg, Args));
}

void TProgramMessagesDockForm::Error(const QString &Msg, const QStringList &Args) {
  Error(TStrUtils::FormatStr(Msg, Args));
}

void TProgramMessagesDockForm::ShowPendingLines() {
  if (FPendingLines.isEmpty())
    return;
  // This flush empties the queue, so the timer has nothing left to do; the next Compiler call
  // starts it again.
  FPendingTimer.stop();
  QTreeWidgetItem *root = Root(Tr("Compilation"));
  // std::exchange hands the items to the root and leaves the list empty, so the destructor will
  // not delete items the tree now owns.
  root->addChildren(std::exchange(FPendingLines, {}));
  root->setExpanded(true);
  // The list was not empty on entry, so the root has at least one child and the last line added
  // can be scrolled to.
  FMessagesTreeView->scrollToItem(root->child(root->childCount() - 1), QAbstractItemView::PositionAtTop);
}

void TProgramMessagesDockForm::ResetCompilation() {
  ShowPendingLines();
  // Deleting the root removes it and all its lines, including those just flushed. When there is no
  // such root, the delete is given a null pointer and does nothing. The next build line makes a
  // fresh root.
  FMessagesTreeView->collapseAll();
  delete FindRootByText(Tr("Compilation"));
}

void TProgramMessagesDockForm::showEvent(QShowEvent *event) {
  TForm<QWidget>::showEvent(event);
  ShowPendingLines();
  // A pane shown again has every root and line opened, whatever was collapsed before.
  FMessagesTreeView->expandAll();
}

QTreeWidgetItem *TProgramMessagesDockForm::Root(const QString &Text) {
  if (QTreeWidgetItem *root = FindRootByText(Text))
    return root;
  // No root carries this title yet, so a new one is appended after the existing roots; each title
  // keeps a single root.
  return new QTreeWidgetItem(FMessagesTreeView, {Text});
}

// Only the roots are looked at: an information line that reads "Compilation" is no root.
QTreeWidgetItem *TProgramMessagesDockForm::FindRootByText(const QString &Text) const {
  for (int i = 0; i < FMessagesTreeView->topLevelItemCount(); ++i)
    if (FMessagesTreeView->topLevelItem(i)->text(0) == Text)
      return FMessagesTreeView->topLevelItem(i);
  return nullptr;
}

QTreeWidgetItem *TProgramMessagesDockForm::TimedLine(const QString &Msg) {
  // For example "14:05:07:042 :: Build success.". The milliseconds follow a colon here, not the
  // dot that TClock::TimeText uses.
  const QString time = TClock::Current().Now().time().toString(QStringLiteral("hh:mm:ss:zzz"));
  return new QTreeWidgetItem(QStringList{time + QStringLiteral(" :: ") + Msg});
}

QString TProgramMessagesDockForm::GetMessagesReport() {
  ShowPendingLines();
  const QDateTime now = TClock::Current().Now();
  const QLocale locale;
  // The stamp uses the user's locale: its short date and long time.
  const QString generated =
      locale.toString(now.date(), QLocale::ShortFormat) + u' ' + locale.toString(now.time(), QLocale::LongFormat);
  QStringList lines = {QString(),
                       Rule(),
                       QString(),
                       Tr("Keldane Vantorel compilation messages"),
                       TStrUtils::FormatStr(Tr("Generated: %s"), generated),
                       QString(),
                       Rule(),
                       QString(),
                       QString()};
  // Each root goes on its own line, and each of its lines is indented by one tab.
  for (int i = 0; i < FMessagesTreeView->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *root = FMessagesTreeView->topLevelItem(i);
    lines.append(root->text(0));
    for (int j = 0; j < root->childCount(); ++j)
      lines.append(u'\t' + root->child(j)->text(0));
  }
  lines << QString() << QString() << Rule() << QString()
        << QStringLiteral("Copyright (c) 2026 %1").arg(TProduct::FullName()) << QString()
        << TStrUtils::FormatStr(Tr("More information at %s"), TProduct::Website()) << QString() << Rule() << QString();
  // Lines are joined with CRLF, and the report also ends with one.
  return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void TProgramMessagesDockForm::CopyMessagesActionExecute() {
  QGuiApplication::clipboard()->setText(GetMessagesReport());
}

void TProgramMessagesDockForm::SaveMessagesActionExecute() {
  // The file dialog belongs to the active window when there is one, otherwise to the window that
  // holds this pane.
  QWidget *owner = QApplication::activeWindow();
  QFileDialog dialog(owner != nullptr ? owner : window(), Tr("Choose the location to the messages file"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(Tr("Text files") + QStringLiteral(" (*.txt)"));
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  dialog.setLabelText(QFileDialog::Accept, Tr("Save messages"));
  dialog.selectFile(QStringLiteral("Messages"));
  // If the user cancels or picks no file, nothing is written.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  const QString path = dialog.selectedFiles().constFirst();
  // A failed write shows its reason, when the i18n module exists, and the file is not opened.
  if (const auto written = platform::TWholeFile::Write(path, Utf16LeWithBom(GetMessagesReport())); !written) {
    if (I18nModule != nullptr)
      I18nModule->ShowError(written.error().Reason);
    return;
  }
  // ShellOpen runs only after the file has been written in full.
  TSysUtils::ShellOpen(path);
}

} // namespace vantorel::ide
