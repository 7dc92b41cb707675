#pragma once

#include "ide/docking/DockPanelIds.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <functional>

class QScrollArea;

namespace vantorel::ide {

// One panel of a dock site: a document tab or a tool panel around the documents. It holds the pane shown in it;
// the site decides where it sits.
class TDockPanel : public QWidget {
  Q_OBJECT

public:
  explicit TDockPanel(TDockPanelKind kind, QWidget *parent = nullptr);

  TDockPanelKind Kind() const { return FKind; }
  const QString &Caption() const { return FCaption; }
  void SetCaption(const QString &caption);
  const QIcon &Image() const { return FImage; }
  void SetImage(const QIcon &image);

  // A panel that cannot be closed shows no close button on its tab.
  bool Closable() const { return FClosable; }
  void SetClosable(bool closable) { FClosable = closable; }
  // A document that cannot be maximized offers no maximize button for its tab.
  bool Maximizable() const { return FMaximizable; }
  void SetMaximizable(bool maximizable) { FMaximizable = maximizable; }

  // The pane shown in the panel; the panel takes it over and frees the one it had. Its owner may free it first.
  // A panel made smaller than its pane scrolls the pane: the window around the panel never grows to fit it.
  void SetContent(QWidget *content);
  QWidget *Content() const { return FContent; }

  // Asked before the panel closes; false keeps it open. Unset: it closes.
  std::function<bool()> OnCloseQuery;
  // After the panel has closed.
  std::function<void()> OnClose;

signals:
  void CaptionChanged();
  // The keyboard focus moved into the panel from outside it.
  void Entered();

private:
  TDockPanelKind FKind;
  QString FCaption;
  QIcon FImage;
  QScrollArea *FScrollArea;
  QPointer<QWidget> FContent;
  bool FClosable = true;
  bool FMaximizable = true;
};

} // namespace vantorel::ide
